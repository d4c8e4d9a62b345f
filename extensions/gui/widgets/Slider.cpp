/*
 * Shows a value from 0 to 100 as a bar, a progress image over it and a ball, and lets touches and
 * the wheel change it. User input goes through slideTo or onMouseWheel to setPercent and then to
 * the listener; a direct setPercent sends no event. setPercent places ball and progress image from
 * m_barLength, which fitBarRendererToSize sets, so the bar is fitted before the progress image.
 * Positions run along x from the bar's centre. m_scale9Enabled must match the type of both bar
 * renderers, as it decides the casts.
 */
#include "extensions/gui/widgets/Slider.h"

#include "engine/input/WKTouch.h"
#include "engine/sprites/WKSprite.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"

namespace wick {
namespace ui {

using extension::WKScale9Sprite;

Slider::Slider()
    : m_pBarRenderer(nullptr),
      m_pProgressBarRenderer(nullptr),
      m_progressBarTextureSize(WKSizeZero),
      m_pSlidBallNormalRenderer(nullptr),
      m_pSlidBallPressedRenderer(nullptr),
      m_pSlidBallDisabledRenderer(nullptr),
      m_pSlidBallRenderer(nullptr),
      m_barLength(0.0f),
      m_percent(0),
      m_scale9Enabled(false),
      m_prevIgnoreSize(true),
      m_capInsetsBarRenderer(WKRectZero),
      m_capInsetsProgressBarRenderer(WKRectZero),
      m_pSliderEventListener(nullptr),
      m_pfnSliderEventSelector(nullptr),
      m_barTexType(kWidgetTextureImageFile),
      m_progressBarTexType(kWidgetTextureImageFile),
      m_ballNTexType(kWidgetTextureImageFile),
      m_ballPTexType(kWidgetTextureImageFile),
      m_ballDTexType(kWidgetTextureImageFile) {}

Slider::~Slider() {
    m_pSliderEventListener = nullptr;
    m_pfnSliderEventSelector = nullptr;
}

Slider* Slider::create() {
    Slider* slider = new Slider();
    if (slider->init()) {
        slider->autorelease();
        return slider;
    }
    delete slider;
    return nullptr;
}

WKObject* Slider::createInstance() { return Slider::create(); }

bool Slider::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void Slider::initRenderer() {
    m_pBarRenderer = WKSprite::create();
    m_pProgressBarRenderer = WKSprite::create();
    // Anchored at its left middle, so shortening leaves the left end in place.
    m_pProgressBarRenderer->setAnchorPoint(WKPoint(0.0f, 0.5f));
    // The z orders stack the bar at the back, the progress image over it and the ball in front,
    // all behind children of z order 0 and up.
    WKNode::addChildWithZTag(m_pBarRenderer, -3, -1);
    WKNode::addChildWithZTag(m_pProgressBarRenderer, -2, -1);
    m_pSlidBallNormalRenderer = WKSprite::create();
    m_pSlidBallPressedRenderer = WKSprite::create();
    m_pSlidBallPressedRenderer->setVisible(false);
    m_pSlidBallDisabledRenderer = WKSprite::create();
    m_pSlidBallDisabledRenderer->setVisible(false);
    // One node carries the three ball sprites, so setPercent moves them together and a state
    // change only swaps which one is visible.
    m_pSlidBallRenderer = WKNode::create();
    m_pSlidBallRenderer->addChild(m_pSlidBallNormalRenderer);
    m_pSlidBallRenderer->addChild(m_pSlidBallPressedRenderer);
    m_pSlidBallRenderer->addChild(m_pSlidBallDisabledRenderer);
    WKNode::addChildWithZTag(m_pSlidBallRenderer, -1, -1);
}

// ---- images ----

void Slider::loadInto(WKNode* renderer, const char* fileName, int texType) {
    // An image that cannot be found leaves the renderer as it was. A fresh
    // nine-slice init keeps its own insets: the stored ones come back only
    // through the cap-inset setters.
    if (m_scale9Enabled) {
        // The cast holds because setScale9Enabled replaces both bar renderers whenever the flag
        // changes.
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

void Slider::loadBarTexture(const char* fileName, int texType) {
    if (fileName == nullptr || fileName[0] == '\0') {
        return;
    }
    // Name and type are kept so that setScale9Enabled and a clone can load the image again.
    m_textureFile = fileName;
    m_barTexType = texType;
    loadInto(m_pBarRenderer, fileName, texType);
    applyRGBAToRenderer(m_pBarRenderer);
    // The bar comes first: it sets m_barLength, and m_size while ignore size is on, and the
    // progress image is fitted to both.
    fitBarRendererToSize();
    fitProgressBarRendererToSize();
}

void Slider::loadProgressBarTexture(const char* fileName, int texType) {
    if (fileName == nullptr || fileName[0] == '\0') {
        return;
    }
    m_progressBarTextureFile = fileName;
    m_progressBarTexType = texType;
    loadInto(m_pProgressBarRenderer, fileName, texType);
    applyRGBAToRenderer(m_pProgressBarRenderer);
    // setScale9Enabled does not set this anchor on the renderers it makes, and the placement at
    // minus half the length relies on it.
    m_pProgressBarRenderer->setAnchorPoint(WKPoint(0.0f, 0.5f));
    // The whole image's size, taken before setPercent cuts the sprite; later cuts and scales are
    // worked out from it.
    m_progressBarTextureSize = m_pProgressBarRenderer->getContentSize();
    fitProgressBarRendererToSize();
}

// Ball images are plain sprites in both modes and are not fitted to the widget, so no fit follows
// a load. A type other than the two cases leaves the image as it was.
void Slider::loadBall(WKSprite* sprite, const char* fileName, int texType) {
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
    applyRGBAToRenderer(sprite);
}

void Slider::loadBallTextures(const char* normal, const char* pressed, const char* disabled, int texType) {
    loadBallTextureNormal(normal, texType);
    loadBallTexturePressed(pressed, texType);
    loadBallTextureDisabled(disabled, texType);
}

void Slider::loadBallTextureNormal(const char* normal, int texType) {
    if (normal == nullptr || normal[0] == '\0') {
        return;
    }
    m_slidBallNormalTextureFile = normal;
    m_ballNTexType = texType;
    loadBall(m_pSlidBallNormalRenderer, normal, texType);
}

void Slider::loadBallTexturePressed(const char* pressed, int texType) {
    if (pressed == nullptr || pressed[0] == '\0') {
        return;
    }
    m_slidBallPressedTextureFile = pressed;
    m_ballPTexType = texType;
    loadBall(m_pSlidBallPressedRenderer, pressed, texType);
}

void Slider::loadBallTextureDisabled(const char* disabled, int texType) {
    if (disabled == nullptr || disabled[0] == '\0') {
        return;
    }
    m_slidBallDisabledTextureFile = disabled;
    m_ballDTexType = texType;
    loadBall(m_pSlidBallDisabledRenderer, disabled, texType);
}

void Slider::setScale9Enabled(bool able) {
    if (m_scale9Enabled == able) {
        return;
    }
    // Set before the loads below, since loadInto and the fits choose their casts by it.
    m_scale9Enabled = able;
    WKNode::removeChildWithCleanup(m_pBarRenderer, true);
    WKNode::removeChildWithCleanup(m_pProgressBarRenderer, true);
    m_pBarRenderer = nullptr;
    m_pProgressBarRenderer = nullptr;
    if (m_scale9Enabled) {
        m_pBarRenderer = WKScale9Sprite::create();
        m_pProgressBarRenderer = WKScale9Sprite::create();
    } else {
        m_pBarRenderer = WKSprite::create();
        m_pProgressBarRenderer = WKSprite::create();
    }
    loadBarTexture(m_textureFile.c_str(), m_barTexType);
    loadProgressBarTexture(m_progressBarTextureFile.c_str(), m_progressBarTexType);
    WKNode::addChildWithZTag(m_pBarRenderer, -3, -1);
    WKNode::addChildWithZTag(m_pProgressBarRenderer, -2, -1);
    if (m_scale9Enabled) {
        // ignoreContentAdaptWithSize records its argument in m_prevIgnoreSize, so the choice made
        // before scale9 is saved here and put back after the call, ready for switching scale9 off.
        const bool ignoreBefore = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
        m_prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
    // The loads above leave a new nine-slice with its own insets, so the stored ones are applied
    // after them.
    setCapInsetsBarRenderer(m_capInsetsBarRenderer);
    setCapInsetsProgressBarRenderer(m_capInsetsProgressBarRenderer);
}

void Slider::setCapInsetsBarRenderer(const WKRect& capInsets) {
    m_capInsetsBarRenderer = capInsets;
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pBarRenderer)->setCapInsets(capInsets);
    }
}

void Slider::setCapInsetsProgressBarRenderer(const WKRect& capInsets) {
    m_capInsetsProgressBarRenderer = capInsets;
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pProgressBarRenderer)->setCapInsets(capInsets);
    }
}

// ---- percentage ----

void Slider::setPercent(int percent) {
    // Values out of range are clamped, not refused, so m_percent stays within 0..100.
    if (percent > 100) {
        percent = 100;
    }
    if (percent < 0) {
        percent = 0;
    }
    m_percent = percent;
    const float fraction = static_cast<float>(m_percent) / 100.0f;
    // With a length of 200 and 25 percent the distance is 50 and the ball sits at -100 + 50 = -50.
    const float distance = m_barLength * fraction;
    m_pSlidBallRenderer->setPosition(WKPoint(-m_barLength / 2.0f + distance, 0.0f));
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pProgressBarRenderer)
            ->setPreferredSize(WKSize(distance, m_progressBarTextureSize.height));
        return;
    }
    WKSprite* sprite = static_cast<WKSprite*>(m_pProgressBarRenderer);
    // The sprite is cut in texture units and its scale does the rest: an image 80 wide is cut to
    // 20, and the scale 200 / 80 = 2.5 makes that 50, the ball's distance.
    WKRect rect = sprite->getTextureRect();
    rect.size.width = m_progressBarTextureSize.width * fraction;
    sprite->setTextureRectRotated(rect, sprite->isTextureRectRotated(), rect.size);
}

