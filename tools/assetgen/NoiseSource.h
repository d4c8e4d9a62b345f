#pragma once

#include <cstdint>

namespace assetgen {

// A seeded pseudo-random source (xorshift): the same seed gives the same
// numbers on every machine, so scattered pebbles, leaves and noise bursts are
// the same in every run.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}

    uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // Uniform in [0, 1).
    double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    // Uniform in [-1, 1).
    double bipolar() { return unit() * 2 - 1; }

private:
    uint32_t m_state;
};

}  // namespace assetgen
