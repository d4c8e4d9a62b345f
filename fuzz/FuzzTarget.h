#pragma once

#include <cstddef>
#include <cstdint>

// What each fuzz target (targets/*.cpp) defines; the entry points libFuzzer
// and the replay program call are shared (FuzzTarget.cpp).
//
// setUp runs once per process before the first input, from
// LLVMFuzzerInitialize (or the replay program's start): everything slow
// that is not the reader's work goes there (the headless GL context, the
// running scene, the images and files the seeds name under the resource
// root), so that no input pays for it under the per-input bounds.
//
// run reads one input. Its cost is bounded by the CPU time of the call
// (user and system, every thread of the process: the GL driver's raster
// threads draw for the input too), not by the time on the wall, which a busy
// machine stretches many times over: the process ends with a report when an
// input takes more than WICK_FUZZ_CPU_SECONDS of CPU (unset or 0: no bound).
namespace wkfuzz {

struct Target {
    static void setUp();
    static void run(const uint8_t* data, size_t size);
};

}  // namespace wkfuzz
