/*
 * Draws a widget container with an optional background colour and image, arranges its widget
 * children and can clip them to its rectangle. Changes to children, size or layout type only mark
 * the arrangement dirty; sortAllChildren later runs one LayoutPass for them all. Background nodes
 * are added through WKNode directly, bypassing the widget child handling, at negative z orders.
 * With clipping on, visit uses either a scissor box worked out from world transforms or the
 * stencil path, which turns to a pixel scissor for boxes upright on screen. Nested stencil layouts
 * share a layer counter, and each clipping path restores the GL state it changed.
 */
#include "extensions/gui/layout/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/nodes/WKLayerColor.h"
#include "engine/nodes/WKLayerGradient.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKGL.h"
#include "engine/render/WKDrawNode.h"
#include "engine/render/wkDrawingPrimitives.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/sprites/WKSprite.h"
#include "engine/wickmath/wickmath.h"
#include "extensions/gui/base/LinearLayoutParameter.h"
#include "extensions/gui/base/RelativeLayoutParameter.h"
#include "extensions/gui/layout/LayoutPass.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"

namespace wick {
namespace ui {

namespace {

// Program-wide stencil state: every stencil-clipping layout being drawn
// holds one bit, the innermost the highest. Drawing is single-threaded.
int s_stencilBits = -1;
// Index of the innermost stencil layer in use, -1 outside any. stencilClippingVisit raises it
// before drawing and lowers it afterwards, so the two steps must stay paired on that path.
int s_currentStencilLayer = -1;
bool s_nestingWarningPending = true;
bool s_noStencilWarningPending = true;

// How far (in pixels) a corner may stray from a straight edge for a box to
// count as axis-aligned on screen: float rounding, not a turn.
const float kAlignedSlack = 1.0f / 256.0f;

// Pixels whose centres lie in [low, high), as the rasteriser fills a
// polygon edged there: a box clipped by the scissor so covers the pixels the
// stencil shape would.
void pixelSpan(float low, float high, int* first, int* count) {
    // Pixel n has its centre at n + 0.5 and is inside when low <= n + 0.5 < high. With low 10.3
    // and high 20.7, begin is ceil(9.8) = 10 and end is ceil(20.2) = 21, so 11 pixels are covered,
    // 10 to 20. Boxes that share an edge neither overlap nor leave a gap there.
    const float begin = std::ceil(low - 0.5f);
    const float end = std::ceil(high - 0.5f);
    *first = static_cast<int>(begin);
    *count = static_cast<int>(std::max(end - begin, 0.0f));
}

// Half the width of the anti-aliasing strip WKDrawNode draws along the
// outline of a filled polygon without border.
const float kDrawNodeFringe = 0.5f;

// Compares exactly, without a tolerance: the smallest move counts as a change, which costs only a
// new computation of the clipping rectangle.
bool sameTransform(const WKAffineTransform& a, const WKAffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

// The scissor box from design points: through the director's view, which
// maps points to frame-buffer pixels; without a view, one point per pixel.
void setScissorInPoints(const WKRect& rect) {
    WKEGLViewProtocol* view = WKDirector::sharedDirector()->getOpenGLView();
    if (view) {
        view->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    } else {
        wkGLScissor(static_cast<GLint>(rect.origin.x), static_cast<GLint>(rect.origin.y),
                    static_cast<GLsizei>(rect.size.width), static_cast<GLsizei>(rect.size.height));
    }
}

}  // namespace

// Stencil is the clipping type from the start, but clipping itself is off, so the stencil node
// stays null until setClippingEnabled makes it. Both dirty flags start true, so the first doLayout
// and the first getClippingRect do their work instead of relying on unset results.
Layout::Layout()
    : m_clippingEnabled(false),
      m_backGroundScale9Enabled(false),
      m_pBackGroundImage(nullptr),
      m_colorType(kLayoutColorNone),
      m_bgImageTexType(kWidgetTextureImageFile),
      m_pColorRender(nullptr),
      m_pGradientRender(nullptr),
      m_cColor(wkWHITE),
      m_gStartColor(wkWHITE),
      m_gEndColor(wkWHITE),
      m_alongVector(0.0f, -1.0f),
      m_cOpacity(255),
      m_layoutType(kLayoutAbsolute),
      m_clippingType(kLayoutClippingStencil),
      m_pClippingStencil(nullptr),
      m_handleScissor(false),
      m_clippingRectTransform(WKAffineTransformIdentity),
      m_pClippingParent(nullptr),
      m_doLayoutDirty(true),
      m_clippingRectDirty(true),
      m_backGroundImageColor(wkWHITE),
      m_backGroundImageOpacity(255) {
    m_widgetType = kWidgetKindContainer;
}

// The stencil node is the one node this class retains for itself. The background nodes are plain
// pointers to children held by the node tree, so they must not be released here.
Layout::~Layout() { WK_SAFE_RELEASE_NULL(m_pClippingStencil); }

Layout* Layout::create() {
    Layout* layout = new Layout();
    if (layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

WKObject* Layout::createInstance() { return Layout::create(); }

bool Layout::init() {
    if (!Widget::init()) {
        return false;
    }
    // The layout keeps the size it is given instead of adapting to content. With the anchor at
    // zero, its position is that of its lower left corner.
    ignoreContentAdaptWithSize(false);
    setSize(WKSizeZero);
    setAnchorPoint(WKPointZero);
    return true;
}

void Layout::onEnter() {
    Widget::onEnter();
    // The stencil node is not in the child list, so the base class does not reach it; its enter
    // and exit calls have to be passed on by hand here and in onExit.
    if (m_pClippingStencil) {
        m_pClippingStencil->onEnter();
    }
    // The layout may have come back under another parent, so neither the old arrangement nor the
    // old clipping rectangle is relied on.
    m_doLayoutDirty = true;
    m_clippingRectDirty = true;
}

void Layout::onExit() {
    Widget::onExit();
    if (m_pClippingStencil) {
        m_pClippingStencil->onExit();
    }
}

std::string Layout::getDescription() const { return "Layout"; }

// Tests in node space, so position, scale and rotation are already undone and the anchor point
// plays no part. The edges count as inside: a layout 100 wide accepts x = 0 and x = 100.
bool Layout::hitTest(const WKPoint& point) {
    const WKPoint local = convertToNodeSpace(point);
    return local.x >= 0.0f && local.x <= m_size.width && local.y >= 0.0f && local.y <= m_size.height;
}

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    // The node's content size is kept equal to the widget's size; getClippingRect and the stencil
    // shape rely on that to start at the node-space origin.
    WKNode::setContentSize(m_size);
    setStencilClippingSize(m_size);
    m_doLayoutDirty = true;
    m_clippingRectDirty = true;
    if (m_pBackGroundImage) {
        m_pBackGroundImage->setPosition(WKPoint(m_size.width / 2.0f, m_size.height / 2.0f));
        // Only a nine-slice image is stretched to the new size. A plain sprite keeps its own size
        // and is just centred again.
        if (m_backGroundScale9Enabled) {
            if (extension::WKScale9Sprite* nine = dynamic_cast<extension::WKScale9Sprite*>(m_pBackGroundImage)) {
                nine->setPreferredSize(m_size);
            }
        }
    }
    if (m_pColorRender) {
        m_pColorRender->setContentSize(m_size);
    }
    if (m_pGradientRender) {
        m_pGradientRender->setContentSize(m_size);
    }
}

// ---- widget children ----

void Layout::addChild(WKNode* child) {
    if (child == nullptr) {
        Widget::addChild(child);
        return;
    }
    // The shorter forms of add lead to addChildWithZTag with the child's own z order and tag, so
    // the layout parameter is supplied and the dirty flag set in one place.
    addChildWithZTag(child, child->getZOrder(), child->getTag());
}

void Layout::addChildWithZ(WKNode* child, int zOrder) {
    if (child == nullptr) {
        Widget::addChildWithZ(child, zOrder);
        return;
    }
    addChildWithZTag(child, zOrder, child->getTag());
}

void Layout::addChildWithZTag(WKNode* child, int zOrder, int tag) {
    // A plain node is refused by the widget's add; it must not get a parameter.
    if (Widget* widget = dynamic_cast<Widget*>(child)) {
        supplyLayoutParameterToChild(widget);
    }
    Widget::addChildWithZTag(child, zOrder, tag);
    m_doLayoutDirty = true;
}

void Layout::removeChild(WKNode* child) {
    // The removals below share this pattern: the base class does the work, and the flag makes the
    // next doLayout place the remaining children again.
    Widget::removeChild(child);
    m_doLayoutDirty = true;
}

void Layout::removeChildWithCleanup(WKNode* child, bool cleanup) {
    Widget::removeChildWithCleanup(child, cleanup);
    m_doLayoutDirty = true;
}

void Layout::removeAllChildren() {
    Widget::removeAllChildren();
    m_doLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    m_doLayoutDirty = true;
}

void Layout::supplyLayoutParameterToChild(Widget* child) {
    if (child == nullptr) {
        return;
    }
    // Only the linear and relative types need a parameter on the child. For other types the child
    // is left as it is, including any parameter it got under an earlier type.
    switch (m_layoutType) {
        case kLayoutLinearVertical:
        case kLayoutLinearHorizontal:
            // The cast gives null both for a missing parameter and for one of another class, so
            // either is replaced by a default one. A parameter of the right class keeps its
            // settings.
            if (dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(kLayoutParameterLinear)) == nullptr) {
                child->setLayoutParameter(LinearLayoutParameter::create());
            }
            break;
        case kLayoutRelative:
            if (dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(kLayoutParameterRelative)) ==
                nullptr) {
                child->setLayoutParameter(RelativeLayoutParameter::create());
            }
            break;
        default:
            break;
    }
}

// ---- arrangement ----

void Layout::setLayoutType(int mode) {
    // The new type is stored before the loop because supplyLayoutParameterToChild reads
    // m_layoutType to choose the parameter.
    m_layoutType = mode;
    WKObject* object = nullptr;
    // The static cast relies on this array holding widgets only; the background nodes do not enter
    // it, being added through WKNode.
    WK_ARRAY_FOREACH(m_pWidgetChildren, object) { supplyLayoutParameterToChild(static_cast<Widget*>(object)); }
    m_doLayoutDirty = true;
}

int Layout::getLayoutType() { return m_layoutType; }

void Layout::doLayout() {
    if (!m_doLayoutDirty) {
        return;
    }
    // The flag is cleared after the pass, not before, so anything that marks this layout dirty
    // while its children are being placed does not cause another pass.
    LayoutPass::place(this);
    m_doLayoutDirty = false;
}

// The point where pending arrangement happens: the base class sorts first, then doLayout runs if
// something was marked dirty. Ten children added in a row therefore cost one pass, not ten.
void Layout::sortAllChildren() {
    Widget::sortAllChildren();
    doLayout();
}

// ---- background image ----

void Layout::addBackGroundImage() {
    if (m_backGroundScale9Enabled) {
        extension::WKScale9Sprite* nine = extension::WKScale9Sprite::create();
        // Z order -1 puts the image above the colour layer, which is at -2, and below children at
        // 0 or higher. The call is qualified so that Layout's own override, with its parameter and
        // dirty flag, is not entered.
        WKNode::addChildWithZTag(nine, -1, -1);
        nine->setPreferredSize(m_size);
        m_pBackGroundImage = nine;
    } else {
        m_pBackGroundImage = WKSprite::create();
        WKNode::addChildWithZTag(m_pBackGroundImage, -1, -1);
    }
    m_pBackGroundImage->setPosition(WKPoint(m_size.width / 2.0f, m_size.height / 2.0f));
}

// A null or empty name is ignored and leaves the current image as it was; it does not remove it.
// The name and type are stored so that setBackGroundImageScale9Enabled and cloning can load the
// same image again.
void Layout::setBackGroundImage(const char* fileName, int texType) {
    if (fileName == nullptr || fileName[0] == '\0') {
        return;
    }
    if (m_pBackGroundImage == nullptr) {
        addBackGroundImage();
    }
    m_backGroundImageFileName = fileName;
    m_bgImageTexType = texType;
    loadBackGroundImage();
}

// Initialises the existing background node again with the stored file, rather than making a new
// one. A texture type other than the two handled loads nothing.
void Layout::loadBackGroundImage() {
    const char* file = m_backGroundImageFileName.c_str();
    if (m_backGroundScale9Enabled) {
        // The static casts here and below are valid only while m_backGroundScale9Enabled matches
        // the kind of node in m_pBackGroundImage. setBackGroundImageScale9Enabled keeps that rule
        // by replacing the node whenever the flag changes.
        extension::WKScale9Sprite* nine = static_cast<extension::WKScale9Sprite*>(m_pBackGroundImage);
        switch (m_bgImageTexType) {
            case kWidgetTextureImageFile:
                nine->initWithFile(file);
                break;
            case kWidgetTextureSpriteFrame:
                nine->initWithSpriteFrameName(file);
                break;
            default:
                break;
        }
        // Applied after the image is loaded, so that the nine-slice covers the layout whatever the
        // image's own size.
        nine->setPreferredSize(m_size);
    } else {
        WKSprite* sprite = static_cast<WKSprite*>(m_pBackGroundImage);
        switch (m_bgImageTexType) {
            case kWidgetTextureImageFile:
                sprite->initWithFile(file);
                break;
            case kWidgetTextureSpriteFrame:
                sprite->initWithSpriteFrameName(file);
                break;
            default:
                break;
        }
    }
    m_pBackGroundImage->setPosition(WKPoint(m_size.width / 2.0f, m_size.height / 2.0f));
    // The colour and opacity are kept in this class and put on the node again after each load, so
    // they can be set before there is an image.
    updateBackGroundImageRGBA();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (m_backGroundScale9Enabled == enabled) {
        return;
    }
    // The old node is of the wrong class for the new mode, so it goes before the flag changes, and
    // a new one of the other class takes its place.
    if (m_pBackGroundImage) {
        WKNode::removeChildWithCleanup(m_pBackGroundImage, true);
        m_pBackGroundImage = nullptr;
    }
    m_backGroundScale9Enabled = enabled;
    if (m_backGroundScale9Enabled) {
        m_pBackGroundImage = extension::WKScale9Sprite::create();
    } else {
        m_pBackGroundImage = WKSprite::create();
    }
    WKNode::addChildWithZTag(m_pBackGroundImage, -1, -1);
    // Loads the remembered image into the new node. If no image was ever set, the call returns at
    // once and the node stays without one.
    setBackGroundImage(m_backGroundImageFileName.c_str(), m_bgImageTexType);
    // The insets are stored even while the plain sprite is in use, so they come into effect here
    // when nine-slice is turned on.
    setBackGroundImageCapInsets(m_backGroundImageCapInsets);
}

void Layout::setBackGroundImageCapInsets(const WKRect& capInsets) {
    m_backGroundImageCapInsets = capInsets;
    if (m_backGroundScale9Enabled && m_pBackGroundImage) {
        static_cast<extension::WKScale9Sprite*>(m_pBackGroundImage)->setCapInsets(capInsets);
    }
}

void Layout::setBackGroundImageColor(const wkColor3B& color) {
    m_backGroundImageColor = color;
    updateBackGroundImageColor();
}

void Layout::setBackGroundImageOpacity(uint8_t opacity) {
    m_backGroundImageOpacity = opacity;
    updateBackGroundImageOpacity();
}

void Layout::updateBackGroundImageColor() {
    // A dynamic cast of a null pointer gives null, so before there is an image this does nothing
    // and the stored value waits for loadBackGroundImage.
    if (WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(m_pBackGroundImage)) {
        rgba->setColor(m_backGroundImageColor);
    }
}

void Layout::updateBackGroundImageOpacity() {
    if (WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(m_pBackGroundImage)) {
        rgba->setOpacity(m_backGroundImageOpacity);
    }
}

void Layout::updateBackGroundImageRGBA() {
    updateBackGroundImageColor();
    updateBackGroundImageOpacity();
}

// ---- background colour ----

void Layout::setBackGroundColorType(int mode) {
    if (m_colorType == mode) {
        return;
    }
    // The first switch takes down the node of the old type and the second builds that of the new
    // one, so m_colorType must change between them. Going from solid to gradient removes
    // m_pColorRender and then creates m_pGradientRender; at most one of the two exists afterwards.
    switch (m_colorType) {
        case kLayoutColorNone:
            if (m_pColorRender) {
                WKNode::removeChildWithCleanup(m_pColorRender, true);
                m_pColorRender = nullptr;
            }
            if (m_pGradientRender) {
                WKNode::removeChildWithCleanup(m_pGradientRender, true);
                m_pGradientRender = nullptr;
            }
            break;
        case kLayoutColorSolid:
            if (m_pColorRender) {
                WKNode::removeChildWithCleanup(m_pColorRender, true);
                m_pColorRender = nullptr;
            }
            break;
        case kLayoutColorGradient:
            if (m_pGradientRender) {
                WKNode::removeChildWithCleanup(m_pGradientRender, true);
                m_pGradientRender = nullptr;
            }
            break;
        default:
            break;
    }
    m_colorType = mode;
    switch (m_colorType) {
        case kLayoutColorSolid:
            // A new node knows nothing of earlier settings, so size, opacity and colour are given
            // to it from the members. This is what lets the setters below be called before the
            // type is chosen.
            m_pColorRender = WKLayerColor::create();
            m_pColorRender->setContentSize(m_size);
            m_pColorRender->setOpacity(m_cOpacity);
            m_pColorRender->setColor(m_cColor);
            // Z order -2 keeps the colour behind the background image at -1.
            WKNode::addChildWithZTag(m_pColorRender, -2, -1);
            break;
        case kLayoutColorGradient:
            m_pGradientRender = WKLayerGradient::create();
            m_pGradientRender->setContentSize(m_size);
            m_pGradientRender->setOpacity(m_cOpacity);
            m_pGradientRender->setStartColor(m_gStartColor);
            m_pGradientRender->setEndColor(m_gEndColor);
            m_pGradientRender->setVector(m_alongVector);
            WKNode::addChildWithZTag(m_pGradientRender, -2, -1);
            break;
        default:
            break;
    }
}

void Layout::setBackGroundColor(const wkColor3B& color) {
    m_cColor = color;
    if (m_pColorRender) {
        m_pColorRender->setColor(color);
    }
}

void Layout::setBackGroundGradientColors(const wkColor3B& startColor, const wkColor3B& endColor) {
    m_gStartColor = startColor;
    if (m_pGradientRender) {
        m_pGradientRender->setStartColor(startColor);
    }
    m_gEndColor = endColor;
    if (m_pGradientRender) {
        m_pGradientRender->setEndColor(endColor);
    }
}

void Layout::setBackGroundColorOpacity(uint8_t opacity) {
    // One opacity serves both the solid and the gradient background, so it carries over when the
    // type changes.
    m_cOpacity = opacity;
    switch (m_colorType) {
        case kLayoutColorSolid:
            if (m_pColorRender) {
                m_pColorRender->setOpacity(opacity);
            }
            break;
        case kLayoutColorGradient:
            if (m_pGradientRender) {
                m_pGradientRender->setOpacity(opacity);
            }
            break;
        default:
            break;
    }
}

void Layout::setBackGroundColorVector(const WKPoint& vector) {
    m_alongVector = vector;
    if (m_pGradientRender) {
        m_pGradientRender->setVector(vector);
    }
}

// ---- clipping ----

void Layout::setClippingEnabled(bool enabled) {
    if (enabled == m_clippingEnabled) {
        return;
    }
    m_clippingEnabled = enabled;
    m_clippingRectDirty = true;
    // Scissor clipping needs no preparation: its rectangle is computed at drawing. The stencil
    // type goes on to make or drop its node.
    if (m_clippingType != kLayoutClippingStencil) {
        return;
    }
    if (enabled) {
        GLint bits = 0;
        // Needs a current GL context. Until a layout first turns stencil clipping on,
        // s_stencilBits is -1, which stencilClippingVisit treats as having no stencil.
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        s_stencilBits = bits;
        m_pClippingStencil = WKDrawNode::create();
        // A layout already on stage has had its onEnter, so a stencil node made now must be
        // entered here; the branch below exits it in the same way before letting it go.
        if (m_bRunning) {
            m_pClippingStencil->onEnter();
        }
        m_pClippingStencil->retain();
        // Gives the new node its shape. It has to follow the assignment of m_pClippingStencil,
        // since setStencilClippingSize returns at once while the pointer is null.
        setStencilClippingSize(m_size);
    } else if (m_pClippingStencil) {
        if (m_bRunning) {
            m_pClippingStencil->onExit();
        }
        m_pClippingStencil->release();
        m_pClippingStencil = nullptr;
    }
}

bool Layout::isClippingEnabled() { return m_clippingEnabled; }

void Layout::setClippingType(int mode) {
    if (mode == m_clippingType) {
        return;
    }
    const bool clipping = isClippingEnabled();
    // Clipping is turned off under the old type and on again under the new one, so the stencil
    // node is released or created as needed. Changing m_clippingType first would skip that work,
    // as setClippingEnabled looks at the type. With clipping off, both calls return at once.
    setClippingEnabled(false);
    m_clippingType = mode;
    setClippingEnabled(clipping);
}

void Layout::setStencilClippingSize(const WKSize& size) {
    if (!m_clippingEnabled || m_clippingType != kLayoutClippingStencil || m_pClippingStencil == nullptr) {
        return;
    }
    // The draw node edges a fill with an anti-aliasing strip half a point
    // wide on either side of the outline, and the stencil takes every
    // fragment the strip covers, whatever its coverage. Drawn that much
    // inside, the shape ends exactly at the layout's edges.
    const float insetX = std::min(kDrawNodeFringe, size.width / 2.0f);
    // A layout of 100 by 50 gets the outline (0.5, 0.5) to (99.5, 49.5). The limit of half the
    // size matters for tiny layouts: at a width of 0.4 the inset is 0.2, so the two sides meet in
    // the middle instead of crossing.
    const float insetY = std::min(kDrawNodeFringe, size.height / 2.0f);
    const WKPoint rect[4] = {WKPoint(insetX, insetY), WKPoint(size.width - insetX, insetY),
                             WKPoint(size.width - insetX, size.height - insetY),
                             WKPoint(insetX, size.height - insetY)};
    const wkColor4F green = {0.0f, 1.0f, 0.0f, 1.0f};
    m_pClippingStencil->clear();
    m_pClippingStencil->drawPolygon(rect, 4, green, 0.0f, green);
}

// Works out the rectangle in world points, cut to that of the nearest clipping ancestor layout. It
// also sets m_handleScissor and m_pClippingParent, so scissorClippingVisit must call it before
// reading the flag. The result refers to a member and changes with the next computation.
const WKRect& Layout::getClippingRect() {
    // Also recomputed when the layout moved in the world since the last
    // computation, so that a layout moved by an action clips at its new place.
    const WKAffineTransform toWorld = nodeToWorldTransform();
    if (!m_clippingRectDirty && sameTransform(toWorld, m_clippingRectTransform)) {
        return m_clippingRect;
    }
    m_handleScissor = true;
    const WKPoint worldOrigin = convertToWorldSpace(WKPointZero);
    // Only the a and d entries of the transform are used: a layout 100 wide under a total scale of
    // 2 gives 200.
    const float scissorWidth = m_size.width * toWorld.a;
    const float scissorHeight = m_size.height * toWorld.d;

    // Set afresh at every computation: a layout moved elsewhere, or whose
    // ancestor stopped clipping, no longer points at the old one.
    Layout* clippingParent = nullptr;
    // Climbs through parents for as long as they are layouts; a parent of another class ends the
    // search. The nearest clipping layout bounds the rectangle, while a scissor-clipping one at
    // any height reached clears m_handleScissor, because it has already switched the scissor test
    // on.
    for (Layout* parent = dynamic_cast<Layout*>(m_pParent); parent != nullptr;
         parent = dynamic_cast<Layout*>(parent->getParent())) {
        if (parent->isClippingEnabled()) {
            if (clippingParent == nullptr) {
                clippingParent = parent;
            }
            if (parent->m_clippingType == kLayoutClippingScissor) {
                m_handleScissor = false;
                break;
            }
        }
    }
    m_pClippingParent = clippingParent;

    // The node-space origin is the rectangle's lower left corner whatever
    // the anchor point (the content size equals the size), as for the hit
    // test and the stencil shape.
    if (clippingParent) {
        // Recursive: the parent's rectangle is already cut by its own clipping ancestors, so
        // cutting against it alone covers the whole chain.
        const WKRect parentRect = clippingParent->getClippingRect();
        float x = worldOrigin.x;
        float y = worldOrigin.y;
        float w = scissorWidth;
        float h = scissorHeight;
        // Negative when the layout starts left of the parent. With a parent from 0 to 100 and a
        // layout at -20 that is 50 wide, left is -20, so x becomes 0 and w becomes 30.
        const float left = worldOrigin.x - parentRect.origin.x;
        if (left < 0.0f) {
            x = parentRect.origin.x;
            w += left;
        }
        // Positive when the layout ends beyond the parent's right edge. At 80 with width 50 it
        // ends at 130, so right is 30 and w becomes 20. The vertical pair below works alike.
        const float right = (worldOrigin.x + scissorWidth) - (parentRect.origin.x + parentRect.size.width);
        if (right > 0.0f) {
            w -= right;
        }
        const float top = (worldOrigin.y + scissorHeight) - (parentRect.origin.y + parentRect.size.height);
        if (top > 0.0f) {
            h -= top;
        }
        const float bottom = worldOrigin.y - parentRect.origin.y;
        if (bottom < 0.0f) {
            y = parentRect.origin.y;
            h += bottom;
        }
        // A layout wholly outside its parent comes out with a negative size: at 150 with width 50,
        // against a parent ending at 100, w is 50 - 100 = -50. It is raised to 0, so nothing is
        // drawn.
        m_clippingRect = WKRect(x, y, std::max(w, 0.0f), std::max(h, 0.0f));
    } else {
        m_clippingRect = WKRect(worldOrigin.x, worldOrigin.y, scissorWidth, scissorHeight);
    }
    m_clippingRectTransform = toWorld;
    m_clippingRectDirty = false;
    return m_clippingRect;
}

void Layout::visit() {
    // A disabled layout is not drawn at all, and neither are its children.
    if (!m_enabled) {
        return;
    }
    if (!m_clippingEnabled) {
        WKNodeRGBA::visit();
        return;
    }
    switch (m_clippingType) {
        case kLayoutClippingStencil:
            stencilClippingVisit();
            break;
        case kLayoutClippingScissor:
            scissorClippingVisit();
            break;
        default:
            break;
    }
}

// Finds the layout's bounding box in frame-buffer pixels, as x, y, width and height, and tells
// whether the layout fills it exactly. The box is written even when the answer is false, because
// stencilClippingVisit falls back on it when there are no stencil bits.
bool Layout::screenBox(int box[4]) {
    // The corners through the matrices they are drawn with (the layout's own
    // transform included, and any camera or depth), then the viewport.
    wmGLPushMatrix();
    // Applied inside a push and pop, so the matrix is only read here; the later visit applies the
    // same transform itself.
    transform();
    wmMat4 modelView;
    wmMat4 projection;
    wmGLGetMatrix(WM_GL_MODELVIEW, &modelView);
    wmGLGetMatrix(WM_GL_PROJECTION, &projection);
    wmGLPopMatrix();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);

