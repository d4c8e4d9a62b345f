#pragma once

#include "engine/base/wkTypes.h"
#include "engine/nodes/WKNodeRGBA.h"
#include "engine/sprites/WKTextureProtocol.h"

namespace wick {

class WKTexture2D;
class WKTextureAtlas;

// A node that draws a row of equally sized cells cut from one texture laid
// out as a grid, through a texture atlas of its own. What the quads hold is
// decided by a subclass in updateAtlasValues; the node draws the first
// getQuadsToDraw() of them as its atlas draws (in pieces of wkQuadsPerDraw()).
//
// The node's colour and opacity are not written into the vertices: they go
// to the shader as one uniform colour, so tinting or fading the whole node
// touches no vertex. With a premultiplied texture (opacity modifies RGB) the
// colour stored on the node is premultiplied by the displayed opacity, while
// getColor still answers the colour as it was set.
class WKAtlasNode : public WKNodeRGBA, public WKTextureProtocol {
public:
    WKAtlasNode();
    ~WKAtlasNode() override;

    // Cells of itemWidth x itemHeight points (texture pixels when the content
    // scale factor is ignored), room for itemsToRender quads, all of which are
    // drawn. False (logged) for a null texture or when the atlas cannot be
    // made; the node then draws nothing.
    bool initWithTexture(WKTexture2D* texture, unsigned int itemWidth, unsigned int itemHeight,
                         unsigned int itemsToRender);

    // How many whole cells fit across and down the texture.
    void calculateMaxItems();
    // Read by calculateMaxItems and by the subclass's quad update: set it
    // before init.
    void setIgnoreContentScaleFactor(bool bIgnoreContentScaleFactor);
    bool isIgnoreContentScaleFactor() const { return m_bIgnoreContentScaleFactor; }

    virtual WKTextureAtlas* getTextureAtlas();
    // Retains the new atlas, releases the old one.
    virtual void setTextureAtlas(WKTextureAtlas* textureAtlas);
    wkBlendFunc getBlendFunc() override;
    void setBlendFunc(wkBlendFunc blendFunc) override;
    virtual unsigned int getQuadsToDraw();
    virtual void setQuadsToDraw(unsigned int uQuadsToDraw);
    // Rebuilds the quads; nothing here.
    virtual void updateAtlasValues();
    // The atlas's texture.
    WKTexture2D* getTexture() override;
    // A texture without premultiplied alpha switches the blend function to
    // straight alpha; opacity modifies RGB follows the texture's flag.
    void setTexture(WKTexture2D* texture) override;

    void draw() override;

    void setOpacity(uint8_t opacity) override;
    // A fade cascading from the parent re-premultiplies the colour as well.
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    // The colour as set when opacity modifies RGB, else the node's own.
    const wkColor3B& getColor() override;
    void setColor(const wkColor3B& color) override;
    // Keeps the visible colour: the colour read before the switch is set
    // again after it.
    void setOpacityModifyRGB(bool bValue) override;
    bool isOpacityModifyRGB() override;

    unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }
    unsigned int getItemWidth() const { return m_uItemWidth; }
    unsigned int getItemHeight() const { return m_uItemHeight; }

protected:
    unsigned int m_uItemsPerRow;
    unsigned int m_uItemsPerColumn;
    unsigned int m_uItemWidth;
    unsigned int m_uItemHeight;
    wkColor3B m_tColorUnmodified;
    WKTextureAtlas* m_pTextureAtlas;
    bool m_bIsOpacityModifyRGB;
    wkBlendFunc m_tBlendFunc;
    unsigned int m_uQuadsToDraw;
    int m_nUniformColor;
    bool m_bIgnoreContentScaleFactor;
};

}  // namespace wick