// The inverse of the placement in setPercent: x -50 on a length of 200 gives (-50 + 100) / 200 *
// 100 = 25. The result is not limited, so a point past an end gives less than 0 or more than 100.
float Slider::percentFromBallPosition(float ballX) const {
    // No length, no position along it: the percentage stays.
    if (m_barLength <= 0.0f) {
        return static_cast<float>(m_percent);
    }
    return (ballX + m_barLength / 2.0f) / m_barLength * 100.0f;
}

void Slider::slideTo(float ballX) {
    float percent = percentFromBallPosition(ballX);
    // Clamped before the conversion, which cannot take every float; the
    // truncated result is the one setPercent would clamp to.
    if (!(percent >= 0.0f)) {
        // The negated test also holds for NaN, which a plain "less than 0" would let through.
        percent = 0.0f;
    } else if (percent > 100.0f) {
        percent = 100.0f;
    }
    // Truncated to a whole percent, 25.9 to 25. The event is sent even when the percentage did not
    // change.
    setPercent(static_cast<int>(percent));
    sendPercentChangedEvent();
}

// A null target clears the selector too. The target is stored as a plain pointer without a retain,
// so it must be unset before the target is destroyed.
void Slider::setPercentEventListener(WKObject* target, SEL_WidgetEvent selector) {
    m_pSliderEventListener = target;
    m_pfnSliderEventSelector = target ? selector : nullptr;
}