    // The corners go round the rectangle in order, so that each one and the next share an edge.
    // The alignment check at the end depends on this.
    const float cornersX[4] = {0.0f, m_size.width, m_size.width, 0.0f};
    const float cornersY[4] = {0.0f, 0.0f, m_size.height, m_size.height};
    float x[4];
    float y[4];
    bool inFront = true;
    for (int i = 0; i < 4; ++i) {
        wmVec4 corner;
        wmVec4 eye;
        wmVec4 clip;
        wmVec4Fill(&corner, cornersX[i], cornersY[i], 0.0f, 1.0f);
        wmVec4Transform(&eye, &corner, &modelView);
        wmVec4Transform(&clip, &eye, &projection);
        // A corner with w of zero or less is not in front of the eye and has no usable screen
        // position. Dividing by 1 instead merely avoids a bad division; inFront then makes the
        // answer false.
        inFront = inFront && clip.w > 0.0f;
        const float w = clip.w > 0.0f ? clip.w : 1.0f;
        // Maps -1 to 1 onto the viewport. With a viewport starting at 0 and 800 wide, clip.x / w =
        // -0.5 gives (-0.5 + 1) * 0.5 * 800 = 200.
        x[i] = static_cast<float>(viewport[0]) + (clip.x / w + 1.0f) * 0.5f * static_cast<float>(viewport[2]);
        y[i] = static_cast<float>(viewport[1]) + (clip.y / w + 1.0f) * 0.5f * static_cast<float>(viewport[3]);
    }
    const float left = std::min(std::min(x[0], x[1]), std::min(x[2], x[3]));
    const float right = std::max(std::max(x[0], x[1]), std::max(x[2], x[3]));
    const float bottom = std::min(std::min(y[0], y[1]), std::min(y[2], y[3]));
    const float top = std::max(std::max(y[0], y[1]), std::max(y[2], y[3]));
    pixelSpan(left, right, &box[0], &box[2]);
    pixelSpan(bottom, top, &box[1], &box[3]);
    // Every edge level or upright: the box is its own bounding box (turned
    // by a right angle or mirrored included).
    bool aligned = inFront;
    for (int i = 0; i < 4 && aligned; ++i) {
        const int j = (i + 1) % 4;
        // An edge passes if its ends agree in x or in y, within the slack. A square turned by 45
        // degrees fails at its first edge; one turned by 90 degrees passes, its sides having only
        // changed places.
        aligned = std::fabs(x[i] - x[j]) <= kAlignedSlack || std::fabs(y[i] - y[j]) <= kAlignedSlack;
    }
    return aligned;
}

// Draws the layout under a scissor box given in pixels, as screenBox fills it. An enclosing
// stencil test is left alone, so it goes on clipping as well.
void Layout::boxClippingVisit(const int box[4]) {
    const bool scissorWasEnabled = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    GLint previousBox[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, previousBox);
    // Inside whatever box an enclosing layout clips to.
    int x0 = box[0];
    int y0 = box[1];
    int x1 = box[0] + box[2];
    int y1 = box[1] + box[3];
    if (scissorWasEnabled) {
        // Both boxes are held as edges here, so cutting takes the larger low edge and the smaller
        // high one. An own box of 80, 10, 50, 20 within 0, 0, 100, 100 leaves 80 to 100 and 10 to
        // 30, that is 80, 10, 20, 20.
        x0 = std::max(x0, previousBox[0]);
        y0 = std::max(y0, previousBox[1]);
        x1 = std::min(x1, previousBox[0] + previousBox[2]);
        y1 = std::min(y1, previousBox[1] + previousBox[3]);
    }
    wkGLSetCapability(GL_SCISSOR_TEST, true);
    // GL rejects a negative scissor size with an error and keeps the old box, so boxes that do not
    // meet are given a size of 0, which draws nothing.
    wkGLScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    WKNodeRGBA::visit();
    // The old box is put back even if the test was off, since the box is GL state of its own and
    // may be relied on once the test is enabled again.
    wkGLScissor(previousBox[0], previousBox[1], previousBox[2], previousBox[3]);
    wkGLSetCapability(GL_SCISSOR_TEST, scissorWasEnabled);
}

void Layout::stencilClippingVisit() {
    if (m_pClippingStencil == nullptr || !m_pClippingStencil->isVisible()) {
        WKNodeRGBA::visit();
        return;
    }
    // A box upright on screen covers the same pixels through the scissor as
    // through the stencil, at a fraction of the cost, and needs no stencil
    // buffer: only a turned or skewed box needs the stencil.
    int box[4] = {0, 0, 0, 0};
    if (screenBox(box)) {
        boxClippingVisit(box);
        return;
    }
    if (s_stencilBits < 1) {
        // Clipped to more than its shape, which nobody would notice until a
        // child strays: said once, with the way to get a stencil.
        if (s_noStencilWarningPending) {
            WKLog("Layout %s is turned or skewed on screen, but the view has no stencil bits: it clips to its "
                  "bounding box. Make the view with a stencil (depth format GL_STENCIL_INDEX8 or "
                  "GL_DEPTH24_STENCIL8_OES, in WKLaunchOptions::depthFormat) to clip to its shape",
                  HostQuote::quoted(getName()).c_str());
            s_noStencilWarningPending = false;
        }
        boxClippingVisit(box);
        return;
    }
    // Layers count from 0, so with 8 stencil bits the layers 0 to 7 can be used and a ninth nested
    // layout is drawn without its own clipping. The enclosing layouts' test stays in force for it.
    if (s_currentStencilLayer + 1 >= s_stencilBits) {
        if (s_nestingWarningPending) {
            WKLog("Nesting more than %d stencils is not supported. Everything will be drawn without stencil for "
                  "this node and its childs.",
                  s_stencilBits);
            s_nestingWarningPending = false;
        }
        WKNodeRGBA::visit();
        return;
    }

    ++s_currentStencilLayer;
    // The second nested layer has index 1: maskLayer is binary 10, maskLayerLower is 01 and
    // maskLayerAndLower is 11.
    const GLint maskLayer = 0x1 << s_currentStencilLayer;
    const GLint maskLayerLower = maskLayer - 1;
    const GLint maskLayerAndLower = maskLayer | maskLayerLower;

    const bool stencilWasEnabled = glIsEnabled(GL_STENCIL_TEST) != GL_FALSE;
    GLint writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, passDepthFail = 0, passDepthPass = 0;
    // The whole stencil state is read before anything changes it, because an enclosing layout's
    // later children still need the test that layout set up.
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &passDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &passDepthPass);

