/*
 * Decodes the first frame of a JPEG XL file by driving libjxl's event loop. read() subscribes to
 * three events and hands over the whole input, then each turn of the loop answers what the decoder
 * reports: the basic info sizes the image, the colour event settles the profile, the buffer
 * request lends the image's memory, and the full frame ends the loop. The image, its pixel format
 * and the profile live outside the loop because later events use what earlier ones set.
 */
#include "platform/decode/jpegxldecoder.h"

#include "platform/decode/decodethreads.h"

#include <algorithm>
#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner.h>
#include <memory>

namespace JpegXlDecoder {

namespace {

struct DecoderDestroy
{
    void operator()(JxlDecoder *decoder) const { JxlDecoderDestroy(decoder); }
};

struct RunnerDestroy
{
    void operator()(void *runner) const { JxlThreadParallelRunnerDestroy(runner); }
};

// A large picture's groups decode side by side.
std::unique_ptr<void, RunnerDestroy> parallelRunner()
{
    // With one processor the runner stays null, read() then sets none, and libjxl decodes on the
    // calling thread.
    const int threads = DecodeThreads::available();
    return std::unique_ptr<void, RunnerDestroy>(
        threads > 1 ? JxlThreadParallelRunnerCreate(nullptr, size_t(threads)) : nullptr);
}

const uint8_t *unsignedData(QByteArrayView bytes)
{
    return reinterpret_cast<const uint8_t *>(bytes.data());
}

// The profile the decoded pixels are in: sRGB where libjxl could convert to
// it, the file's own otherwise.
QByteArray dataProfile(const JxlDecoder *decoder)
{
    // An empty result stands for sRGB, and is also what comes back when no profile can be fetched.
    // All four fields must match: the sRGB primaries with a linear transfer function, for example,
    // still go on to the ICC profile.
    JxlColorEncoding encoding;
    if (JxlDecoderGetColorAsEncodedProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                           &encoding) == JXL_DEC_SUCCESS &&
        encoding.color_space == JXL_COLOR_SPACE_RGB &&
        encoding.white_point == JXL_WHITE_POINT_D65 && encoding.primaries == JXL_PRIMARIES_SRGB &&
        encoding.transfer_function == JXL_TRANSFER_FUNCTION_SRGB)
        return {};
    size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
            JXL_DEC_SUCCESS ||
        size == 0)
        return {};
    QByteArray icc(qsizetype(size), Qt::Uninitialized);
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       reinterpret_cast<uint8_t *>(icc.data()),
                                       size) != JXL_DEC_SUCCESS)
        return {};
    return icc;
}

} // namespace

bool recognises(QByteArrayView head)
{
    const JxlSignature signature =
        JxlSignatureCheck(unsignedData(head), size_t(std::min<qsizetype>(head.size(), 12)));
    // Too few bytes to tell is a signature result of its own, and counts as not recognised.
    return signature == JXL_SIG_CODESTREAM || signature == JXL_SIG_CONTAINER;
}

std::optional<NativePicture> read(QByteArrayView bytes, qint64 maxImageBytes)
{
    if (!recognises(bytes))
        return std::nullopt;
    const std::unique_ptr<JxlDecoder, DecoderDestroy> decoder(JxlDecoderCreate(nullptr));
    const std::unique_ptr<void, RunnerDestroy> runner = parallelRunner();
    // A missing runner is fine, but one that exists must be accepted. Alpha is asked for
    // unpremultiplied because the image below is Format_RGBA8888, which holds colours not
    // multiplied by it. libjxl keeps a pointer to the input rather than a copy, so the bytes must
    // outlast the loop.
    if (!decoder ||
        (runner && JxlDecoderSetParallelRunner(decoder.get(), JxlThreadParallelRunner,
                                               runner.get()) != JXL_DEC_SUCCESS) ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                     JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), unsignedData(bytes), size_t(bytes.size())) !=
            JXL_DEC_SUCCESS)
        return std::nullopt;
    // Says that no more bytes will follow, so a file cut short ends the loop instead of waiting
    // for the rest.
    JxlDecoderCloseInput(decoder.get());

    JxlBasicInfo info{};
    JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    QByteArray icc;
    QImage image;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS)
                return std::nullopt;
            const bool transposed = info.orientation >= JXL_ORIENT_TRANSPOSE;
            const qint64 width = transposed ? info.ysize : info.xsize;
            const qint64 height = transposed ? info.xsize : info.ysize;
            // Four bytes a pixel are counted even for an opaque picture, which is stored in three.
            // With a limit of 400 bytes and a height of 10, a width of 10 passes and 11 does not.
            if (width <= 0 || height <= 0 || width > maxImageBytes / 4 / height)
                return std::nullopt;
            const bool alpha = info.alpha_bits > 0;
            // Opaque pictures as three bytes a pixel, in rows of whole words
            // as the toolkit lays them out.
            format = alpha ? JxlPixelFormat{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0}
                           : JxlPixelFormat{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 4};
            // The row padding in the format must agree with QImage's: 5 opaque pixels take 15
            // bytes, which both round up to 16. Otherwise the rows would be written at the wrong
            // offsets.
            image = QImage(int(width), int(height),
                           alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
            if (image.isNull())
                return std::nullopt;
            break;
        }
        case JXL_DEC_COLOR_ENCODING: {
            // Asked for in sRGB, which libjxl gives where the picture is
            // coded in its own colour space; a profile of the file's own
            // stays, and is converted after.
            JxlColorEncoding sRgb;
            // The basic info has come by now, so the channel count is known. A grey picture asks
            // for grey sRGB, which dataProfile() does not take for RGB, so its ICC profile is
            // fetched.
            JxlColorEncodingSetToSRGB(&sRgb, info.num_color_channels == 1 ? JXL_TRUE : JXL_FALSE);
            JxlDecoderSetPreferredColorProfile(decoder.get(), &sRgb);
            // Asked only after the preference is set, since the answer is the profile the pixels
            // will really have, whether or not the preference was followed.
            icc = dataProfile(decoder.get());
            break;
        }
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
            size_t needed = 0;
            // libjxl writes straight into the image, so a size larger than its memory is refused
            // before the pointer is handed over. The image must not be replaced or copied from
            // here until the frame is complete, as the decoder keeps that pointer.
            if (image.isNull() ||
                JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS ||
                needed > size_t(image.sizeInBytes()) ||
                JxlDecoderSetImageOutBuffer(decoder.get(), &format, image.bits(), needed) !=
                    JXL_DEC_SUCCESS)
                return std::nullopt;
            break;
        }
        case JXL_DEC_FULL_IMAGE:
            // The first frame is the picture; libjxl has turned it already.
            return NativePicture::finished(image, icc, 1);
        default:
            // An error, a file cut short, or its end before any frame.
            return std::nullopt;
        }
    }
}

} // namespace JpegXlDecoder
