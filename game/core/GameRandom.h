#pragma once

#include <cstdint>
#include <functional>

// The one source of random numbers of the game: every draw of the run, the
// generator, the enemies, the screens and the services comes from here, so a
// run can be replayed from its seed.
//
// Unless a seed is set first, the first draw seeds the generator from the
// operating system and logs "random seed %u". The same seed always gives the
// same sequence of uniform unsigned 32-bit draws. A test can replace the
// generator by a scripted source of its own.
//
// Callers take a range with `next() % n` on the unsigned value; two draws in
// one operation are taken in the order the rule states them.
//
// Main thread only.
class GameRandom {
public:
    typedef std::function<uint32_t()> Source;

    // The next uniform 32-bit draw.
    static uint32_t next();

    // Seeds the generator; the draws that follow are those of this seed.
    static void seed(uint32_t seedValue);
    // Seeds from the operating system and logs the seed; returns it.
    static uint32_t seedFromSystem();
    // The seed in use (seeding from the system first when none was set).
    static uint32_t currentSeed();

    // Draws come from the given source instead of the generator until it is
    // cleared with an empty source.
    static void setSource(Source source);
};
