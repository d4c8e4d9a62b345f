#include "engine/platform/host/memory/HostMemory.h"

// First: it says which C library this is (__GLIBC__).
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace wick {

void HostMemory::giveBackFreed() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace wick
