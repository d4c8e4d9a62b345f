#pragma once

#include <cstddef>
#include <cstdint>

#include "extensions/editor/Json/CsbFileHeader.h"

namespace wick {
namespace extension {

class CsbLoader;

// One member of an object kind: an 8-byte record of the attribute pool.
// Its type letter is "N" plus the JSON type number of the member's value.
struct CsbAttribDesc {
    static const size_t kSize = 8;

    char typeLetter() const { return static_cast<char>(bytes[0]); }
    uint32_t nameOffset() const { return csbReadU32(bytes + 4); }

    // The member name from the string pool (empty when out of range).
    const char* GetName(const CsbLoader* loader) const;

    unsigned char bytes[kSize];
};

static_assert(sizeof(CsbAttribDesc) == CsbAttribDesc::kSize, "attribute description layout");

}  // namespace extension
}  // namespace wick
