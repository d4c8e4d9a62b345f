#pragma once

#include <cctype>
#include <cstdint>

namespace wick {

// A class that can name its own type with a stable 32-bit id, computed once
// from its type-name text.
class TypeInfo {
public:
    virtual ~TypeInfo() {}
    virtual long getClassTypeInfo() = 0;
};

// The id of a type-name text: h = upper(c) XOR (h * 16777619) over its
// characters, in unsigned 32-bit arithmetic.
inline uint32_t wkTypeNameHash(const char* typeName) {
    uint32_t h = 0;
    for (const char* p = typeName; *p; ++p) {
        h = static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(*p))) ^ (h * 16777619u);
    }
    return h;
}

}  // namespace wick
