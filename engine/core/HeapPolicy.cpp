#include "engine/core/HeapPolicy.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc's

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::HeapPolicy {

void ReleaseFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine::HeapPolicy
