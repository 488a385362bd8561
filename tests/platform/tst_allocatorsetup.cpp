#include "platform/system/allocatorsetup.h"

#include <QTest>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <memory>

namespace {

struct Free
{
    void operator()(char *block) const { std::free(block); }
};
using Block = std::unique_ptr<char, Free>;

// A block of the C library's own, written through so that it is in use.
Block used(size_t size)
{
    Block block(static_cast<char *>(std::malloc(size)));
    if (block)
        std::memset(block.get(), 1, size);
    return block;
}

} // namespace

// A large block freed goes back to the system, however large a block was
// freed before it.
class tst_AllocatorSetup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void largeBlocksAreMappedAfterALargerOneWasFreed();
};

void tst_AllocatorSetup::largeBlocksAreMappedAfterALargerOneWasFreed()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer's own allocator serves every block");
#endif
    AllocatorSetup::prepareProcess();
    constexpr size_t Larger = size_t(16) << 20;
    constexpr size_t Picture = size_t(8) << 20;
    // Freed, a block of its own mapping would raise the size served from
    // the heaps to its own.
    QVERIFY(used(Larger));

    const size_t mappedBefore = mallinfo2().hblkhd;
    Block picture = used(Picture);
    QVERIFY(picture);
    const size_t mappedHeld = mallinfo2().hblkhd;
    picture.reset();
    QVERIFY(mappedHeld >= mappedBefore + Picture);
    QCOMPARE(mallinfo2().hblkhd, mappedBefore);
}

QTEST_GUILESS_MAIN(tst_AllocatorSetup)
#include "tst_allocatorsetup.moc"
