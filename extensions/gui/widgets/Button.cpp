/*
 * Shows a push button as three stacked state images with a title above them, and keeps those
 * images fitted to the widget's size. The load methods remember a name and type, fill a renderer,
 * measure it, refit it and then put anchor, flips and colour back on. The press-state methods only
 * change visibility, scale and colour, using the scale factors that the refit methods stored.
 * Almost everything branches on m_scale9Enabled, which says what type the three renderers really
 * are, so the flag and the renderers must change together. initRenderer has to run before an
 * image, the title or a state is touched.
 */
#include "extensions/gui/widgets/Button.h"

#include "engine/actions/WKActionProperty.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/sprites/WKSprite.h"
#include "engine/textures/WKTextBudget.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"

namespace wick {
namespace ui {

using extension::WKScale9Sprite;

namespace {

// How much a pressed image grows, and how long the animated change takes.
const float kZoomOffset = 0.1f;
const float kZoomDuration = 0.05f;

// The pressed look of a nine-slice button that has no pressed image.
const wkColor3B kPressedGrey = {166, 166, 166};

}  // namespace

// The renderers stay null until initRenderer makes them, and setAnchorPoint tests for that. The
// three texture sizes start as the base class's m_size, which is already constructed at this
// point. The scale factors start at 1, so a press before any image is loaded still works from a
// sensible scale.
Button::Button()
    : m_pButtonNormalRenderer(nullptr),
      m_pButtonClickedRenderer(nullptr),
      m_pButtonDisableRenderer(nullptr),
      m_pTitleRenderer(nullptr),
      m_prevIgnoreSize(true),
      m_scale9Enabled(false),
      m_capInsetsNormal(WKRectZero),
      m_capInsetsPressed(WKRectZero),
      m_capInsetsDisabled(WKRectZero),
      m_normalTexType(kWidgetTextureImageFile),
      m_pressedTexType(kWidgetTextureImageFile),
      m_disabledTexType(kWidgetTextureImageFile),
      m_normalTextureSize(m_size),
      m_pressedTextureSize(m_size),
      m_disabledTextureSize(m_size),
      m_pressedActionEnabled(false),
      m_titleColor(wkWHITE),
      m_normalTextureScaleXInSize(1.0f),
      m_normalTextureScaleYInSize(1.0f),
      m_pressedTextureScaleXInSize(1.0f),
      m_pressedTextureScaleYInSize(1.0f),
      m_pressedTextureLoaded(false) {}

Button::~Button() {
    // The renderer may outlive the widget (anyone may retain it).
    if (m_pTitleRenderer) {
        // The callback set in initRenderer captures this button. Clearing it keeps a label that is
        // still retained elsewhere from calling getName on a destroyed object.
        m_pTitleRenderer->setLogName(nullptr);
    }
}

Button* Button::create() {
    Button* button = new Button();
    if (button->init()) {
        // The new button belongs to the autorelease pool from here on, so a caller that wants to
        // keep it must retain it or add it to a parent. A button whose init failed never reached
        // the pool and is deleted directly below.
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

WKObject* Button::createInstance() { return Button::create(); }

bool Button::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void Button::initRenderer() {
    m_pButtonNormalRenderer = WKSprite::create();
    m_pButtonClickedRenderer = WKSprite::create();
    m_pButtonDisableRenderer = WKSprite::create();
    m_pTitleRenderer = WKLabelTTF::create();
    // The lambda holds a plain pointer to the button and asks for the name when it is called, so a
    // later rename shows up. It is valid only while the button lives, which is why the destructor
    // removes it.
    m_pTitleRenderer->setLogName([this] { return "Button \"" + std::string(getName()) + "\" title"; });
    // The images share z -2 and the title has -1, which keeps the title above whichever image is
    // showing. setScale9Enabled must add its replacement renderers with the same values. The
    // qualified call goes to the node's own method, past any override in the widget classes.
    WKNode::addChildWithZTag(m_pButtonNormalRenderer, -2, -1);
    WKNode::addChildWithZTag(m_pButtonClickedRenderer, -2, -1);
    WKNode::addChildWithZTag(m_pButtonDisableRenderer, -2, -1);
    WKNode::addChildWithZTag(m_pTitleRenderer, -1, -1);
}

// ---- images ----

void Button::loadInto(WKNode* renderer, const char* fileName, int texType, const WKRect& capInsets) {
    // A file or frame that cannot be found leaves the renderer as its init
    // leaves it; the texture size then says what it shows.
    if (m_scale9Enabled) {
        // The cast is unchecked and relies on m_scale9Enabled matching the renderer's real type.
        // The caller must pass a renderer of the current kind.
        WKScale9Sprite* nine = static_cast<WKScale9Sprite*>(renderer);
        switch (texType) {
            case kWidgetTextureImageFile:
                nine->initWithFile(fileName);
                break;
            case kWidgetTextureSpriteFrame:
                nine->initWithSpriteFrameName(fileName);
                break;
            default:
                break;
        }
        // The insets follow the init so that they apply to the image just loaded. They are set for
        // an unknown type too, where no image was loaded.
        nine->setCapInsets(capInsets);
    } else {
        WKSprite* sprite = static_cast<WKSprite*>(renderer);
        switch (texType) {
            case kWidgetTextureImageFile:
                sprite->initWithFile(fileName);
                break;
            case kWidgetTextureSpriteFrame:
                sprite->initWithSpriteFrameName(fileName);
                break;
            default:
                break;
        }
    }
}

// One type serves all three names. A null or empty name leaves that state's image as it was, so a
// single image can be replaced through this call as well.
void Button::loadTextures(const char* normal, const char* selected, const char* disabled, int texType) {
    loadTextureNormal(normal, texType);
    loadTexturePressed(selected, texType);
    loadTextureDisabled(disabled, texType);
}

void Button::loadTextureNormal(const char* normal, int texType) {
    // Returning here keeps the present image, name and type. setScale9Enabled and
    // copySpecialProperties depend on it: they pass stored names without testing them, and a name
    // that was never set is simply skipped.
    if (normal == nullptr || normal[0] == '\0') {
        return;
    }
    m_normalFileName = normal;
    m_normalTexType = texType;
    loadInto(m_pButtonNormalRenderer, normal, texType, m_capInsetsNormal);
    // The size must be recorded before the refit, which either divides by it or hands it to the
    // widget as its new size.
    m_normalTextureSize = m_pButtonNormalRenderer->getContentSize();
    refitNormalRenderer();
    // Loading runs the renderer's init again, so the anchor, flips and colour are applied afresh.
    // The colour comes last and only on this renderer, as the other two were not reloaded.
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    applyRGBAToRenderer(m_pButtonNormalRenderer);
}

void Button::loadTexturePressed(const char* selected, int texType) {
    if (selected == nullptr || selected[0] == '\0') {
        return;
    }
    m_clickedFileName = selected;
    m_pressedTexType = texType;
    loadInto(m_pButtonClickedRenderer, selected, texType, m_capInsetsPressed);
    m_pressedTextureSize = m_pButtonClickedRenderer->getContentSize();
    refitPressedRenderer();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    applyRGBAToRenderer(m_pButtonClickedRenderer);
    // From now on the press states swap images instead of altering the normal one. Nothing in this
    // class clears the flag, and it stays right across a scale9 switch because the pressed image
    // is reloaded there.
    m_pressedTextureLoaded = true;
}

void Button::loadTextureDisabled(const char* disabled, int texType) {
    if (disabled == nullptr || disabled[0] == '\0') {
        return;
    }
    m_disabledFileName = disabled;
    m_disabledTexType = texType;
    loadInto(m_pButtonDisableRenderer, disabled, texType, m_capInsetsDisabled);
    m_disabledTextureSize = m_pButtonDisableRenderer->getContentSize();
    refitDisabledRenderer();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    applyRGBAToRenderer(m_pButtonDisableRenderer);
}

void Button::setScale9Enabled(bool able) {
    if (m_scale9Enabled == able) {
        return;
    }
    // Nothing is shown until setBright below shows the current state on the
    // new renderers.
    setBrightStyle(kWidgetBrightNone);
    // The flag changes before the new renderers are loaded, because loadInto and the flip methods
    // choose their casts by it. Between this line and the creation of the new renderers, nothing
    // may use the old ones through those methods.
    m_scale9Enabled = able;
    WKNode::removeChildWithCleanup(m_pButtonNormalRenderer, true);
    WKNode::removeChildWithCleanup(m_pButtonClickedRenderer, true);
    WKNode::removeChildWithCleanup(m_pButtonDisableRenderer, true);
    // The removal may have released the last reference, so the old pointers are dropped before
    // anything else can use them.
    m_pButtonNormalRenderer = nullptr;
    m_pButtonClickedRenderer = nullptr;
    m_pButtonDisableRenderer = nullptr;
    if (m_scale9Enabled) {
        m_pButtonNormalRenderer = WKScale9Sprite::create();
        m_pButtonClickedRenderer = WKScale9Sprite::create();
        m_pButtonDisableRenderer = WKScale9Sprite::create();
    } else {
        m_pButtonNormalRenderer = WKSprite::create();
        m_pButtonClickedRenderer = WKSprite::create();
        m_pButtonDisableRenderer = WKSprite::create();
    }
    // The stored names and types rebuild each image on its new renderer. All three renderers must
    // exist already, since every load also updates the anchor and flips of the other two.
    loadTextureNormal(m_normalFileName.c_str(), m_normalTexType);
    loadTexturePressed(m_clickedFileName.c_str(), m_pressedTexType);
    loadTextureDisabled(m_disabledFileName.c_str(), m_disabledTexType);
    WKNode::addChildWithZTag(m_pButtonNormalRenderer, -2, -1);
    WKNode::addChildWithZTag(m_pButtonClickedRenderer, -2, -1);
    WKNode::addChildWithZTag(m_pButtonDisableRenderer, -2, -1);
    if (m_scale9Enabled) {
        // ignoreContentAdaptWithSize overwrites m_prevIgnoreSize, so the current choice is saved
        // first and written back afterwards. For example, with ignore size on, the call leaves
        // both values false, and the next line makes the remembered one true again for the day
        // scale9 is switched off.
        const bool ignoreBefore = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
        m_prevIgnoreSize = ignoreBefore;
    } else {
        // This can turn ignore size on again because m_scale9Enabled is already false, so the
        // override's refusal does not apply.
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
    // Hands the stored insets to the new renderers. With scale9 off these calls merely store the
    // same values again.
    setCapInsetsNormal(m_capInsetsNormal);
    setCapInsetsPressed(m_capInsetsPressed);
    setCapInsetsDisabled(m_capInsetsDisabled);
    setBright(m_bright);
}

void Button::setCapInsets(const WKRect& capInsets) {
    setCapInsetsNormal(capInsets);
    setCapInsetsPressed(capInsets);
    setCapInsetsDisabled(capInsets);
}

void Button::setCapInsetsNormal(const WKRect& capInsets) {
    m_capInsetsNormal = capInsets;
    // With scale9 off the renderer is a plain sprite and the cast would be wrong, so the value is
    // only stored. loadInto passes it on once a nine-slice renderer is loaded.
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pButtonNormalRenderer)->setCapInsets(capInsets);
    }
}

void Button::setCapInsetsPressed(const WKRect& capInsets) {
    m_capInsetsPressed = capInsets;
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pButtonClickedRenderer)->setCapInsets(capInsets);
    }
}

void Button::setCapInsetsDisabled(const WKRect& capInsets) {
    m_capInsetsDisabled = capInsets;
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pButtonDisableRenderer)->setCapInsets(capInsets);
    }
}