    // Each state call below draws the pending sprites first: what was drawn
    // before is drawn before the stencil test starts, and the children are
    // drawn before it ends.
    wkGLSetCapability(GL_STENCIL_TEST, true);
    // Limits writes to this layer's bit. The clearing and filling below would otherwise destroy
    // the bits of the enclosing layers.
    wkGLStencilMask(static_cast<GLuint>(maskLayer));
    GLboolean depthWriteMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
    wkGLDepthMask(false);

    // This layer's bit cleared everywhere. The test never passes, so neither
    // colour nor depth is touched, only the stencil.
    wkGLStencilFunc(GL_NEVER, maskLayer, static_cast<GLuint>(maskLayer));
    // With GL_NEVER every fragment takes the first operation, the one for a failed stencil test,
    // so GL_ZERO is applied wherever the rectangle is drawn. Clearing first is needed because the
    // bit is not cleared after use: an earlier layout at the same depth may have left it set.
    wkGLStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLPushMatrix();
    wmGLLoadIdentity();
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPushMatrix();
    wmGLLoadIdentity();
    // With both matrices set to identity, -1 to 1 spans the whole viewport, wherever the layout
    // and the camera are.
    wkDrawSolidRect(WKPoint(-1.0f, -1.0f), WKPoint(1.0f, 1.0f), wkc4f(1.0f, 1.0f, 1.0f, 1.0f));
    wmGLMatrixMode(WM_GL_PROJECTION);
    wmGLPopMatrix();
    wmGLMatrixMode(WM_GL_MODELVIEW);
    wmGLPopMatrix();

