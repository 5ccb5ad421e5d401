#include "core/model/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ on the GNU C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace mirel::model {

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    constexpr int kReusedBlock = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kReusedBlock);
    mallopt(M_TRIM_THRESHOLD, 4 * kReusedBlock);
#endif
}

}  // namespace mirel::model
