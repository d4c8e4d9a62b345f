#pragma once

#include <cstdint>
#include <cstring>

#include "fuzz/FuzzEnv.h"

// Calls with values, read from the input: an operation byte, then each
// float as the four bytes of its bits, so NaN, the infinities and the
// largest and smallest numbers come as readily as ordinary ones. Past the
// end every value is 0.
namespace wkfuzz {

class Values {
public:
    Values(const uint8_t* data, size_t size) : m_input(data, size) {}
    bool more() const { return m_input.size() > 0; }
    uint8_t op() { return m_input.byte(); }
    float number() {
        uint8_t bytes[4];
        for (uint8_t& b : bytes) {
            b = m_input.byte();
        }
        float value;
        std::memcpy(&value, bytes, sizeof(value));
        return value;
    }

private:
    Input m_input;
};

}  // namespace wkfuzz
