#pragma once

#include <cstddef>

// The heap allocator the program is linked with, and the settings compiled into it.
//
// Opening a big map allocates a few hundred megabytes in small blocks at once. The editor, its
// tools and benchmarks link an allocator (IX_ALLOCATOR at configure time: jemalloc, which opened
// the big map fastest, or mimalloc, which peaks lower) with settings compiled in and made as the
// program starts: nothing in the environment changes, so the programs the editor starts inherit
// nothing, and there is no second start. jemalloc leaves transparent huge pages to the kernel's
// mode (advised, their first touches wait on the kernel's compaction of fragmented memory);
// mimalloc asks for them. The sanitizer builds keep the system allocator (the sanitizers bring
// their own).
class PLAllocatorTuning {
public:
    enum class Allocator { System, Jemalloc, Mimalloc };

    PLAllocatorTuning() = delete;

    static Allocator allocator();
    // Whether the heaps ask the kernel for transparent huge pages (mimalloc's do).
    static bool usesHugePages();
    // Bytes the program holds on the heap now, as the allocator counts them (for the
    // benchmarks' heap figures): allocated bytes, or with mimalloc the memory committed for them.
    static std::size_t allocatedBytes();
};
