#pragma once

#include "engine/base/wkTypes.h"
#include "engine/nodes/WKBlendProtocol.h"
#include "engine/nodes/WKLayerRGBA.h"

namespace wick {

// A layer that draws a solid rectangle of its content size in its displayed
// colour and opacity: one triangle strip of four corners with per-corner
// colours, through the built-in position-and-colour program, blended with
// (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) unless told otherwise.
//
// The corner colours are recomputed by updateColor, which the colour and
// opacity setters call; a displayed value pushed down by a cascading parent
// shows at the layer's next own colour or opacity change.
class WKLayerColor : public WKLayerRGBA, public WKBlendProtocol {
public:
    WKLayerColor();
    ~WKLayerColor() override;

    // Transparent black, window-sized. Autoreleased; NULL when init fails.
    static WKLayerColor* create();
    // Window-sized. Autoreleased; NULL when init fails.
    static WKLayerColor* createWithColor(const wkColor4B& color);
    // Autoreleased; NULL when init fails.
    static WKLayerColor* createWithColorSize(const wkColor4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColorSize(const wkColor4B& color, float width, float height);
    virtual bool initWithColor(const wkColor4B& color);

    wkBlendFunc getBlendFunc() override;
    void setBlendFunc(wkBlendFunc blendFunc) override;

    void setContentSize(const WKSize& size) override;
    void draw() override;
    void setOpacity(uint8_t opacity) override;
    void setColor(const wkColor3B& color) override;

    // The four corner positions (0,0), (w,0), (0,h), (w,h) and their colours.
    const wkVertex2F* getSquareVertices() const { return m_pSquareVertices; }
    const wkColor4F* getSquareColors() const { return m_pSquareColors; }

protected:
    virtual void updateColor();

    wkVertex2F m_pSquareVertices[4];
    wkColor4F m_pSquareColors[4];
    wkBlendFunc m_tBlendFunc;
};

}  // namespace wick