    // ... and set inside the layout's rectangle.
    wkGLStencilFunc(GL_NEVER, maskLayer, static_cast<GLuint>(maskLayer));
    // GL_REPLACE writes the reference value, maskLayer, so the bit becomes 1 under the shape and
    // stays 0 elsewhere.
    wkGLStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    wmGLPushMatrix();
    // The stencil node is not a child, so the layout's transform has to be applied by hand to
    // bring its shape to where the children will be drawn.
    transform();
    m_pClippingStencil->visit();
    wmGLPopMatrix();

    // Given back before the children are visited, so that they can write depth as usual.
    wkGLDepthMask(depthWriteMask != GL_FALSE);

    // The layout draws where its bit and every enclosing layout's bit are set.
    wkGLStencilFunc(GL_EQUAL, maskLayerAndLower, static_cast<GLuint>(maskLayerAndLower));
    wkGLStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    WKNodeRGBA::visit();

    // Puts back the enclosing layout's test, or the state from before any clipping, so that
    // siblings drawn later are not clipped by this layer.
    wkGLStencilFunc(static_cast<GLenum>(func), ref, static_cast<GLuint>(valueMask));
    wkGLStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(passDepthFail),
                  static_cast<GLenum>(passDepthPass));
    wkGLStencilMask(static_cast<GLuint>(writeMask));
    if (!stencilWasEnabled) {
        wkGLSetCapability(GL_STENCIL_TEST, false);
    }
    // Frees the layer for the next layout at this depth. It comes after the children, which take
    // higher layers while they are drawn.
    --s_currentStencilLayer;
}

