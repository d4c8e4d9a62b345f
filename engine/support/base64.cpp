/*
 * Turns base64 text into bytes by looking each character up in a constant table and packing four
 * 6-bit values into three bytes. base64DecodeInto does this in a buffer the caller has sized.
 * base64Decode computes that size, allocates the buffer and hands it over, keeping it only when no
 * error comes back.
 */
#include "engine/support/base64.h"

#include <new>

namespace wick {

// -1 for bytes outside the alphabet; built at compile time so there is no
// first-use race.
struct Base64Table {
    signed char value[256];
    constexpr Base64Table() : value() {
        for (int i = 0; i < 256; ++i) {
            value[i] = -1;
        }
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) {
            // A character's position in the alphabet is its value: 'A' gives 0, '/' gives 63.
            value[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        }
    }
};
static constexpr Base64Table kTable;

int base64DecodeInto(const unsigned char* in, unsigned int inLength, unsigned char* out,
                     unsigned int* outLength) {
    unsigned int written = 0;
    unsigned int accumulator = 0;
    int pending = 0;
    bool sawPad = false;
    // A null input decodes as an empty one.
    for (unsigned int i = 0; in && i < inLength; ++i) {
        unsigned char c = in[i];
        if (c == '=') {
            sawPad = true;
            break;
        }
        int v = kTable.value[c];
        if (v < 0) {
            continue;
        }
        // "TWFu" gives 19, 22, 5 and 46, which shift together into 0x4D616E, the bytes of "Man".
        accumulator = (accumulator << 6) | static_cast<unsigned int>(v);
        if (++pending == 4) {
            out[written++] = static_cast<unsigned char>(accumulator >> 16);
            out[written++] = static_cast<unsigned char>(accumulator >> 8);
            out[written++] = static_cast<unsigned char>(accumulator);
            accumulator = 0;
            pending = 0;
        }
    }
    int errors = 0;
    // Padding flushes the partial group: "TWE=" leaves 18 bits and yields "Ma", "TQ==" leaves 12
    // bits and yields "M". One character carries only 6 bits, too few for a byte.
    if (sawPad) {
        if (pending == 3) {
            // 18 bits pending: two whole bytes and two padding bits.
            out[written++] = static_cast<unsigned char>(accumulator >> 10);
            out[written++] = static_cast<unsigned char>(accumulator >> 2);
        } else if (pending == 2) {
            out[written++] = static_cast<unsigned char>(accumulator >> 4);
        } else if (pending == 1) {
            errors = 1;
        }
    }
    if (outLength) {
        *outLength = written;
    }
    return errors;
}

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    if (!out) {
        return 0;
    }
    // 64-bit arithmetic: inLength * 3 would overflow 32 bits for large inputs.
    unsigned long long capacity = static_cast<unsigned long long>(inLength) * 3 / 4 + 1;
    *out = nullptr;
    // The length is returned as an int, so the spare byte is left out of the comparison.
    if (capacity - 1 > 0x7FFFFFFFULL) {
        return 0;  // the length could not be reported
    }
    *out = new (std::nothrow) unsigned char[capacity];
    if (!*out) {
        return 0;
    }
    unsigned int length = 0;
    if (base64DecodeInto(in, inLength, *out, &length) != 0) {
        delete[] *out;
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(length);
}

}  // namespace wick
