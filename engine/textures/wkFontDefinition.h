#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"

namespace wick {

// Shadow under rendered text; offset and blur in pixels.
struct _wkFontShadow {
    bool m_shadowEnabled = false;
    WKSize m_shadowOffset;
    float m_shadowBlur = 0.0f;
    float m_shadowOpacity = 0.0f;
};

// Outline around rendered text; size in pixels.
struct _wkFontStroke {
    bool m_strokeEnabled = false;
    wkColor3B m_strokeColor = {0, 0, 0};
    float m_strokeSize = 0.0f;
};

// Everything the text renderer needs to turn a string into a texture, in
// pixels. Alignments use the label codes: horizontal 0 left, 1 centre,
// 2 right; vertical 0 top, 1 centre, 2 bottom. Dimensions of (0, 0) fit the
// box to the text.
struct _wkFontDefinition {
    std::string m_fontName;
    int m_fontSize = 0;
    int m_alignment = 1;
    int m_vertAlignment = 0;
    WKSize m_dimensions;
    wkColor3B m_fontFillColor = {255, 255, 255};
    _wkFontShadow m_shadow;
    _wkFontStroke m_stroke;
};
typedef _wkFontDefinition wkFontDefinition;

}  // namespace wick
