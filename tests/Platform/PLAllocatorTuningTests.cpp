#include "Platform/Core/PLAllocatorTuning.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define IX_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// The "THPeligible" line of the mapping of /proc/self/smaps that holds the address: whether
// the kernel may back it with transparent huge pages.
int hugePageEligibility(const void* address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return -1;
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's first line starts "<start>-<end> "; its fields start "<Name>: ".
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash > 0 && space > dash && line[space - 1] != ':') {
            bool ok = false;
            const std::uintptr_t start = line.left(dash).toULongLong(&ok, 16);
            const std::uintptr_t end = line.mid(dash + 1, space - dash - 1).toULongLong(&ok, 16);
            inside = start <= at && at < end;
        } else if (inside && line.startsWith("THPeligible:")) {
            return line.mid(12).trimmed().toInt();
        }
    }
    return -1;
}

// The kernel's transparent huge page mode: "always", "madvise" or "never" (empty when unknown).
QByteArray kernelHugePageMode()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    if (!setting.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray modes = setting.readAll();
    const qsizetype open = modes.indexOf('['), close = modes.indexOf(']');
    return open >= 0 && close > open ? modes.mid(open + 1, close - open - 1) : QByteArray();
}

TEST(PLAllocatorTuning, TheLinkedAllocatorServesTheProgramsHeap)
{
    constexpr std::size_t blockSize = 256;
    constexpr int count = 400000;  // some 100 MB
    const std::size_t before = PLAllocatorTuning::allocatedBytes();
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(count);
    for (int i = 0; i < count; ++i) blocks.emplace_back(new char[blockSize]);
    const std::size_t during = PLAllocatorTuning::allocatedBytes();
    if (PLAllocatorTuning::allocator() == PLAllocatorTuning::Allocator::System && during == before)
        GTEST_SKIP() << "the sanitizers' allocator keeps no counts";
    // mimalloc counts what it committed, in whole segments, some of them committed before.
    EXPECT_GE(during, before + count * blockSize / 2);
}

TEST(PLAllocatorTuning, HeapsAskForHugePagesAsCompiledIn)
{
    if (PLAllocatorTuning::allocator() == PLAllocatorTuning::Allocator::System) {
        EXPECT_FALSE(PLAllocatorTuning::usesHugePages());
        GTEST_SKIP() << "built with the system allocator";
    }
    // Nothing in the environment: the settings are compiled into the program.
    EXPECT_FALSE(std::getenv("MALLOC_CONF"));
    EXPECT_FALSE(std::getenv("MIMALLOC_LARGE_OS_PAGES"));
    // mimalloc asks for huge pages; jemalloc leaves them to the kernel's mode (asked for, each
    // first touch may wait on the kernel's compaction).
    const bool asked = PLAllocatorTuning::allocator() == PLAllocatorTuning::Allocator::Mimalloc;
    EXPECT_EQ(PLAllocatorTuning::usesHugePages(), asked);
    const QByteArray mode = kernelHugePageMode();
    if (mode != "always" && mode != "madvise") GTEST_SKIP() << "the kernel offers no transparent huge pages";
    // Small blocks, as a map's nodes are, more than fill the heap's first mapping (made while
    // the process was loaded, before the settings).
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 400000; ++i) blocks.emplace_back(new char[200]);
    EXPECT_EQ(hugePageEligibility(blocks.back().get()), asked || mode == "always" ? 1 : 0) << mode.constData();
}

// A library that deletes blocks with another size than their own (the web engine deletes some
// of its objects through a base of another size) leaves the heap sound: each block goes back
// as its own size, and none is given out again for the size it was deleted with (jemalloc's own
// sized delete filed it there, and its size class's slabs were damaged as the blocks went on).
TEST(PLAllocatorTuning, BlocksDeletedWithAnotherSizeGoBackAsTheirOwnSize)
{
#if !defined(__cpp_sized_deallocation)
    GTEST_SKIP() << "compiled without sized deletes";
#elif defined(__SANITIZE_ADDRESS__) || defined(IX_TEST_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer reports such a delete itself";
#else
    // The C library's sized delete is its free, which looks the size up; a block it merged with
    // its neighbours once gone may rightly be given out again at any size.
    if (PLAllocatorTuning::allocator() == PLAllocatorTuning::Allocator::System)
        GTEST_SKIP() << "the C library's heap takes no size from a delete";
    volatile std::size_t said = 24;
    std::vector<void*> deleted;
    for (int i = 0; i < 200; ++i) deleted.push_back(::operator new(88));
    for (void* block : deleted) ::operator delete(block, said);
    std::vector<void*> given;
    for (int i = 0; i < 200; ++i) given.push_back(::operator new(24));
    int reused = 0;
    for (void* block : given) reused += int(std::count(deleted.begin(), deleted.end(), block));
    for (void* block : given) ::operator delete(block, 24);
    EXPECT_EQ(reused, 0);
#endif
}

// Our own code deleting a block with another size than its own (an object deleted through a
// base of another size) is a memory error the address sanitizer reports, in every process that
// does not load the web engine (whose libraries are let do so).
TEST(PLAllocatorTuning, OurDeletesWithAnotherSizeAreReportedUnderTheAddressSanitizer)
{
#if defined(__SANITIZE_ADDRESS__) || defined(IX_TEST_ADDRESS_SANITIZER)
    struct Small {
        std::int64_t first = 0;
    };
    struct Large : Small {
        std::int64_t more[8] = {};
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            // Through a volatile pointer, so that the compiler cannot drop the pair.
            Small* volatile block = new Large;
            delete block;
        },
        "new-delete-type-mismatch");
#else
    GTEST_SKIP() << "built without the address sanitizer";
#endif
}

}  // namespace
