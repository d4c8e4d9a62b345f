/*
 * Keeps a small list of named values (floats, an integer, a matrix or a texture) and owns one
 * reference to each texture in it. The set overloads pack their arguments into a Value and pass it
 * to store, which refuses, replaces or appends it and reports whether the list changed; a null
 * texture goes to remove instead. Names are unique in the list, so find and remove stop at the
 * first match. Copying, replacing, removing and destroying keep retains and releases in balance.
 */
#include "engine/render/WKUniformValues.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

#include "engine/base/WKLog.h"
#include "engine/platform/host/files/HostQuote.h"

#include "engine/textures/WKTexture2D.h"
#include "engine/wickmath/wickmath.h"

namespace wick {

const WKUniformValues* WKUniformValues::s_drawing = nullptr;

// Floats are compared as bytes and only the first count of them, so 0.0 and -0.0 count as
// different values.
bool WKUniformValues::Value::operator==(const Value& other) const {
    return kind == other.kind && count == other.count && integer == other.integer && texture == other.texture &&
           std::memcmp(floats, other.floats, sizeof(float) * count) == 0 && name == other.name;
}

// The copied list holds the same bare texture pointers, so this object takes references of its own
// for its destructor to give back.
WKUniformValues::WKUniformValues(const WKUniformValues& other) : m_values(other.m_values) {
    retainAll();
}

WKUniformValues& WKUniformValues::operator=(const WKUniformValues& other) {
    if (this != &other) {
        // Retained before the old ones go: the two may share a texture.
        std::vector<Value> copy = other.m_values;
        for (Value& value : copy) {
            if (value.texture) {
                value.texture->retain();
            }
        }
        releaseAll();
        // The old values end up in copy with their pointers already nulled by releaseAll, so the
        // retained ones pass to this object without another retain.
        m_values.swap(copy);
    }
    return *this;
}

WKUniformValues::~WKUniformValues() {
    releaseAll();
}

void WKUniformValues::retainAll() {
    for (Value& value : m_values) {
        if (value.texture) {
            value.texture->retain();
        }
    }
}

void WKUniformValues::releaseAll() {
    for (Value& value : m_values) {
        if (value.texture) {
            value.texture->release();
            value.texture = nullptr;
        }
    }
}

// False means the list is as it was, whether the value was refused or equal to the one held.
bool WKUniformValues::store(Value&& value) {
    if (value.kind == kFloats || value.kind == kMatrix) {
        for (unsigned int i = 0; i < value.count; ++i) {
            if (!std::isfinite(value.floats[i])) {
                // A NaN would draw as nothing, or as anything, on each driver
                // its own way: refused, named once for each name.
                static std::unordered_set<std::string> s_named;
                // The set is shared by all objects, so a name warned about through one stays quiet
                // in the others.
                if (s_named.insert(value.name).second) {
                    WKLog("WARNING: setUniform(%s): a value that is not a finite number (%g) is not taken",
                          HostQuote::quoted(value.name).c_str(), static_cast<double>(value.floats[i]));
                }
                return false;
            }
        }
    }
    for (Value& held : m_values) {
        if (held.name == value.name) {
            if (held == value) {
                return false;
            }
            // The new texture is retained before the old is released, and the assignment below
            // then copies the bare pointer along with that reference.
            if (value.texture) {
                value.texture->retain();
            }
            if (held.texture) {
                held.texture->release();
            }
            held = value;
            return true;
        }
    }
    if (value.texture) {
        value.texture->retain();
    }
    m_values.push_back(std::move(value));
    return true;
}

namespace {

WKUniformValues::Value floatsValue(const char* name, unsigned int count, float x, float y, float z, float w) {
    WKUniformValues::Value value;
    value.name = name ? name : "";
    value.kind = WKUniformValues::kFloats;
    value.count = count;
    const float all[4] = {x, y, z, w};
    // Only count floats are copied: for set(name, 3, 5) count is 2, so 3 and 5 go in and the
    // padding zeros stay out.
    std::memcpy(value.floats, all, sizeof(float) * count);
    return value;
}

}  // namespace

bool WKUniformValues::set(const char* name, float x) { return store(floatsValue(name, 1, x, 0, 0, 0)); }
bool WKUniformValues::set(const char* name, float x, float y) { return store(floatsValue(name, 2, x, y, 0, 0)); }
bool WKUniformValues::set(const char* name, float x, float y, float z) {
    return store(floatsValue(name, 3, x, y, z, 0));
}
bool WKUniformValues::set(const char* name, float x, float y, float z, float w) {
    return store(floatsValue(name, 4, x, y, z, w));
}

bool WKUniformValues::set(const char* name, int integer) {
    Value value;
    value.name = name ? name : "";
    value.kind = kInt;
    value.integer = integer;
    return store(std::move(value));
}

bool WKUniformValues::set(const char* name, const wmMat4& matrix) {
    Value value;
    value.name = name ? name : "";
    value.kind = kMatrix;
    // With a count of 16, store checks every element for being finite and the comparison covers
    // the whole matrix.
    value.count = 16;
    std::memcpy(value.floats, matrix.mat, sizeof(value.floats));
    return store(std::move(value));
}

bool WKUniformValues::set(const char* name, WKTexture2D* texture) {
    if (!texture) {
        return remove(name);
    }
    Value value;
    value.name = name ? name : "";
    value.kind = kTexture;
    value.texture = texture;
    return store(std::move(value));
}

bool WKUniformValues::remove(const char* name) {
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        if (name && it->name == name) {
            if (it->texture) {
                it->texture->release();
            }
            // Erasing invalidates the iterator, so the loop must end here.
            m_values.erase(it);
            return true;
        }
    }
    return false;
}

void WKUniformValues::clear() {
    releaseAll();
    m_values.clear();
}

// The pointer leads into the vector: a later set, remove or clear may leave it dangling, so it
// should not be kept.
const WKUniformValues::Value* WKUniformValues::find(const std::string& name) const {
    for (const Value& value : m_values) {
        if (value.name == name) {
            return &value;
        }
    }
    return nullptr;
}

}  // namespace wick
