#include "platform/system/allocatorsetup.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace AllocatorSetup {

void prepareProcess()
{
#if defined(M_MMAP_THRESHOLD)
    // The C library's own starting threshold; once set, it stays there.
    constexpr int MappedFrom = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, MappedFrom);
#endif
}

} // namespace AllocatorSetup