// ---- fitting ----

void Button::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-slice image is there to be stretched: it never takes its own size.
    if (m_scale9Enabled && ignore) {
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
    // Remembered only when the request was accepted. Asking for false while scale9 is on is
    // accepted, and so replaces the choice that would be restored later.
    m_prevIgnoreSize = ignore;
}

// Returns the size measured at the last normal image load, not m_size. The two differ when the
// button is stretched: a 100 by 50 image on a 200 by 100 button still reports 100 by 50.
const WKSize& Button::getContentSize() { return m_normalTextureSize; }

// All three images are refitted, hidden ones included, because a state change only toggles
// visibility and does not fit anything.
void Button::onSizeChanged() {
    Widget::onSizeChanged();
    refitNormalRenderer();
    refitPressedRenderer();
    refitDisabledRenderer();
}

// Fits the normal image and stores the scale factors that the press states return to. While the
// size is ignored the direction reverses and the widget takes the image's size, which only this
// one of the three refit methods does.
void Button::refitNormalRenderer() {
    if (m_ignoreSize) {
        // The combination of ignored size and scale9 comes up in setScale9Enabled, which reloads
        // the images before it turns ignore size off. Nothing is fitted then.
        if (!m_scale9Enabled) {
            m_pButtonNormalRenderer->setScale(1.0f);
            m_normalTextureScaleXInSize = m_normalTextureScaleYInSize = 1.0f;
            m_size = m_normalTextureSize;
        }
        return;
    }
    if (m_scale9Enabled) {
        // A nine-slice image is stretched through its preferred size, so its scale factors stay at
        // 1 and the node's scale is left free for flipping.
        static_cast<WKScale9Sprite*>(m_pButtonNormalRenderer)->setPreferredSize(m_size);
        m_normalTextureScaleXInSize = m_normalTextureScaleYInSize = 1.0f;
        return;
    }
    // An empty image has no size to divide by, so it is shown unscaled.
    if (m_normalTextureSize.width <= 0.0f || m_normalTextureSize.height <= 0.0f) {
        m_pButtonNormalRenderer->setScale(1.0f);
        return;
    }
    // Width and height are fitted separately, so the image's proportions are not kept. A 100 by 50
    // image on a 200 by 200 button gets factors 2 and 4.
    m_normalTextureScaleXInSize = m_size.width / m_normalTextureSize.width;
    m_normalTextureScaleYInSize = m_size.height / m_normalTextureSize.height;
    m_pButtonNormalRenderer->setScaleX(m_normalTextureScaleXInSize);
    m_pButtonNormalRenderer->setScaleY(m_normalTextureScaleYInSize);
}

