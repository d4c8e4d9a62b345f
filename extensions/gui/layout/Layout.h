#pragma once

#include <string>

#include "engine/base/WKAffineTransform.h"
#include "engine/base/WKGeometry.h"
#include "engine/base/wkTypes.h"
#include "extensions/gui/base/Widget.h"

namespace wick {

class WKDrawNode;
class WKLayerColor;
class WKLayerGradient;

namespace ui {

// How a layout arranges its widget children.
enum LayoutMode {
    kLayoutAbsolute = 0,          // children keep their own positions
    kLayoutLinearVertical = 1,    // stacked downwards from the top edge
    kLayoutLinearHorizontal = 2,  // in a row from the left edge
    kLayoutRelative = 3,          // against the layout or a named sibling
};

// The colour fill behind a layout's children.
enum LayoutBackgroundMode {
    kLayoutColorNone = 0,
    kLayoutColorSolid = 1,
    kLayoutColorGradient = 2,
};

// How a clipping layout cuts its children to its rectangle.
enum LayoutClippingMode {
    kLayoutClippingStencil = 0,
    kLayoutClippingScissor = 1,
};

// The container widget.
//
// A layout keeps its node content size equal to its size, so its node-space
// origin is its lower left corner; it is anchored there unless told
// otherwise. Behind its children it draws a colour fill (z -2: none, solid
// or gradient) and a background image (z -1: a sprite, or a nine-slice
// sprite stretched to the layout). Values set while the matching fill or
// image does not exist are kept for when it is made. The widget colour and
// opacity do not reach the background, which has its own.
//
// Children are arranged by the layout mode (the layout pass, LayoutPass):
// each child the layout takes in gets the layout parameter its mode needs,
// unless it has one; the placement runs at the first draw after something
// marked the layout dirty (entering, a size change, adding or removing a
// child, a mode change), never at every frame.
//
// Clipping cuts the children (and the background) to the layout's
// rectangle, through one stencil bit per nesting level or through the
// scissor box. A stencil layout whose rectangle is upright on screen (not
// turned or skewed by it or its parents) clips by the scissor instead, to
// the same pixels, so a view needs no stencil buffer for it; a turned or
// skewed one in a view without stencil bits clips to its bounding box on
// screen, after one log line per run saying how to ask for a stencil. With
// n stencil bits at most n turned stencil layouts nest; deeper ones draw
// unclipped after one log line per run. A scissor layout saves
// the scissor box and test it found and gives both back after its children,
// and recomputes its cached rectangle whenever its place in the world
// changed. The clipping state of the stencil is program-wide and assumes
// one drawing thread.
class Layout : public Widget {
public:
    Layout();
    ~Layout() override;

    // Autoreleased; null when init fails.
    static Layout* create();
    // The object factory's maker for "Layout".
    static WKObject* createInstance();

    // The widget's init, then ignore size off, size (0, 0), anchor (0, 0).
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void visit() override;
    // The widget's sort, then the layout pass when the layout is dirty.
    void sortAllChildren() override;

    // Each takes widgets only (see Widget) and marks the layout dirty.
    using WKNode::addChild;
    void addChild(WKNode* child) override;
    void addChildWithZ(WKNode* child, int zOrder) override;
    void addChildWithZTag(WKNode* child, int zOrder, int tag) override;
    void removeChild(WKNode* child) override;
    void removeChildWithCleanup(WKNode* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // The rectangle (0, 0, width, height) in node space, edges included.
    bool hitTest(const WKPoint& point) override;
    std::string getDescription() const override;
    void onSizeChanged() override;

    // Arrangement.
    virtual void setLayoutType(int mode);
    virtual int getLayoutType();
    // Places the widget children when the layout is dirty; clears the flag.
    virtual void doLayout();
    // Gives the child the parameter the current mode needs, when it has none.
    void supplyLayoutParameterToChild(Widget* child);
    bool isLayoutDirty() const { return m_doLayoutDirty; }

    // Background image.
    void setBackGroundImage(const char* fileName, int texType = kWidgetTextureImageFile);
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return m_backGroundScale9Enabled; }
    void setBackGroundImageCapInsets(const WKRect& capInsets);
    const WKRect& getBackGroundImageCapInsets() const { return m_backGroundImageCapInsets; }
    void setBackGroundImageColor(const wkColor3B& color);
    void setBackGroundImageOpacity(uint8_t opacity);
    const char* getBackGroundImageFile() const { return m_backGroundImageFileName.c_str(); }
    int getBackGroundImageTextureType() const { return m_bgImageTexType; }
    WKNode* getBackGroundImageRenderer() const { return m_pBackGroundImage; }

    // Background colour fill.
    void setBackGroundColorType(int mode);
    int getBackGroundColorType() const { return m_colorType; }
    void setBackGroundColor(const wkColor3B& color);
    void setBackGroundGradientColors(const wkColor3B& startColor, const wkColor3B& endColor);
    void setBackGroundColorOpacity(uint8_t opacity);
    void setBackGroundColorVector(const WKPoint& vector);
    WKLayerColor* getColorLayer() const { return m_pColorRender; }
    WKLayerGradient* getGradientLayer() const { return m_pGradientRender; }

    // Clipping.
    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled();
    // Switching the mode of a clipping layout drops or builds its stencil shape.
    void setClippingType(int mode);
    int getClippingType() const { return m_clippingType; }
    // The stencil shape: the rectangle of the given size (the layout's).
    void setStencilClippingSize(const WKSize& size);
    // The scissor rectangle in world points, cut to the clipping layouts above.
    const WKRect& getClippingRect();
    // The nearest clipping layout above, as the last rectangle computation
    // found it (not retained; read it only right after getClippingRect).
    Layout* getClippingParent() const { return m_pClippingParent; }

    // Cloning.
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

protected:
    void addBackGroundImage();
    void updateBackGroundImageColor();
    void updateBackGroundImageOpacity();
    void updateBackGroundImageRGBA();
    // Loads the stored image into the renderer and centres it.
    void loadBackGroundImage();
    void stencilClippingVisit();
    // The pixels (x, y, width, height in the framebuffer) of the layout's
    // rectangle, or of its bounding box when it is not upright on screen;
    // true when it is upright.
    bool screenBox(int box[4]);
    // Draws the children clipped to the box by the scissor (inside any box
    // in force), giving the scissor state back after.
    void boxClippingVisit(const int box[4]);
    void scissorClippingVisit();

    bool m_clippingEnabled;
    bool m_backGroundScale9Enabled;
    WKNode* m_pBackGroundImage;
    std::string m_backGroundImageFileName;
    WKRect m_backGroundImageCapInsets;
    int m_colorType;
    int m_bgImageTexType;
    WKLayerColor* m_pColorRender;
    WKLayerGradient* m_pGradientRender;
    wkColor3B m_cColor;
    wkColor3B m_gStartColor;
    wkColor3B m_gEndColor;
    WKPoint m_alongVector;
    uint8_t m_cOpacity;
    int m_layoutType;
    int m_clippingType;
    WKDrawNode* m_pClippingStencil;
    bool m_handleScissor;
    WKRect m_clippingRect;
    // The node-to-world transform the cached rectangle was computed with.
    WKAffineTransform m_clippingRectTransform;
    Layout* m_pClippingParent;
    bool m_doLayoutDirty;
    bool m_clippingRectDirty;
    wkColor3B m_backGroundImageColor;
    uint8_t m_backGroundImageOpacity;
};

}  // namespace ui
}  // namespace wick
