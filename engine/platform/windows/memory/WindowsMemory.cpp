// The process's memory on Windows: its working set is what Linux calls
// resident. The C runtime's heap gives freed memory back by itself.
#include "engine/platform/host/memory/HostMemory.h"

#include <windows.h>
#include <psapi.h>

namespace wick {

long long HostMemory::residentBytes() {
    PROCESS_MEMORY_COUNTERS counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        return -1;
    }
    return static_cast<long long>(counters.WorkingSetSize);
}

void HostMemory::giveBackFreed() {}

}  // namespace wick