void Slider::sendPercentChangedEvent() {
    if (m_pSliderEventListener && m_pfnSliderEventSelector) {
        (m_pSliderEventListener->*m_pfnSliderEventSelector)(this, kSliderPercentChanged);
    }
}

bool Slider::onTouchBegan(WKTouch* touch, WKEvent* event) {
    // The base handler goes first, since m_hit and m_touchStartPos are read after it. A hit moves
    // the ball to the touched point at once; the ball itself need not be touched.
    const bool pass = Widget::onTouchBegan(touch, event);
    if (m_hit) {
        const WKPoint point = convertToNodeSpace(m_touchStartPos);
        slideTo(point.x);
    }
    return pass;
}

void Slider::onTouchMoved(WKTouch* touch, WKEvent* event) {
    m_touchMovePos = touch->getLocation();
    const WKPoint point = convertToNodeSpace(m_touchMovePos);
    // This raw position lasts only until slideTo, whose setPercent puts the ball on a whole
    // percent: on a length of 200, x -49 is 25.5 percent, cut to 25, so the ball ends at -50.
    // There is no hit test, so dragging past an end holds the ball at that end.
    m_pSlidBallRenderer->setPosition(WKPoint(point.x, 0.0f));
    slideTo(point.x);
}

// ---- fitting ----

