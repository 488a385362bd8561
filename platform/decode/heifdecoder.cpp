/*
 * Turns the bytes of a HEIF file into a finished picture of 8-bit samples through libheif. The
 * head is checked first, then the context, the primary handle and the decoded image are opened in
 * that order, each held by a smart pointer, so an early return frees what was opened, newest
 * first. The context reads the caller's bytes in place, so they must stay as they are until read()
 * returns.
 */
#include "platform/decode/heifdecoder.h"

#include <cstring>
#include <libheif/heif.h>
#include <memory>

namespace HeifDecoder {

namespace {

struct ContextFree
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleRelease
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct ImageRelease
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};
struct OptionsFree
{
    void operator()(heif_decoding_options *options) const { heif_decoding_options_free(options); }
};

const uint8_t *unsignedData(QByteArrayView bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.data());
}

QByteArray embeddedProfile(const heif_image_handle *handle)
{
    const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
    // Only these two kinds hold an ICC profile. Colours described by code numbers, or not at all,
    // give an empty array, as does a profile that cannot be fetched.
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC)
        return {};
    QByteArray icc(qsizetype(heif_image_handle_get_raw_color_profile_size(handle)),
                   Qt::Uninitialized);
    if (icc.isEmpty() ||
        heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        return {};
    return icc;
}

} // namespace

bool recognises(QByteArrayView head)
{
    // The size, type and major brand of the opening ftyp box take 4 bytes each, so fewer than 12
    // cannot name a brand.
    if (head.size() < 12)
        return false;
    const char *const mime =
        heif_get_file_mime_type(unsignedData(head), int(std::min<qsizetype>(head.size(), 64)));
    // Whole strings are compared, so image/avif is refused, and so are sequence types such as
    // image/heic-sequence.
    return mime && (std::strcmp(mime, "image/heic") == 0 || std::strcmp(mime, "image/heif") == 0);
}

std::optional<NativePicture> read(QByteArrayView bytes, qint64 maxImageBytes)
{
    if (!recognises(bytes.first(std::min<qsizetype>(bytes.size(), 64))))
        return std::nullopt;
    const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
    if (!context)
        return std::nullopt;
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                   size_t(bytes.size()), nullptr)
            .code != heif_error_Ok)
        return std::nullopt;
    heif_image_handle *primary = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &primary).code != heif_error_Ok)
        return std::nullopt;
    const std::unique_ptr<heif_image_handle, HandleRelease> handle(primary);
    const qint64 width = heif_image_handle_get_width(primary);
    const qint64 height = heif_image_handle_get_height(primary);
    // Dividing the limit, rather than multiplying the sides, cannot overflow. With a limit of
    // 4,000,000 bytes and a height of 1000, widths up to 1000 pass. It comes before the decode, so
    // a refused picture never has its pixels unpacked.
    if (width <= 0 || height <= 0 || width > maxImageBytes / 4 / height)
        return std::nullopt;

    const bool alpha = heif_image_handle_has_alpha_channel(primary) != 0;
    const std::unique_ptr<heif_decoding_options, OptionsFree> options(
        heif_decoding_options_alloc());
    if (!options)
        return std::nullopt;
    // Deeper samples, such as 10-bit ones, come out as 8 bits, which the QImage formats below
    // count on.
    options->convert_hdr_to_8bit = 1;
    heif_image *decoded = nullptr;
    if (heif_decode_image(primary, &decoded, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          options.get())
            .code != heif_error_Ok)
        return std::nullopt;
    const std::unique_ptr<heif_image, ImageRelease> image(decoded);
    // Filled in by libheif: a row may be longer than its pixels, so the image below must be given
    // this and not a computed width.
    int stride = 0;
    const uint8_t *plane =
        heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int planeWidth = heif_image_get_width(decoded, heif_channel_interleaved);
    const int planeHeight = heif_image_get_height(decoded, heif_channel_interleaved);
    if (!plane || planeWidth <= 0 || planeHeight <= 0)
        return std::nullopt;
    const QImage::Format format = !alpha ? QImage::Format_RGB888
                                  : heif_image_handle_is_premultiplied_alpha(primary)
                                      ? QImage::Format_RGBA8888_Premultiplied
                                      : QImage::Format_RGBA8888;
    // Copied out of libheif's plane before the image is released.
    const QImage view(plane, planeWidth, planeHeight, stride, format);
    // libheif has turned and mirrored the picture as the file says already.
    return NativePicture::finished(view.copy(), embeddedProfile(primary), 1);
}

} // namespace HeifDecoder