void Button::refitPressedRenderer() {
    // Unlike the normal image, this one never sets the widget's size. A pressed image of another
    // size is drawn at its own size while the size is ignored.
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            m_pButtonClickedRenderer->setScale(1.0f);
            m_pressedTextureScaleXInSize = m_pressedTextureScaleYInSize = 1.0f;
        }
        return;
    }
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pButtonClickedRenderer)->setPreferredSize(m_size);
        m_pressedTextureScaleXInSize = m_pressedTextureScaleYInSize = 1.0f;
        return;
    }
    if (m_pressedTextureSize.width <= 0.0f || m_pressedTextureSize.height <= 0.0f) {
        m_pButtonClickedRenderer->setScale(1.0f);
        return;
    }
    // These factors are the base to which the press zoom adds its offset, so they must be current
    // before the button is pressed.
    m_pressedTextureScaleXInSize = m_size.width / m_pressedTextureSize.width;
    m_pressedTextureScaleYInSize = m_size.height / m_pressedTextureSize.height;
    m_pButtonClickedRenderer->setScaleX(m_pressedTextureScaleXInSize);
    m_pButtonClickedRenderer->setScaleY(m_pressedTextureScaleYInSize);
}

// Works as the other two but stores no factors, since the disabled image takes no part in the
// press zoom.
void Button::refitDisabledRenderer() {
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            m_pButtonDisableRenderer->setScale(1.0f);
        }
        return;
    }
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pButtonDisableRenderer)->setPreferredSize(m_size);
        return;
    }
    if (m_disabledTextureSize.width <= 0.0f || m_disabledTextureSize.height <= 0.0f) {
        m_pButtonDisableRenderer->setScale(1.0f);
        return;
    }
    m_pButtonDisableRenderer->setScaleX(m_size.width / m_disabledTextureSize.width);
    m_pButtonDisableRenderer->setScaleY(m_size.height / m_disabledTextureSize.height);
}

