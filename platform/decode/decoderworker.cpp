#include "platform/decode/decoderworker.h"

#include "platform/decode/cellchannel.h"
#include "platform/decode/cellwire.h"

#include <QRect>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// How often the process's memory is looked at while it decodes.
constexpr int WatchMs = 20;

// The largest side of a preview the program takes from the cell.
constexpr std::int32_t MaxSide = 1 << 15;

struct Mapping
{
    void *address;
    std::size_t size;
};

void unmap(void *info)
{
    const auto *mapping = static_cast<Mapping *>(info);
    munmap(mapping->address, mapping->size);
    delete mapping;
}

// The picture an answer describes, mapped from its memory file, or nothing
// when the answer does not hold together: the cell is not trusted.
std::optional<DecodedPicture> picture(const CellWire::Answer &answer, int memory, QSize view,
                                      qreal devicePixelRatio)
{
    if (answer.width <= 0 || answer.height <= 0 || answer.width > MaxSide ||
        answer.height > MaxSide || answer.bytesPerLine < answer.width * 4 ||
        answer.bytesPerLine % 4 != 0 || answer.bytesPerLine > answer.width * 4 + 64)
        return std::nullopt;
    const QRect placement(answer.x, answer.y, answer.width, answer.height);
    const QRect drawn(0, 0, int(view.width() * devicePixelRatio) + 2,
                      int(view.height() * devicePixelRatio) + 2);
    if (!drawn.contains(placement) || answer.pictureWidth <= 0 || answer.pictureHeight <= 0)
        return std::nullopt;
    // Sealed, so that its pixels can neither change under the image nor its
    // pages go away under the mapping.
    constexpr int Seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
    const std::size_t size = std::size_t(answer.bytesPerLine) * std::size_t(answer.height);
    struct stat info = {};
    if ((fcntl(memory, F_GET_SEALS) & Seals) != Seals || fstat(memory, &info) != 0 ||
        std::size_t(info.st_size) < size)
        return std::nullopt;
    void *address = mmap(nullptr, size, PROT_READ, MAP_SHARED, memory, 0);
    if (address == MAP_FAILED)
        return std::nullopt;
    const QImage image(
        static_cast<const uchar *>(address), answer.width, answer.height, answer.bytesPerLine,
        answer.alpha != 0 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32, unmap,
        new Mapping{address, size});
    return DecodedPicture{image, placement, QSize(answer.pictureWidth, answer.pictureHeight)};
}

// The program's environment for the cell, with the C library told to put
// large blocks in huge pages: each picture the cell decodes lands in memory
// new to it, and in 4 KB pages the faults that bring that memory in took
// about a fifth of a large picture's decode.
std::vector<std::string> cellEnvironment()
{
    static constexpr std::string_view Tunables = "GLIBC_TUNABLES=";
    static constexpr std::string_view HugePages = "glibc.malloc.hugetlb=1";
    std::vector<std::string> environment;
    bool tuned = false;
    for (char **variable = environ; *variable != nullptr; ++variable) {
        std::string entry(*variable);
        if (entry.starts_with(Tunables)) {
            entry += entry.size() > Tunables.size() ? ":" : "";
            entry += HugePages;
            tuned = true;
        }
        environment.push_back(std::move(entry));
    }
    if (!tuned)
        environment.push_back(std::string(Tunables) + std::string(HugePages));
    return environment;
}

} // namespace

DecoderWorker::DecoderWorker(QByteArray program, Limits limits)
    : program_(std::move(program)), limits_(limits)
{
}

DecoderWorker::~DecoderWorker()
{
    end();
    stop();
}

