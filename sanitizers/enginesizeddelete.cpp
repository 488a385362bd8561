// Qt WebEngine deletes some objects of its own with a size other than the one
// they were made with, which AddressSanitizer reports as a
// new-delete-type-mismatch. The runtime has no suppression for that kind of
// report, and switching the check off would switch it off for our code too.
// So sanitizer builds take the sized delete over here: a delete called from
// the engine's library forgets its size, every other goes on to the runtime's
// check unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <new>

namespace {

struct CodeSpan
{
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;

    bool contains(std::uintptr_t address) const { return address >= begin && address < end; }
};

int findEngineCode(dl_phdr_info *info, std::size_t, void *data)
{
    if (info->dlpi_name == nullptr ||
        std::strstr(info->dlpi_name, "/libQt6WebEngineCore.so") == nullptr)
        return 0;
    auto *span = static_cast<CodeSpan *>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0)
            continue;
        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t end = begin + segment.p_memsz;
        span->begin = span->begin == 0 || begin < span->begin ? begin : span->begin;
        span->end = end > span->end ? end : span->end;
    }
    return 1;
}

// The engine is linked in, so it is mapped before the first delete and stays.
const CodeSpan &engineCode()
{
    static const CodeSpan span = [] {
        CodeSpan found;
        dl_iterate_phdr(findEngineCode, &found);
        return found;
    }();
    return span;
}

using Delete = void (*)(void *) noexcept;
using SizedDelete = void (*)(void *, std::size_t) noexcept;

template <typename Function> Function runtime(const char *symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

void operator delete(void *pointer) noexcept
{
    static const auto next = runtime<Delete>("_ZdlPv");
    next(pointer);
}

void operator delete(void *pointer, std::size_t size) noexcept
{
    static const auto next = runtime<SizedDelete>("_ZdlPvm");
    const auto caller = reinterpret_cast<std::uintptr_t>(__builtin_return_address(0));
    if (engineCode().contains(caller))
        ::operator delete(pointer);
    else
        next(pointer, size);
}