// ---- states ----

void Button::onPressStateChangedToNormal() {
    m_pButtonNormalRenderer->setVisible(true);
    m_pButtonClickedRenderer->setVisible(false);
    m_pButtonDisableRenderer->setVisible(false);
    if (m_pressedTextureLoaded) {
        if (m_pressedActionEnabled) {
            // Running zooms are stopped first, otherwise a quick release would leave the press
            // animation fighting the scales set here.
            m_pButtonNormalRenderer->stopAllActions();
            m_pButtonClickedRenderer->stopAllActions();
            // The pressed state left the normal image enlarged while hidden, so it now appears at
            // that scale and shrinks to its fitted one. The pressed image, already hidden, goes
            // back at once without animation.
            m_pButtonNormalRenderer->runAction(
                WKScaleTo::createXY(kZoomDuration, m_normalTextureScaleXInSize, m_normalTextureScaleYInSize));
            m_pButtonClickedRenderer->setScaleXY(m_pressedTextureScaleXInSize, m_pressedTextureScaleYInSize);
        }
        return;
    }
    if (m_scale9Enabled) {
        // Gives the normal image back the widget's colour after the grey.
        updateRendererRGBA();
    } else {
        m_pButtonNormalRenderer->stopAllActions();
        m_pButtonNormalRenderer->setScaleXY(m_normalTextureScaleXInSize, m_normalTextureScaleYInSize);
    }
}

