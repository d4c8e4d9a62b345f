#pragma once

#include <cstdint>

namespace wick {

// Plain value types shared by drawing code: colours, vertex records and the
// blend function. No GL header is needed to use them; the blend factors are
// GL enum values stored as unsigned integers.

// Colour of three 8-bit channels; 255 is full intensity.
struct wkColor3B {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

inline wkColor3B wkc3(uint8_t r, uint8_t g, uint8_t b) { return wkColor3B{r, g, b}; }

inline bool wkc3BEqual(const wkColor3B& c1, const wkColor3B& c2) {
    return c1.r == c2.r && c1.g == c2.g && c1.b == c2.b;
}

inline constexpr wkColor3B wkWHITE = {255, 255, 255};
inline constexpr wkColor3B wkYELLOW = {255, 255, 0};
inline constexpr wkColor3B wkBLUE = {0, 0, 255};
inline constexpr wkColor3B wkGREEN = {0, 255, 0};
inline constexpr wkColor3B wkRED = {255, 0, 0};
inline constexpr wkColor3B wkMAGENTA = {255, 0, 255};
inline constexpr wkColor3B wkBLACK = {0, 0, 0};
inline constexpr wkColor3B wkORANGE = {255, 127, 0};
inline constexpr wkColor3B wkGRAY = {166, 166, 166};

// Colour of four 8-bit channels (red, green, blue, alpha).
struct wkColor4B {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};

inline wkColor4B wkc4(uint8_t r, uint8_t g, uint8_t b, uint8_t o) { return wkColor4B{r, g, b, o}; }

// Colour of four floats, each channel 0 to 1.
struct wkColor4F {
    float r;
    float g;
    float b;
    float a;
};

inline wkColor4F wkc4f(float r, float g, float b, float a) { return wkColor4F{r, g, b, a}; }

inline wkColor4F wkc4FFromc3B(const wkColor3B& c) {
    return wkColor4F{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

inline wkColor4F wkc4FFromc4B(const wkColor4B& c) {
    return wkColor4F{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Each float channel times 255, truncated to a byte.
inline wkColor4B wkc4BFromc4F(const wkColor4F& c) {
    return wkColor4B{static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                     static_cast<uint8_t>(c.b * 255), static_cast<uint8_t>(c.a * 255)};
}

inline bool wkc4FEqual(const wkColor4F& a, const wkColor4F& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct wkVertex2F {
    float x;
    float y;
};

struct wkVertex3F {
    float x;
    float y;
    float z;
};

struct wkTex2F {
    float u;
    float v;
};

// Draw-node vertex: position, colour, texture coordinates (20 bytes).
struct wkV2F_C4B_T2F {
    wkVertex2F vertices;
    wkColor4B colors;
    wkTex2F texCoords;
};

struct wkV2F_C4B_T2F_Triangle {
    wkV2F_C4B_T2F a;
    wkV2F_C4B_T2F b;
    wkV2F_C4B_T2F c;
};

// Sprite, atlas, label and particle vertex (24 bytes).
struct wkV3F_C4B_T2F {
    wkVertex3F vertices;
    wkColor4B colors;
    wkTex2F texCoords;
};

// Four corners in the order top-left, bottom-left, top-right, bottom-right (96 bytes).
struct wkV3F_C4B_T2F_Quad {
    wkV3F_C4B_T2F tl;
    wkV3F_C4B_T2F bl;
    wkV3F_C4B_T2F tr;
    wkV3F_C4B_T2F br;
};

static_assert(sizeof(wkV2F_C4B_T2F) == 20, "draw-node vertex layout");
static_assert(sizeof(wkV3F_C4B_T2F) == 24, "quad vertex layout");
static_assert(sizeof(wkV3F_C4B_T2F_Quad) == 96, "quad layout");

// Source and destination GL blend factors.
struct _wkBlendFunc {
    uint32_t src;
    uint32_t dst;
};
typedef _wkBlendFunc wkBlendFunc;

// GL_ONE, GL_ONE_MINUS_SRC_ALPHA: for premultiplied colours.
inline constexpr wkBlendFunc kWKBlendFuncPremultiplied = {1, 771};
// GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA: for straight alpha.
inline constexpr wkBlendFunc kWKBlendFuncStraightAlpha = {770, 771};

}  // namespace wick
