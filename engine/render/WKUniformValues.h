#pragma once

#include <string>
#include <vector>

struct wmMat4;

namespace wick {

class WKTexture2D;

// Values for a program's own uniforms, each under its name: what a program
// keeps for every node that draws with it (WKGLProgram::setUniform), and
// what a node keeps for itself (WKNode::setUniform), applied over the
// program's when the node draws.
//
// Values are compared by content, so that sprites given equal values draw
// in one run (WKSpriteRun): a run breaks only where a value differs. A
// texture value is held (retained) until it is replaced or the values go.
class WKUniformValues {
public:
    enum Kind {
        kFloats,   // 1 to 4 floats: float, vec2, vec3, vec4
        kInt,      // int or bool
        kMatrix,   // mat4, 16 floats in column order
        kTexture,  // sampler2D, on a texture unit of its own (1 to 7)
    };
    struct Value {
        std::string name;
        Kind kind = kFloats;
        unsigned int count = 0;
        float floats[16] = {};
        int integer = 0;
        WKTexture2D* texture = nullptr;
        bool operator==(const Value& other) const;
        bool operator!=(const Value& other) const { return !(*this == other); }
    };

    WKUniformValues() = default;
    WKUniformValues(const WKUniformValues& other);
    WKUniformValues& operator=(const WKUniformValues& other);
    ~WKUniformValues();

    // Each returns whether the stored value changed.
    bool set(const char* name, float x);
    bool set(const char* name, float x, float y);
    bool set(const char* name, float x, float y, float z);
    bool set(const char* name, float x, float y, float z, float w);
    bool set(const char* name, int value);
    bool set(const char* name, const wmMat4& matrix);
    // A null texture takes the name's value away.
    bool set(const char* name, WKTexture2D* texture);
    // True when the name had a value.
    bool remove(const char* name);
    void clear();

    const Value* find(const std::string& name) const;
    const std::vector<Value>& values() const { return m_values; }
    bool empty() const { return m_values.empty(); }

    bool operator==(const WKUniformValues& other) const { return m_values == other.m_values; }
    bool operator!=(const WKUniformValues& other) const { return !(*this == other); }

    // The values of the node being drawn (null for none); the node's visit
    // sets it around its draw, so that whatever the draw uses (a sprite run,
    // a program's setUniformsForBuiltins) finds them.
    static const WKUniformValues* drawing() { return s_drawing; }
    static void setDrawing(const WKUniformValues* values) { s_drawing = values; }

    // Whether two sets hold the same values; null holds none.
    static bool same(const WKUniformValues* a, const WKUniformValues* b) {
        if (a == b) {
            return true;
        }
        if (!a || !b) {
            return (a ? a : b)->empty();
        }
        return *a == *b;
    }

private:
    bool store(Value&& value);
    void retainAll();
    void releaseAll();

    std::vector<Value> m_values;
    static const WKUniformValues* s_drawing;
};

}  // namespace wick
