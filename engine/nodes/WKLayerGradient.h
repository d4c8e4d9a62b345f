#pragma once

#include "engine/nodes/WKLayerColor.h"

namespace wick {

// A colour layer whose rectangle shades linearly from a start colour and
// opacity to an end colour and opacity along a direction vector. The start
// colour is the layer's own colour; the end colour does not take part in
// the cascade, while the start colour and both opacities follow the layer's
// displayed values. The start colour sits at the side the vector points
// away from: with the default (0, -1) the top edge has it.
//
// With compressed interpolation (the default of the initialisers) the corner
// farthest back gets exactly the start colour and the one farthest ahead
// exactly the end colour, for every direction; without it only diagonal
// directions reach them.
class WKLayerGradient : public WKLayerColor {
public:
    WKLayerGradient();
    ~WKLayerGradient() override;

    // Opaque black to opaque black. Autoreleased; NULL when init fails.
    static WKLayerGradient* create();
    // Vector (0, -1). Autoreleased; NULL when init fails.
    static WKLayerGradient* create(const wkColor4B& start, const wkColor4B& end);
    // Autoreleased; NULL when init fails.
    static WKLayerGradient* create(const wkColor4B& start, const wkColor4B& end, const WKPoint& v);

    bool init() override;
    virtual bool initWithColors(const wkColor4B& start, const wkColor4B& end);
    virtual bool initWithColorsVector(const wkColor4B& start, const wkColor4B& end, const WKPoint& v);

    // Each setter recomputes the corner colours.
    virtual const wkColor3B& getStartColor();
    virtual void setStartColor(const wkColor3B& color);
    virtual const wkColor3B& getEndColor();
    virtual void setEndColor(const wkColor3B& color);
    virtual uint8_t getStartOpacity();
    virtual void setStartOpacity(uint8_t opacity);
    virtual uint8_t getEndOpacity();
    virtual void setEndOpacity(uint8_t opacity);
    virtual const WKPoint& getVector();
    virtual void setVector(const WKPoint& v);
    virtual void setCompressedInterpolation(bool bCompressedInterpolation);
    virtual bool isCompressedInterpolation();

protected:
    void updateColor() override;

    wkColor3B m_endColor;
    uint8_t m_cStartOpacity;
    uint8_t m_cEndOpacity;
    WKPoint m_AlongVector;
    bool m_bCompressedInterpolation;
};

}  // namespace wick
