#pragma once
// Process-wide memory behaviour of the programs (the window, the batch tool, the benchmarks).

#include <cstddef>

namespace mirel::model {

// Keeps freed blocks of up to 32 MB (the most the C library allows) in the process for the next
// analysis instead of returning them to the system. Each analysis of a long block needs several
// fresh arrays of the block's size; served from memory the process already touched, they cost no
// page faults, which on virtual machines are the larger part of a first spectrum. Blocks larger
// than that (whole long recordings) are still mapped and returned on their own. Call once,
// first thing in main; a no-op where the C library has no such tuning.
void KeepFreedMemoryForReuse();

// Asks the system to back the `bytes` from `data` with large pages where it can (2 MB on
// x86-64): a long array then costs a page fault per 2 MB instead of per 4 KB as it is first
// written. Only whole large pages inside the block are affected; a hint, never an error.
void PreferLargePages(void* data, size_t bytes);

}  // namespace mirel::model