void Button::onPressStateChangedToPressed() {
    if (m_pressedTextureLoaded) {
        m_pButtonNormalRenderer->setVisible(false);
        m_pButtonClickedRenderer->setVisible(true);
        m_pButtonDisableRenderer->setVisible(false);
        if (m_pressedActionEnabled) {
            m_pButtonNormalRenderer->stopAllActions();
            m_pButtonClickedRenderer->stopAllActions();
            // The offset is added to the factor, not multiplied. A factor of 1 becomes 1.1, which
            // is 10 percent larger, while a factor of 2 becomes 2.1, only 5 percent larger.
            const float sx = m_pressedTextureScaleXInSize + kZoomOffset;
            const float sy = m_pressedTextureScaleYInSize + kZoomOffset;
            m_pButtonClickedRenderer->runAction(WKScaleTo::createXY(kZoomDuration, sx, sy));
            // The hidden normal image jumps to the enlarged scale straight away, so that on
            // release it starts from the size the pressed image had grown to.
            m_pButtonNormalRenderer->setScaleXY(sx, sy);
        }
        return;
    }
    m_pButtonNormalRenderer->setVisible(true);
    m_pButtonClickedRenderer->setVisible(true);
    m_pButtonDisableRenderer->setVisible(false);
    if (m_scale9Enabled) {
        // The colour is reached through the protocol, and a renderer that does not offer it is
        // left as it is. The grey replaces the widget's colour on this renderer until the normal
        // state applies that again.
        if (WKRGBAProtocol* rgba = dynamic_cast<WKRGBAProtocol*>(m_pButtonNormalRenderer)) {
            rgba->setColor(kPressedGrey);
        }
    } else {
        m_pButtonNormalRenderer->stopAllActions();
        m_pButtonNormalRenderer->setScaleXY(m_normalTextureScaleXInSize + kZoomOffset,
                                            m_normalTextureScaleYInSize + kZoomOffset);
    }
}

