#include "Platform/Core/PLAllocatorTuning.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string_view>

#if defined(IX_ALLOCATOR_JEMALLOC)
#include <jemalloc/jemalloc.h>
#elif defined(IX_ALLOCATOR_MIMALLOC)
#include <mimalloc.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

// Executables are linked with this symbol marked undefined, so that this file is taken from
// the static library even by one that calls nothing here, and its settings are in force.
extern "C" const int ix_allocator_settings = 1;

#if defined(IX_ALLOCATOR_JEMALLOC)
// Read by jemalloc when it starts, before main. Huge pages are left to the kernel's mode: on a
// kernel whose "defrag" mode is "madvise" (the usual one) every first touch of an advised 2 MB
// page waits while the kernel compacts memory that builds and caches have fragmented, some
// milliseconds each and hundreds of times while a big map opens (a 100,000-branch project:
// 0.45-1.07 s of system time advised, 0.42-0.57 s not; a 1,000,000-branch map on a busy
// machine: 18-22 s to its first frame advised, 14-16 s not). Even on a quiet machine maps open
// slower advised (first frame at 100,000 branches 0.78-0.81 s against 0.51-0.67 s, at 1,000,000
// 5.7 s against 4.7-4.8 s, twice the system time); only the project opens faster advised
// (1.7-2.2 s against 2.2-2.8 s).
// "narenas:1": the threads that inflate, validate and measure while a map opens would each
// take an arena of their own, every one holding partly used pages (some 50 MB more at the peak
// of a 100,000-branch open); their thread caches keep the one arena's lock rare.
// "slab_sizes:224-224:1": the 224-byte class, which holds a map's group and branch cells (one
// each per branch), takes one-page slabs as the 256-byte class does, not seven-page ones, which
// could not reuse the one-page slabs a freed XML tree leaves behind (a 100,000-branch open held
// 40 MB more; the page keeps 64 bytes unused). (jemalloc.h declares it, with C linkage.)
const char* malloc_conf = "narenas:1,slab_sizes:224-224:1";

// jemalloc's sized deletes take the size they are given for the block's own and file the block
// under that size's class without looking: a block deleted with another size (the web engine
// deletes some of its objects through a base of another size as its pages go) damages the heap,
// which then fails anywhere later (a free on a thread reading a map, a window's connections).
// The program's own sized deletes, which every library of the process calls, look the size up
// as the C library's free does (with the unsized ones beside them). (cmake/Allocator.cmake
// exports them from every program.)
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
#elif defined(IX_ALLOCATOR_MIMALLOC)
namespace {
// Set while the program starts, before main: mimalloc then advises huge pages for every segment
// (32 MiB) it maps from here on. The first segment, mapped as the process was loaded, keeps
// small pages.
const bool hugePagesSet = [] {
    mi_option_enable(mi_option_large_os_pages);
    return true;
}();
}  // namespace
#endif

PLAllocatorTuning::Allocator PLAllocatorTuning::allocator()
{
#if defined(IX_ALLOCATOR_JEMALLOC)
    return Allocator::Jemalloc;
#elif defined(IX_ALLOCATOR_MIMALLOC)
    return Allocator::Mimalloc;
#else
    return Allocator::System;
#endif
}

bool PLAllocatorTuning::usesHugePages()
{
#if defined(IX_ALLOCATOR_JEMALLOC)
    const char* thp = nullptr;
    size_t size = sizeof(thp);
    return mallctl("opt.thp", &thp, &size, nullptr, 0) == 0 && thp && std::string_view(thp) == "always";
#elif defined(IX_ALLOCATOR_MIMALLOC)
    return mi_option_is_enabled(mi_option_large_os_pages);
#else
    return false;
#endif
}

std::size_t PLAllocatorTuning::allocatedBytes()
{
#if defined(IX_ALLOCATOR_JEMALLOC)
    // The statistics are a snapshot, taken again when the epoch advances.
    std::uint64_t epoch = 1;
    size_t size = sizeof(epoch);
    mallctl("epoch", &epoch, &size, &epoch, size);
    std::size_t allocated = 0;
    size = sizeof(allocated);
    return mallctl("stats.allocated", &allocated, &size, nullptr, 0) == 0 ? allocated : 0;
#elif defined(IX_ALLOCATOR_MIMALLOC)
    size_t elapsed = 0, user = 0, system = 0, rss = 0, peakRss = 0, commit = 0, peakCommit = 0, faults = 0;
    mi_process_info(&elapsed, &user, &system, &rss, &peakRss, &commit, &peakCommit, &faults);
    return commit;
#elif defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}
