#pragma once

#include <cstddef>
#include <cstdint>

namespace wick {
namespace extension {

// Little-endian fields read from bytes that may lie at any address, so that
// no record of a binary editor file is ever read through a misaligned
// pointer.
inline uint32_t csbReadU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline int16_t csbReadI16(const unsigned char* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

// The 88-byte header at the start of a binary editor file (".csb"). The body
// starts right after it; the pool offsets count from the body's start. The
// first 64 bytes and the word at 72 are not used by the loader.
struct CsbFileHeader {
    static const size_t kSize = 88;

    // Size of the body after inflation.
    uint32_t dataSize() const { return csbReadU32(bytes + 64); }
    // Size of the compressed body; 0 when the body is stored as it is.
    uint32_t compressedSize() const { return csbReadU32(bytes + 68); }
    uint32_t attribPoolOffset() const { return csbReadU32(bytes + 76); }
    uint32_t nodePoolOffset() const { return csbReadU32(bytes + 80); }
    uint32_t stringPoolOffset() const { return csbReadU32(bytes + 84); }

    unsigned char bytes[kSize];
};

static_assert(sizeof(CsbFileHeader) == CsbFileHeader::kSize, "header layout");

}  // namespace extension
}  // namespace wick
