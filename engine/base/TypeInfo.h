#pragma once

#include <cxxabi.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>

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

// A type's name as its source spells it ("wick::WKSprite"), or the
// compiler's own text where it cannot be demangled.
inline std::string wkDemangledTypeName(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name ? name : type.name();
    std::free(name);
    return result;
}

// A type's name as the engine's log lines give it: the engine's own classes
// without their namespace ("WKSprite"), others as wkDemangledTypeName.
inline std::string wkShortTypeName(const std::type_info& type) {
    static const std::string kNamespace = "wick::";
    std::string name = wkDemangledTypeName(type);
    if (name.compare(0, kNamespace.size(), kNamespace) == 0) {
        name.erase(0, kNamespace.size());
    }
    return name;
}

}  // namespace wick