void Button::onPressStateChangedToDisabled() {
    m_pButtonNormalRenderer->setVisible(false);
    m_pButtonClickedRenderer->setVisible(false);
    m_pButtonDisableRenderer->setVisible(true);
    // Sets the scales that a press may have raised back to the fitted values while both images are
    // hidden.
    m_pButtonNormalRenderer->setScaleXY(m_normalTextureScaleXInSize, m_normalTextureScaleYInSize);
    m_pButtonClickedRenderer->setScaleXY(m_pressedTextureScaleXInSize, m_pressedTextureScaleYInSize);
}

// Being dark takes precedence over the bright style. Callers must be ready for null, which a style
// of none gives.
WKNode* Button::getVirtualRenderer() {
    if (!m_bright) {
        return m_pButtonDisableRenderer;
    }
    switch (m_brightStyle) {
        case kWidgetBrightNormal:
            return m_pButtonNormalRenderer;
        case kWidgetBrightHighlight:
            return m_pButtonClickedRenderer;
        default:
            return nullptr;
    }
}

// ---- title ----

void Button::setTitleText(const std::string& text) { m_pTitleRenderer->setString(text.c_str()); }

// The pointer comes straight from the label, so copy the text if it is needed after the title
// changes.
const char* Button::getTitleText() const { return m_pTitleRenderer->getString(); }

void Button::setTitleColor(const wkColor3B& color) {
    // Unlike text, font and size, the colour is kept here as well: the label's own colour stays
    // white, so getTitleColor could not read it back from there.
    m_titleColor = color;
    // The label's own colour stays white, so what it shows is this colour.
    m_pTitleRenderer->updateDisplayedColor(color);
}

void Button::setTitleFontSize(float size) { m_pTitleRenderer->setFontSize(size); }

float Button::getTitleFontSize() const { return m_pTitleRenderer->getFontSize(); }

void Button::setTitleFontName(const char* fontName) { m_pTitleRenderer->setFontName(fontName); }

const char* Button::getTitleFontName() const { return m_pTitleRenderer->getFontName(); }

// ---- placement, looks ----

void Button::setAnchorPoint(const WKPoint& anchorPoint) {
    Widget::setAnchorPoint(anchorPoint);
    // An anchor can be set before initRenderer has run. The three images are created and replaced
    // together, so testing one covers all.
    if (m_pButtonNormalRenderer) {
        m_pButtonNormalRenderer->setAnchorPoint(anchorPoint);
        m_pButtonClickedRenderer->setAnchorPoint(anchorPoint);
        m_pButtonDisableRenderer->setAnchorPoint(anchorPoint);
    }
    // The offset is measured from the anchor to the centre. On a 200 by 100 button, anchor (0, 0)
    // puts the title at (100, 50), anchor (0.5, 0.5) at (0, 0) and anchor (1, 1) at (-100, -50).
    if (m_pTitleRenderer) {
        // The images stand at the origin with the button's anchor: their
        // centre is this far from it.
        m_pTitleRenderer->setPosition(
            WKPoint(m_size.width * (0.5f - anchorPoint.x), m_size.height * (0.5f - anchorPoint.y)));
    }
}

// The title is left out here and in the two methods below, which is what keeps it in its own
// colour and opacity.
void Button::updateRendererColor() {
    applyColorToRenderer(m_pButtonNormalRenderer);
    applyColorToRenderer(m_pButtonClickedRenderer);
    applyColorToRenderer(m_pButtonDisableRenderer);
}

void Button::updateRendererOpacity() {
    applyOpacityToRenderer(m_pButtonNormalRenderer);
    applyOpacityToRenderer(m_pButtonClickedRenderer);
    applyOpacityToRenderer(m_pButtonDisableRenderer);
}

