// lumora-decoder: the decoder cell, a process that decodes the pictures the
// program hands it, one at a time, confined to the descriptors it is given.
//
//     lumora-decoder PARENT-PID
//
// The program starts it with its socket at descriptor 3 (CellWire) and
// /dev/null for the terminal. It loads everything it decodes with, then
// confines itself (CellConfinement) for good, and then answers each request
// (a file's descriptor and a view's size) with the picture's preview in a
// sealed memory file, or with none. It ends with its parent, or when its
// socket closes.
#include "platform/decode/cellchannel.h"
#include "platform/decode/cellconfinement.h"
#include "platform/decode/cellwire.h"
#include "platform/decode/picturedecode.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// The bounds of the cell. The largest picture the toolkit's readers may
// allocate is raised from its 128 MB to what the address space leaves room
// for beside a converted copy and the file's bytes.
constexpr CellConfinement::Bounds Bounds = {
    std::uint64_t(2) << 30,
    std::uint64_t(7) << 28,
    600,
};
constexpr int AllocationLimitMegabytes = 512;
// The processor time one picture may take, in seconds; the program's own
// watch ends a decode sooner by the clock.
constexpr std::uint64_t TaskSeconds = 10;

// Reads and writes a small picture of each format, so that the readers'
// plugins and libraries, the colour conversion and the smooth scaling are
// all loaded before the cell is confined.
void loadDecoders()
{
    QImageReader::supportedImageFormats();
    QImage sample(64, 64, QImage::Format_ARGB32);
    sample.fill(Qt::red);
    for (const char *format : {"png", "jpeg", "webp", "bmp", "ico"}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, format).write(sample);
        buffer.close();
        PictureDecode(QSize(16, 16), 1.0).decode(bytes);
    }
    // The toolkit writes no GIF: one of a single pixel.
    PictureDecode(QSize(16, 16), 1.0)
        .decode(QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c0000"
                                    "0000010001000002024401003b"));
    QImage tagged = sample;
    tagged.setColorSpace(QColorSpace::AdobeRgb);
    tagged.convertToColorSpace(QColorSpace::SRgb);
}

// The preview's pixels in a memory file of their own, sealed; -1 when
// there is no room for them.
int pixelFile(const QImage &image)
{
    const int memory = memfd_create("lumora-preview", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (memory < 0)
        return -1;
    const auto size = std::size_t(image.sizeInBytes());
    void *address = MAP_FAILED;
    if (ftruncate(memory, off_t(size)) == 0)
        address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    if (address == MAP_FAILED) {
        close(memory);
        return -1;
    }
    std::memcpy(address, image.constBits(), size);
    munmap(address, size);
    if (fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        close(memory);
        return -1;
    }
    return memory;
}

bool plausible(const CellWire::Request &request)
{
    constexpr std::int32_t MaxSide = 1 << 15;
    return request.magic == CellWire::Magic && request.viewWidth > 0 &&
           request.viewWidth <= MaxSide && request.viewHeight > 0 &&
           request.viewHeight <= MaxSide && request.devicePixelRatio > 0 &&
           request.devicePixelRatio <= 16 && request.named >= 0 &&
           request.named <= std::int32_t(NativeFormats::Kind::Raw);
}

void answer(const CellWire::Request &request, int file)
{
    CellWire::Answer answer;
    int memory = -1;
    if (plausible(request) && file >= 0 && CellConfinement::limitNextTask(TaskSeconds)) {
        const std::optional<DecodedPicture> decoded =
            PictureDecode(QSize(request.viewWidth, request.viewHeight), request.devicePixelRatio,
                          NativeFormats::Kind(request.named))
                .read(file);
        if (decoded)
            memory = pixelFile(decoded->image);
        if (memory >= 0) {
            answer.width = decoded->image.width();
            answer.height = decoded->image.height();
            answer.bytesPerLine = int(decoded->image.bytesPerLine());
            answer.alpha = decoded->image.hasAlphaChannel() ? 1 : 0;
            answer.x = decoded->placement.x();
            answer.y = decoded->placement.y();
            answer.pictureWidth = decoded->size.width();
            answer.pictureHeight = decoded->size.height();
        }
    }
    // Room left for one more picture, or the cell ends and the program
    // starts another.
    answer.last = CellConfinement::limitNextTask(TaskSeconds) ? 0 : 1;
    CellChannel::send(CellWire::Socket, &answer, sizeof answer, memory);
    if (memory >= 0)
        close(memory);
    if (answer.last != 0)
        _exit(0);
}

} // namespace

// The sanitizers' builds: an allocation the cell has no room for fails as
// in an ordinary build, and leaks are not looked for at its end, which is
// always a kill.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1:detect_leaks=0";
}
#endif

int main(int argc, char **argv)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 2 || std::to_string(getppid()) != argv[1])
        return 1;
    // Nothing but the socket and the terminal's /dev/null is kept.
    close_range(CellWire::Socket + 1, ~0U, 0);
    QImageReader::setAllocationLimit(AllocationLimitMegabytes);
    loadDecoders();
    if (!CellConfinement::apply(Bounds))
        return 1;
    for (;;) {
        CellWire::Request request;
        int file = -1;
        // The program gone, or a message that is not one of its requests.
        if (!CellChannel::receive(CellWire::Socket, &request, sizeof request, file))
            _exit(0);
        answer(request, file);
        if (file >= 0)
            close(file);
    }
}
