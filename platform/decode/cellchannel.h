#pragma once

#include <cstddef>
#include <sys/types.h>

// Messages over a socket of the sequenced-packet kind, each one whole, with
// at most one descriptor beside it. A signal that interrupts a call has it
// made again.
namespace CellChannel {

// Sends size bytes and, when fd is not -1, a duplicate of fd. False when
// the other end is gone or the message did not go whole.
bool send(int socket, const void *data, std::size_t size, int fd);

// Receives one message of exactly size bytes into data. The descriptor that
// came with it, if any, is stored in fd (closed on exec), else -1 is; a
// message of another size, or with more than one descriptor, is refused and
// whatever came with it closed. Returns false for a refused message and when
// the other end is gone.
bool receive(int socket, void *data, std::size_t size, int &fd);

} // namespace CellChannel
