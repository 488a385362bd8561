#pragma once

// How the process's allocator hands memory back to the system.
namespace AllocatorSetup {

// Large blocks (a picture decoded for its preview, a file read whole) go
// back to the system as soon as they are freed. Left to itself, the C
// library raises the size of block it serves from its own heaps to the
// largest one freed so far; the previews' threads then keep their freed
// pictures in those heaps, tens of megabytes more over a long skim. Call
// before the application object exists.
void prepareProcess();

} // namespace AllocatorSetup
