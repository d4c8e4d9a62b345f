/*
 * Draws a bar by shortening one child renderer, a sprite or a nine-slice sprite; m_scale9Enabled
 * tells which, and the static casts rely on it. loadTexture puts the image into the renderer and
 * records its whole size, fitRendererToSize works out m_totalLength, scale and position from that,
 * and setPercent cuts the sprite or resizes the nine-slice. The recorded size is the base for
 * later cuts, since the sprite's own rectangle shrinks with the percentage. An image or a widget
 * size must have given a length before setPercent has an effect.
 */
#include "extensions/gui/widgets/LoadingBar.h"

#include "engine/sprites/WKSprite.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"

namespace wick {
namespace ui {

using extension::WKScale9Sprite;

LoadingBar::LoadingBar()
    : m_barType(kLoadingBarLeft),
      m_percent(100),
      m_totalLength(0.0f),
      m_pBarRenderer(nullptr),
      m_renderBarTexType(kWidgetTextureImageFile),
      m_scale9Enabled(false),
      m_prevIgnoreSize(true),
      m_capInsets(WKRectZero) {}

LoadingBar::~LoadingBar() {}

LoadingBar* LoadingBar::create() {
    LoadingBar* bar = new LoadingBar();
    if (bar->init()) {
        bar->autorelease();
        return bar;
    }
    delete bar;
    return nullptr;
}

WKObject* LoadingBar::createInstance() { return LoadingBar::create(); }

void LoadingBar::initRenderer() {
    m_pBarRenderer = WKSprite::create();
    WKNode::addChildWithZTag(m_pBarRenderer, -1, -1);
    m_pBarRenderer->setAnchorPoint(WKPoint(0.0f, 0.5f));
}

// Pins the renderer by the end that stays still: with a length of 200, left puts the left-middle
// anchor at x -100 and right puts the right-middle anchor at x 100, so shortening moves only the
// other end. Mirroring keeps the first part of the texture at the pinned end. It is for sprites
// alone, as the cast would be wrong on a nine-slice renderer.
void LoadingBar::applyDirection() {
    switch (m_barType) {
        case kLoadingBarLeft:
            m_pBarRenderer->setAnchorPoint(WKPoint(0.0f, 0.5f));
            m_pBarRenderer->setPosition(WKPoint(-m_totalLength * 0.5f, 0.0f));
            if (!m_scale9Enabled) {
                static_cast<WKSprite*>(m_pBarRenderer)->setFlipX(false);
            }
            break;
        case kLoadingBarRight:
            m_pBarRenderer->setAnchorPoint(WKPoint(1.0f, 0.5f));
            m_pBarRenderer->setPosition(WKPoint(m_totalLength * 0.5f, 0.0f));
            if (!m_scale9Enabled) {
                static_cast<WKSprite*>(m_pBarRenderer)->setFlipX(true);
            }
            break;
        default:
            break;
    }
}

void LoadingBar::setDirection(int direction) {
    if (m_barType == direction) {
        return;
    }
    m_barType = direction;
    applyDirection();
}

void LoadingBar::loadTexture(const char* texture, int texType) {
    if (texture == nullptr || texture[0] == '\0') {
        return;
    }
    m_renderBarTexType = texType;
    m_textureFile = texture;
    // An image that cannot be found leaves the renderer as it was.
    if (m_scale9Enabled) {
        WKScale9Sprite* nine = static_cast<WKScale9Sprite*>(m_pBarRenderer);
        switch (texType) {
            case kWidgetTextureImageFile:
                nine->initWithFile(texture);
                nine->setCapInsets(m_capInsets);
                break;
            case kWidgetTextureSpriteFrame:
                nine->initWithSpriteFrameName(texture);
                nine->setCapInsets(m_capInsets);
                break;
            default:
                break;
        }
    } else {
        WKSprite* sprite = static_cast<WKSprite*>(m_pBarRenderer);
        switch (texType) {
            case kWidgetTextureImageFile:
                sprite->initWithFile(texture);
                break;
            case kWidgetTextureSpriteFrame:
                sprite->initWithSpriteFrameName(texture);
                break;
            default:
                break;
        }
    }
    // A renderer just made by setScale9Enabled has not had the widget's colour and opacity yet.
    applyRGBAToRenderer(m_pBarRenderer);
    // Measured before fitRendererToSize, which derives length and scale from it.
    m_barRendererTextureSize = m_pBarRenderer->getContentSize();
    // Anchor and mirroring only: the placement comes with the fit below.
    switch (m_barType) {
        case kLoadingBarRight:
            m_pBarRenderer->setAnchorPoint(WKPoint(1.0f, 0.5f));
            if (!m_scale9Enabled) {
                static_cast<WKSprite*>(m_pBarRenderer)->setFlipX(true);
            }
            break;
        case kLoadingBarLeft:
            m_pBarRenderer->setAnchorPoint(WKPoint(0.0f, 0.5f));
            if (!m_scale9Enabled) {
                static_cast<WKSprite*>(m_pBarRenderer)->setFlipX(false);
            }
            break;
        default:
            break;
    }
    fitRendererToSize();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (m_scale9Enabled == enabled) {
        return;
    }
    // The flag changes before loadTexture runs, because loadTexture picks its cast by it.
    m_scale9Enabled = enabled;
    WKNode::removeChildWithCleanup(m_pBarRenderer, true);
    m_pBarRenderer = nullptr;
    if (m_scale9Enabled) {
        m_pBarRenderer = WKScale9Sprite::create();
    } else {
        m_pBarRenderer = WKSprite::create();
    }
    // Puts the stored image into the new renderer; with no image stored the call returns at once
    // and the renderer stays empty.
    loadTexture(m_textureFile.c_str(), m_renderBarTexType);
    WKNode::addChildWithZTag(m_pBarRenderer, -1, -1);
    if (m_scale9Enabled) {
        // ignoreContentAdaptWithSize writes m_prevIgnoreSize itself, so the earlier choice is
        // saved first and put back after the call; otherwise switching scale9 off would give back
        // false.
        const bool ignoreBefore = m_ignoreSize;
        ignoreContentAdaptWithSize(false);
        m_prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
    setCapInsets(m_capInsets);
    // The reload shows a sprite's whole texture, so the percentage is applied again.
    setPercent(m_percent);
}

void LoadingBar::setCapInsets(const WKRect& capInsets) {
    m_capInsets = capInsets;
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pBarRenderer)->setCapInsets(capInsets);
    }
}

void LoadingBar::setPercent(int percent) {
    if (percent < 0 || percent > 100) {
        return;
    }
    if (m_totalLength <= 0.0f) {
        return;
    }
    m_percent = percent;
    const float fraction = static_cast<float>(m_percent) / 100.0f;
    if (m_scale9Enabled) {
        resizeScale9ToPercent();
        return;
    }
    WKSprite* sprite = static_cast<WKSprite*>(m_pBarRenderer);
    // Origin and height stay, and the width comes from the recorded whole size, so repeated cuts
    // do not add up. A texture 200 wide at 25 percent is cut to 50; in a widget 400 wide the scale
    // of 2 makes that 100, a quarter of the length.
    WKRect rect = sprite->getTextureRect();
    rect.size.width = m_barRendererTextureSize.width * fraction;
    sprite->setTextureRectRotated(rect, sprite->isTextureRectRotated(), rect.size);
}

// At 30 percent of a length of 200 the width is 60. The stored percentage is used, so a resize
// through fitRendererToSize keeps it.
void LoadingBar::resizeScale9ToPercent() {
    const float width = (static_cast<float>(m_percent) / 100.0f) * m_totalLength;
    static_cast<WKScale9Sprite*>(m_pBarRenderer)->setPreferredSize(WKSize(width, m_size.height));
}

void LoadingBar::fitRendererToSize() {
    // With scale9 on and ignore size still on, as can happen during the reload in
    // setScale9Enabled, neither branch runs and the earlier length stays.
    if (!m_ignoreSize) {
        m_totalLength = m_size.width;
        if (m_scale9Enabled) {
            resizeScale9ToPercent();
        } else {
            const WKSize& textureSize = m_barRendererTextureSize;
            if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
                m_pBarRenderer->setScale(1.0f);
                return;
            }
            // The scales come from the whole texture, not the cut part, so a sprite keeps its
            // percentage through a resize.
            m_pBarRenderer->setScaleX(m_size.width / textureSize.width);
            m_pBarRenderer->setScaleY(m_size.height / textureSize.height);
        }
    } else if (!m_scale9Enabled) {
        m_totalLength = m_barRendererTextureSize.width;
        m_pBarRenderer->setScale(1.0f);
        m_size = m_barRendererTextureSize;
    }
    switch (m_barType) {
        case kLoadingBarLeft:
            m_pBarRenderer->setPosition(WKPoint(-m_totalLength * 0.5f, 0.0f));
            break;
        case kLoadingBarRight:
            m_pBarRenderer->setPosition(WKPoint(m_totalLength * 0.5f, 0.0f));
            break;
        default:
            break;
    }
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-slice bar is there to be stretched: it never takes its own size.
    if (m_scale9Enabled && ignore) {
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
    m_prevIgnoreSize = ignore;
}

const WKSize& LoadingBar::getContentSize() { return m_barRendererTextureSize; }

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    fitRendererToSize();
}

WKNode* LoadingBar::getVirtualRenderer() { return m_pBarRenderer; }

std::string LoadingBar::getDescription() const { return "LoadingBar"; }

void LoadingBar::updateRendererColor() { applyColorToRenderer(m_pBarRenderer); }

void LoadingBar::updateRendererOpacity() { applyOpacityToRenderer(m_pBarRenderer); }

void LoadingBar::updateRendererRGBA() { applyRGBAToRenderer(m_pBarRenderer); }

Widget* LoadingBar::createCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copySpecialProperties(Widget* widget) {
    LoadingBar* model = dynamic_cast<LoadingBar*>(widget);
    if (model == nullptr) {
        return;
    }
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    // Scale9 comes first so that the image loads into the right kind of renderer. The percentage
    // follows the image, because with ignore size on it is the load that gives the length
    // setPercent needs.
    setScale9Enabled(model->m_scale9Enabled);
    loadTexture(model->m_textureFile.c_str(), model->m_renderBarTexType);
    setCapInsets(model->m_capInsets);
    setPercent(model->m_percent);
    setDirection(model->m_barType);
}

}  // namespace ui
}  // namespace wick