void Slider::fitBarRendererToSize() {
    // With ignore size on the widget takes the image's size; otherwise the image is fitted to the
    // widget. Either way m_barLength is set before setPercent uses it.
    if (m_ignoreSize) {
        m_pBarRenderer->setScale(1.0f);
        m_size = m_pBarRenderer->getContentSize();
        m_barLength = m_size.width;
    } else {
        m_barLength = m_size.width;
        if (m_scale9Enabled) {
            static_cast<WKScale9Sprite*>(m_pBarRenderer)->setPreferredSize(m_size);
        } else {
            const WKSize& barSize = m_pBarRenderer->getContentSize();
            if (barSize.width <= 0.0f || barSize.height <= 0.0f) {
                m_pBarRenderer->setScale(1.0f);
                return;
            }
            m_pBarRenderer->setScaleX(m_size.width / barSize.width);
            m_pBarRenderer->setScaleY(m_size.height / barSize.height);
        }
    }
    // The length may have changed, so ball and progress image are placed again for the same
    // percentage.
    setPercent(m_percent);
}

// Makes a full progress image cover the widget's area: a 50 x 10 sprite in a 200 x 20 widget is
// scaled by 4 and 2. It needs m_size and m_barLength up to date, so fitBarRendererToSize runs
// before it. A sprite image without area gets scale 1, as there is nothing to divide by.
void Slider::fitProgressBarRendererToSize() {
    if (m_scale9Enabled) {
        // A nine-slice progress image that follows the bar's size is left alone.
        if (!m_ignoreSize) {
            static_cast<WKScale9Sprite*>(m_pProgressBarRenderer)->setPreferredSize(m_size);
            // For a nine-slice this holds the stretched size, not the image's own; setPercent
            // takes its height from here.
            m_progressBarTextureSize = m_pProgressBarRenderer->getContentSize();
        }
    } else {
        if (m_progressBarTextureSize.width <= 0.0f || m_progressBarTextureSize.height <= 0.0f) {
            m_pProgressBarRenderer->setScale(1.0f);
            return;
        }
        m_pProgressBarRenderer->setScaleX(m_size.width / m_progressBarTextureSize.width);
        m_pProgressBarRenderer->setScaleY(m_size.height / m_progressBarTextureSize.height);
    }
    m_pProgressBarRenderer->setPosition(WKPoint(-m_barLength * 0.5f, 0.0f));
    setPercent(m_percent);
}

void Slider::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-slice bar is there to be stretched: it never takes its own size.
    if (m_scale9Enabled && ignore) {
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
    m_prevIgnoreSize = ignore;
}

// The bar renderer's size before scaling, so it can differ from m_size when a sprite bar is
// stretched.
const WKSize& Slider::getContentSize() { return m_pBarRenderer->getContentSize(); }

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    fitBarRendererToSize();
    fitProgressBarRendererToSize();
}

// ---- states, looks ----

