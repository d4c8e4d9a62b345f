#pragma once

#include <cstddef>
#include <cstdint>

#include "extensions/editor/Json/CsbFileHeader.h"

namespace wick {
namespace extension {

class CsbLoader;
struct CsbAttribDesc;

// One kind of object of a binary editor file (a fixed list of member names
// and types): a 12-byte record of the array at the start of the body. Read
// in place; its offsets are resolved through the loader, which answers the
// empty name or null for an offset outside the body.
struct CsbObjectDesc {
    static const size_t kSize = 12;

    uint32_t nameOffset() const { return csbReadU32(bytes + 4); }
    uint32_t attribListOffset() const { return csbReadU32(bytes + 8); }

    // The kind's name from the string pool.
    const char* GetName(const CsbLoader* loader) const;
    // The first attribute description of the kind's member list.
    const CsbAttribDesc* GetAttribDescArray(const CsbLoader* loader) const;

    unsigned char bytes[kSize];
};

static_assert(sizeof(CsbObjectDesc) == CsbObjectDesc::kSize, "object description layout");

}  // namespace extension
}  // namespace wick