bool DecoderWorker::start()
{
    const std::lock_guard lock(mutex_);
    // One that ended between two pictures is let go and started anew.
    if (pid_ != 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        close(socket_);
        socket_ = -1;
    }
    if (pid_ != 0)
        return true;
    if (ended_ || program_.isEmpty())
        return false;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
        return false;
    // Kept off the number the cell takes it at, so that the move there
    // clears its close-on-exec.
    const int child = fcntl(ends[1], F_DUPFD_CLOEXEC, CellWire::Socket + 1);
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child, CellWire::Socket);
    // Nothing a decoder says reaches the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The cell checks that its parent is the program that started it.
    std::string parent = std::to_string(getpid());
    std::string path = program_.toStdString();
    char *arguments[] = {path.data(), parent.data(), nullptr};
    std::vector<std::string> environment = cellEnvironment();
    std::vector<char *> variables;
    variables.reserve(environment.size() + 1);
    for (std::string &variable : environment)
        variables.push_back(variable.data());
    variables.push_back(nullptr);
    pid_t pid = 0;
    const int failed =
        posix_spawn(&pid, path.c_str(), &actions, nullptr, arguments, variables.data());
    posix_spawn_file_actions_destroy(&actions);
    close(child);
    if (failed != 0) {
        close(ends[0]);
        return false;
    }
    pid_ = pid;
    socket_ = ends[0];
    return true;
}

std::optional<DecodedPicture> DecoderWorker::decode(int fd, QSize view, qreal devicePixelRatio,
                                                    NativeFormats::Kind named)
{
    // A process that ended between two pictures is started anew once.
    if (!send(fd, view, devicePixelRatio, named)) {
        stop();
        if (!send(fd, view, devicePixelRatio, named)) {
            stop();
            return std::nullopt;
        }
    }
    CellWire::Answer answer;
    int memory = -1;
    if (!awaitAnswer() || !CellChannel::receive(socket_, &answer, sizeof answer, memory) ||
        answer.magic != CellWire::Magic) {
        if (memory >= 0)
            close(memory);
        stop();
        return std::nullopt;
    }
    if (answer.last != 0)
        stop();
    if (memory < 0)
        return std::nullopt;
    std::optional<DecodedPicture> decoded = picture(answer, memory, view, devicePixelRatio);
    close(memory);
    return decoded;
}

bool DecoderWorker::send(int fd, QSize view, qreal devicePixelRatio, NativeFormats::Kind named)
{
    if (!start())
        return false;
    CellWire::Request request;
    request.viewWidth = view.width();
    request.viewHeight = view.height();
    request.devicePixelRatio = devicePixelRatio;
    request.named = std::int32_t(named);
    return CellChannel::send(socket_, &request, sizeof request, fd);
}

bool DecoderWorker::awaitAnswer()
{
    const auto deadline = std::chrono::steady_clock::now() + limits_.time;
    for (;;) {
        pollfd watched = {socket_, POLLIN, 0};
        const int ready = poll(&watched, 1, WatchMs);
        if (ready > 0)
            return (watched.revents & POLLIN) != 0;
        if (ready < 0 && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline || resident() > limits_.residentBytes)
            return false;
    }
}

std::uint64_t DecoderWorker::resident() const
{
    const std::string statm = "/proc/" + std::to_string(process()) + "/statm";
    FILE *file = std::fopen(statm.c_str(), "re");
    if (file == nullptr)
        return 0;
    unsigned long long size = 0;
    unsigned long long pages = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &pages);
    std::fclose(file);
    return read == 2 ? pages * std::uint64_t(sysconf(_SC_PAGESIZE)) : 0;
}

void DecoderWorker::stop()
{
    const std::lock_guard lock(mutex_);
    if (pid_ == 0)
        return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    close(socket_);
    socket_ = -1;
}

void DecoderWorker::end()
{
    {
        const std::lock_guard lock(mutex_);
        ended_ = true;
        // The decode under way, if any, sees its socket close and stops
        // the process itself; reaped here when none is under way.
        if (pid_ != 0)
            kill(pid_, SIGKILL);
    }
}

pid_t DecoderWorker::process() const
{
    const std::lock_guard lock(mutex_);
    return pid_;
}