void Layout::scissorClippingVisit() {
    // Has to come first, as it also refreshes m_handleScissor. The rectangle is already cut to the
    // clipping ancestors, so the scissor box can simply be replaced below rather than combined
    // with the one in force.
    const WKRect rect = getClippingRect();
    // What was in force before is given back after the children, so that an
    // outer layout's later children and whatever drew before keep their box.
    const bool scissorWasEnabled = glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    GLint previousBox[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, previousBox);
    // Each state call draws the pending sprites first: what was drawn before
    // is drawn before the box changes, and the children before it is given
    // back.
    if (m_handleScissor) {
        wkGLSetCapability(GL_SCISSOR_TEST, true);
    }
    setScissorInPoints(rect);
    WKNodeRGBA::visit();
    // Goes straight to wkGLScissor and not through setScissorInPoints: the box read from GL is in
    // pixels, and mapping it as points would scale it a second time.
    wkGLScissor(previousBox[0], previousBox[1], previousBox[2], previousBox[3]);
    wkGLSetCapability(GL_SCISSOR_TEST, scissorWasEnabled);
}

// ---- cloning ----

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copyClonedWidgetChildren(Widget* model) { Widget::copyClonedWidgetChildren(model); }

void Layout::copySpecialProperties(Widget* widget) {
    Layout* model = dynamic_cast<Layout*>(widget);
    if (model == nullptr) {
        return;
    }
    // The nine-slice mode is set before the image, so that the image is loaded into a node of the
    // right kind at once.
    setBackGroundImageScale9Enabled(model->m_backGroundScale9Enabled);
    setBackGroundImage(model->m_backGroundImageFileName.c_str(), model->m_bgImageTexType);
    setBackGroundImageCapInsets(model->m_backGroundImageCapInsets);
    setBackGroundColorType(model->m_colorType);
    setBackGroundColor(model->m_cColor);
    setBackGroundGradientColors(model->m_gStartColor, model->m_gEndColor);
    setBackGroundColorOpacity(model->m_cOpacity);
    setBackGroundColorVector(model->m_alongVector);
    // Children already present receive the parameters of the new type here; those added later get
    // theirs from addChildWithZTag.
    setLayoutType(model->getLayoutType());
    setClippingEnabled(model->isClippingEnabled());
    // Can follow setClippingEnabled because setClippingType switches clipping off and on again,
    // which sets up or drops the stencil node for the copied type.
    setClippingType(model->m_clippingType);
}

}  // namespace ui
}  // namespace wick
