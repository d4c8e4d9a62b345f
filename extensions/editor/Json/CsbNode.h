#pragma once

#include <cstddef>
#include <cstdint>

#include "extensions/editor/Json/CsbFileHeader.h"

namespace wick {
namespace extension {

class CsbLoader;

// One value of the tree of a binary editor file: a 16-byte record of the
// node pool, read in place (byte by byte, so it may lie at any address).
// Children are consecutive records. Every answer is computed from the
// record and the loader's body; nothing is cached and nothing is written,
// so the caller's bytes stay exactly as they were.
//
// Type numbers are the JSON types: 0 null, 1 false, 2 true, 3 object,
// 4 array, 5 string, 6 number.
struct CsbNode {
    static const size_t kSize = 16;

    int16_t objectIndex() const { return csbReadI16(bytes); }
    int16_t attribIndex() const { return csbReadI16(bytes + 2); }
    uint8_t childCountByte() const { return bytes[4]; }
    uint32_t valueOffset() const { return csbReadU32(bytes + 8); }
    uint32_t childArrayOffset() const { return csbReadU32(bytes + 12); }

    // A bare value (an array element that is no object): its count byte is
    // its type and its last field the offset of its name.
    bool isBareValue() const { return objectIndex() < 0 && attribIndex() >= 0; }

    int GetType(const CsbLoader* loader) const;
    // The node's key; the empty text when an offset is out of range.
    const char* GetName(const CsbLoader* loader) const;
    // The value text; the empty text when its offset is out of range. A
    // string whose text is "null" reads as the empty text (other types keep
    // "null").
    const char* GetValue(const CsbLoader* loader) const;
    // The number of children; 0 for a bare value, whose count byte holds
    // its type instead.
    int GetChildNum() const;
    // The first child; null when there is none or the children would lie
    // outside the body.
    const CsbNode* GetChildArray(const CsbLoader* loader) const;
    // Child `index`; null for an index outside 0..GetChildNum()-1.
    const CsbNode* GetChild(const CsbLoader* loader, int index) const;

    unsigned char bytes[kSize];

private:
    // The type from the records alone, before a boolean's text decides
    // between false and true.
    int rawType(const CsbLoader* loader) const;
    const char* rawValue(const CsbLoader* loader) const;
};

static_assert(sizeof(CsbNode) == CsbNode::kSize, "node layout");

}  // namespace extension
}  // namespace wick
