/*
 * Tunes the C library's allocator so freed blocks stay in the process, and asks the kernel to back
 * large arrays with large pages. Both functions compile to nothing where these calls do not exist.
 */
#include "core/model/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mirel::model {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    constexpr int kReusedBlock = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kReusedBlock);
    mallopt(M_TRIM_THRESHOLD, 4 * kReusedBlock);
#endif
}

void PreferLargePages(void* data, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    const auto start = reinterpret_cast<uintptr_t>(data);
    // Rounds the start up and the end down to 2 MB boundaries, so only whole large pages inside
    // the block are advised.
    const uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (start + bytes) & ~(kLargePage - 1);
    if (data != nullptr && end > first) {
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace mirel::model