void Slider::onPressStateChangedToNormal() {
    // Each of the three state handlers sets the visibility of all three sprites, so the result
    // does not depend on the state before.
    m_pSlidBallNormalRenderer->setVisible(true);
    m_pSlidBallPressedRenderer->setVisible(false);
    m_pSlidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToPressed() {
    m_pSlidBallNormalRenderer->setVisible(false);
    m_pSlidBallPressedRenderer->setVisible(true);
    m_pSlidBallDisabledRenderer->setVisible(false);
}

void Slider::onPressStateChangedToDisabled() {
    m_pSlidBallNormalRenderer->setVisible(false);
    m_pSlidBallPressedRenderer->setVisible(false);
    m_pSlidBallDisabledRenderer->setVisible(true);
}

// setScale9Enabled replaces the bar renderer, so a pointer fetched before that call must not be
// used after it.
WKNode* Slider::getVirtualRenderer() { return m_pBarRenderer; }

std::string Slider::getDescription() const { return "Slider"; }

// The hidden ball sprites are coloured too, so a state change needs no recolouring.
void Slider::updateRendererColor() {
    applyColorToRenderer(m_pBarRenderer);
    applyColorToRenderer(m_pProgressBarRenderer);
    applyColorToRenderer(m_pSlidBallNormalRenderer);
    applyColorToRenderer(m_pSlidBallPressedRenderer);
    applyColorToRenderer(m_pSlidBallDisabledRenderer);
}

void Slider::updateRendererOpacity() {
    applyOpacityToRenderer(m_pBarRenderer);
    applyOpacityToRenderer(m_pProgressBarRenderer);
    applyOpacityToRenderer(m_pSlidBallNormalRenderer);
    applyOpacityToRenderer(m_pSlidBallPressedRenderer);
    applyOpacityToRenderer(m_pSlidBallDisabledRenderer);
}

void Slider::updateRendererRGBA() {
    applyRGBAToRenderer(m_pBarRenderer);
    applyRGBAToRenderer(m_pProgressBarRenderer);
    applyRGBAToRenderer(m_pSlidBallNormalRenderer);
    applyRGBAToRenderer(m_pSlidBallPressedRenderer);
    applyRGBAToRenderer(m_pSlidBallDisabledRenderer);
}

// ---- cloning ----

Widget* Slider::createCloneInstance() { return Slider::create(); }

void Slider::copySpecialProperties(Widget* widget) {
    Slider* model = dynamic_cast<Slider*>(widget);
    if (model == nullptr) {
        return;
    }
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    // Scale9 comes before the loads, so that the images go into the right kind of renderer.
    setScale9Enabled(model->m_scale9Enabled);
    loadBarTexture(model->m_textureFile.c_str(), model->m_barTexType);
    loadProgressBarTexture(model->m_progressBarTextureFile.c_str(), model->m_progressBarTexType);
    loadBallTextureNormal(model->m_slidBallNormalTextureFile.c_str(), model->m_ballNTexType);
    loadBallTexturePressed(model->m_slidBallPressedTextureFile.c_str(), model->m_ballPTexType);
    loadBallTextureDisabled(model->m_slidBallDisabledTextureFile.c_str(), model->m_ballDTexType);
    setPercent(model->m_percent);
}


bool Slider::onMouseWheel(float dx, float dy) {
    if (!isEnabled() || !isTouchEnabled()) {
        return false;
    }
    // Only the sign of the sum counts: 3 notches move the value by one kWheelStep, just as 1 does.
    // Opposite dx and dy that cancel out change nothing and send no event, though the wheel still
    // counts as handled. A step past either end stops at 0 or 100 in setPercent, and the event is
    // sent all the same.
    const float notches = dx + dy;
    const int step = notches > 0.0f ? kWheelStep : (notches < 0.0f ? -kWheelStep : 0);
    if (step != 0) {
        setPercent(m_percent + step);
        sendPercentChangedEvent();
    }
    return true;
}

}  // namespace ui
}  // namespace wick
