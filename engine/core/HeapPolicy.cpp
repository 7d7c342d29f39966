#include "engine/core/HeapPolicy.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc's

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::HeapPolicy {

void KeepLargeBuffersApart() {
#if defined(__GLIBC__)
    // Setting the threshold also turns off its rise to the size of freed buffers.
    mallopt(M_MMAP_THRESHOLD, int(LARGE_BUFFER_BYTES));
    // Only the main thread and the background file writer allocate much: a second heap
    // would hold only slack.
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace engine::HeapPolicy
