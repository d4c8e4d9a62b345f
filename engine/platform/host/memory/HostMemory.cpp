#include "engine/platform/host/memory/HostMemory.h"

// First: it says which C library this is (__GLIBC__).
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <unistd.h>

namespace wick {

long long HostMemory::residentBytes() {
    // The second number of statm: resident pages.
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) {
        return -1;
    }
    long long size = 0;
    long long resident = -1;
    const int read = std::fscanf(file, "%lld %lld", &size, &resident);
    std::fclose(file);
    const long page = sysconf(_SC_PAGESIZE);
    return read == 2 && resident >= 0 && page > 0 ? resident * page : -1;
}

void HostMemory::giveBackFreed() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace wick
