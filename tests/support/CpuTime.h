#pragma once

#include <sys/resource.h>

// The CPU time this process has used so far (user + system, every thread:
// the GL driver's raster threads too), in seconds. A bound on what a test
// costs rests on it: a busy machine stretches the time on the wall many
// times over, but hardly the work done.
class CpuTime {
public:
    static double seconds() {
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
};