void Button::updateRendererRGBA() {
    applyRGBAToRenderer(m_pButtonNormalRenderer);
    applyRGBAToRenderer(m_pButtonClickedRenderer);
    applyRGBAToRenderer(m_pButtonDisableRenderer);
}

void Button::updateFlippedX() {
    m_pTitleRenderer->setFlipX(m_flipX);
    if (m_scale9Enabled) {
        // Nine-slice images are mirrored through a negative scale. That is possible because their
        // size comes from the preferred size, which leaves a plain 1 or -1 here.
        const float scaleX = m_flipX ? -1.0f : 1.0f;
        m_pButtonNormalRenderer->setScaleX(scaleX);
        m_pButtonClickedRenderer->setScaleX(scaleX);
        m_pButtonDisableRenderer->setScaleX(scaleX);
    } else {
        // Sprites have a flip flag of their own, so the scale that the refit gave them is
        // untouched. The casts hold only while scale9 is off.
        static_cast<WKSprite*>(m_pButtonNormalRenderer)->setFlipX(m_flipX);
        static_cast<WKSprite*>(m_pButtonClickedRenderer)->setFlipX(m_flipX);
        static_cast<WKSprite*>(m_pButtonDisableRenderer)->setFlipX(m_flipX);
    }
}

void Button::updateFlippedY() {
    m_pTitleRenderer->setFlipY(m_flipY);
    if (m_scale9Enabled) {
        const float scaleY = m_flipY ? -1.0f : 1.0f;
        m_pButtonNormalRenderer->setScaleY(scaleY);
        m_pButtonClickedRenderer->setScaleY(scaleY);
        m_pButtonDisableRenderer->setScaleY(scaleY);
    } else {
        static_cast<WKSprite*>(m_pButtonNormalRenderer)->setFlipY(m_flipY);
        static_cast<WKSprite*>(m_pButtonClickedRenderer)->setFlipY(m_flipY);
        static_cast<WKSprite*>(m_pButtonDisableRenderer)->setFlipY(m_flipY);
    }
}

std::string Button::getDescription() const { return "Button"; }

// ---- cloning ----

Widget* Button::createCloneInstance() { return Button::create(); }

void Button::copySpecialProperties(Widget* widget) {
    Button* model = dynamic_cast<Button*>(widget);
    // A model that is not a button copies nothing.
    if (model == nullptr) {
        return;
    }
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    // The renderer kind is settled before the images load, so that each image is loaded once into
    // the right kind and not rebuilt by a later switch.
    setScale9Enabled(model->m_scale9Enabled);
    loadTextureNormal(model->m_normalFileName.c_str(), model->m_normalTexType);
    loadTexturePressed(model->m_clickedFileName.c_str(), model->m_pressedTexType);
    loadTextureDisabled(model->m_disabledFileName.c_str(), model->m_disabledTexType);
    // The loads above used the clone's own insets; these calls store the model's and, with scale9
    // on, apply them to the loaded images.
    setCapInsetsNormal(model->m_capInsetsNormal);
    setCapInsetsPressed(model->m_capInsetsPressed);
    setCapInsetsDisabled(model->m_capInsetsDisabled);
    {
        // A title that a budget held back (past its file's budget) is not
        // rendered again: the clone keeps it and shows nothing, as the model.
        // The font comes before the text, so that the title renders once,
        // as at the read, and costs the clone's budget what it cost the
        // file's.
        const WKTextBudget::HoldBack heldBack(model->m_pTitleRenderer->isTextHeldBack());
        // heldBack lasts until the closing brace, so setters that may render the title must stay
        // inside this block.
        setTitleFontName(model->getTitleFontName());
        setTitleFontSize(model->getTitleFontSize());
        setTitleText(model->getTitleText());
        setTitleColor(model->getTitleColor());
    }
    setPressZoomEnabled(model->m_pressedActionEnabled);
}

}  // namespace ui
}  // namespace wick
