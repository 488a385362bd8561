/*
 * Wraps sendmsg and recvmsg so that one call moves one whole message, with an optional descriptor
 * as SCM_RIGHTS control data. Both retry on EINTR and return false unless exactly size bytes went.
 * The caller of receive() owns the descriptor it gets, while send() leaves the caller's own open.
 */
#include "platform/decode/cellchannel.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace CellChannel {

bool send(int socket, const void *data, std::size_t size, int fd)
{
    iovec part = {const_cast<void *>(data), size};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control = {};
    if (fd >= 0) {
        message.msg_control = control.data();
        message.msg_controllen = control.size();
        cmsghdr *header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = SOL_SOCKET;
        header->cmsg_type = SCM_RIGHTS;
        header->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    }
    for (;;) {
        // With MSG_NOSIGNAL a closed peer gives an error here instead of a SIGPIPE, which would by
        // default end the process.
        const ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        return sent == ssize_t(size);
    }
}

bool receive(int socket, void *data, std::size_t size, int &fd)
{
    fd = -1;
    iovec part = {data, size};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    // Room for more descriptors than are ever sent, so that every one that
    // comes is seen and closed.
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * 8)> control = {};
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    ssize_t received = 0;
    do {
        received = recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    } while (received < 0 && errno == EINTR);
    // Counts across all headers, so that only the first descriptor is kept and a second one
    // refuses the message.
    int count = 0;
    for (cmsghdr *header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS)
            continue;
        // cmsg_len includes the header, so that is taken off first: 8 bytes of data with a 4-byte
        // int make two descriptors.
        const std::size_t fds = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < fds; ++i) {
            int got = -1;
            std::memcpy(&got, CMSG_DATA(header) + i * sizeof(int), sizeof got);
            if (count++ == 0)
                fd = got;
            else
                close(got);
        }
    }
    // The flags matter because a longer message is cut to size bytes and would pass the length
    // test alone.
    const bool whole = received == ssize_t(size) && count <= 1 &&
                       (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
    if (!whole && fd >= 0) {
        close(fd);
        fd = -1;
    }
    return whole;
}

} // namespace CellChannel
