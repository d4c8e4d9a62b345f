/*
 * Keeps one renderer node, either a plain sprite or a nine-slice sprite, matched to an image name,
 * a size and the widget's look. loadTexture is the central path: it stores the name and type,
 * fills the renderer, caches the image size, then fits, anchors, flips and colours the result.
 * Switching nine-slice mode replaces the renderer and runs that path again with the stored name.
 * m_scale9Enabled tells which class m_pImageRenderer has, so the casts hold only while the two
 * change together. initRenderer has to run before an image is loaded.
 */
#include "extensions/gui/widgets/ImageView.h"

#include "engine/sprites/WKSprite.h"
#include "extensions/gui/nineslice/WKScale9Sprite.h"

namespace wick {
namespace ui {

using extension::WKScale9Sprite;

ImageView::ImageView()
    : m_scale9Enabled(false),
      m_prevIgnoreSize(true),
      m_pImageRenderer(nullptr),
      m_imageTexType(kWidgetTextureImageFile) {}

ImageView::~ImageView() {}

ImageView* ImageView::create() {
    ImageView* view = new ImageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

WKObject* ImageView::createInstance() { return ImageView::create(); }

void ImageView::initRenderer() {
    m_pImageRenderer = WKSprite::create();
    WKNode::addChildWithZTag(m_pImageRenderer, -1, -1);
}

void ImageView::loadTexture(const char* fileName, int texType) {
    // This also covers the internal calls from setScale9Enabled and copySpecialProperties, which
    // pass an empty name when no image has been stored yet.
    if (fileName == nullptr || fileName[0] == '\0') {
        return;
    }
    m_textureFile = fileName;
    m_imageTexType = texType;
    // A file or frame that cannot be found leaves the renderer as it was.
    if (m_scale9Enabled) {
        WKScale9Sprite* nine = static_cast<WKScale9Sprite*>(m_pImageRenderer);
        switch (m_imageTexType) {
            case kWidgetTextureImageFile:
                nine->initWithFile(fileName);
                nine->setCapInsets(m_capInsets);
                break;
            case kWidgetTextureSpriteFrame:
                nine->initWithSpriteFrameName(fileName);
                nine->setCapInsets(m_capInsets);
                break;
            // An unknown type keeps the renderer's image, yet the name and type are already stored
            // and the refit below still runs.
            default:
                break;
        }
    } else {
        WKSprite* sprite = static_cast<WKSprite*>(m_pImageRenderer);
        switch (m_imageTexType) {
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
    m_imageTextureSize = m_pImageRenderer->getContentSize();
    // The fit comes before the flips because in nine-slice mode the flips are written into the
    // renderer's scale.
    imageTextureScaleChangedWithSize();
    updateAnchorPoint();
    updateFlippedX();
    updateFlippedY();
    applyRGBAToRenderer(m_pImageRenderer);
}

void ImageView::setScale9Enabled(bool enabled) {
    if (m_scale9Enabled == enabled) {
        return;
    }
    m_scale9Enabled = enabled;
    // The flag has changed but the old renderer is of the other class, so it must be replaced
    // before loadTexture casts it.
    WKNode::removeChildWithCleanup(m_pImageRenderer, true);
    m_pImageRenderer = nullptr;
    if (m_scale9Enabled) {
        m_pImageRenderer = WKScale9Sprite::create();
    } else {
        m_pImageRenderer = WKSprite::create();
    }
    // While nine-slice is being switched on, m_ignoreSize still has its old value here. If it is
    // true, the fit leaves m_size alone, so the shown size is still there to copy below.
    loadTexture(m_textureFile.c_str(), m_imageTexType);
    WKNode::addChildWithZTag(m_pImageRenderer, -1, -1);
    if (m_scale9Enabled) {
        const bool ignoreBefore = m_ignoreSize;
        // The view goes on showing the size it showed: while it followed
        // its image, that size becomes the one it is stretched to.
        if (ignoreBefore) {
            m_customSize = m_size;
        }
        ignoreContentAdaptWithSize(false);
        // Has to follow the call above, which stores false in m_prevIgnoreSize and would otherwise
        // lose the choice to bring back later.
        m_prevIgnoreSize = ignoreBefore;
    } else {
        ignoreContentAdaptWithSize(m_prevIgnoreSize);
    }
    // Needed when no image name is stored: loadTexture then returned before giving the new
    // renderer its insets.
    setCapInsets(m_capInsets);
}

void ImageView::setCapInsets(const WKRect& capInsets) {
    m_capInsets = capInsets;
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pImageRenderer)->setCapInsets(capInsets);
    }
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    // A nine-slice image is there to be stretched: it never takes its own size.
    if (m_scale9Enabled && ignore) {
        return;
    }
    Widget::ignoreContentAdaptWithSize(ignore);
    m_prevIgnoreSize = ignore;
}

void ImageView::setAnchorPoint(const WKPoint& anchorPoint) {
    Widget::setAnchorPoint(anchorPoint);
    if (m_pImageRenderer) {
        m_pImageRenderer->setAnchorPoint(anchorPoint);
    }
}

const WKSize& ImageView::getContentSize() { return m_imageTextureSize; }

WKNode* ImageView::getVirtualRenderer() { return m_pImageRenderer; }

std::string ImageView::getDescription() const { return "ImageView"; }

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    imageTextureScaleChangedWithSize();
}

void ImageView::imageTextureScaleChangedWithSize() {
    if (m_pImageRenderer == nullptr) {
        return;
    }
    // Ignoring the size makes the widget follow the image at scale 1. In nine-slice mode nothing
    // is touched, which matters while setScale9Enabled is still switching over.
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            m_pImageRenderer->setScale(1.0f);
            m_size = m_imageTextureSize;
        }
        return;
    }
    // A nine-slice sprite is resized through its preferred size and not its scale, which leaves
    // the scale free to carry the flips.
    if (m_scale9Enabled) {
        static_cast<WKScale9Sprite*>(m_pImageRenderer)->setPreferredSize(m_size);
        return;
    }
    const WKSize& textureSize = m_pImageRenderer->getContentSize();
    // An empty image would make the divisions below divide by zero.
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        m_pImageRenderer->setScale(1.0f);
        return;
    }
    // Each axis scales on its own, so proportions may change: a 100 by 100 image in a 200 by 50
    // widget gets scales 2 and 0.5.
    m_pImageRenderer->setScaleX(m_size.width / textureSize.width);
    m_pImageRenderer->setScaleY(m_size.height / textureSize.height);
}

void ImageView::updateRendererColor() { applyColorToRenderer(m_pImageRenderer); }

void ImageView::updateRendererOpacity() { applyOpacityToRenderer(m_pImageRenderer); }

void ImageView::updateRendererRGBA() { applyRGBAToRenderer(m_pImageRenderer); }

// A nine-slice sprite is mirrored by a scale of -1. A plain sprite's scale already holds its
// stretch, so it uses the sprite's flip flag instead.
void ImageView::updateFlippedX() {
    if (m_scale9Enabled) {
        m_pImageRenderer->setScaleX(m_flipX ? -1.0f : 1.0f);
    } else {
        static_cast<WKSprite*>(m_pImageRenderer)->setFlipX(m_flipX);
    }
}

void ImageView::updateFlippedY() {
    if (m_scale9Enabled) {
        m_pImageRenderer->setScaleY(m_flipY ? -1.0f : 1.0f);
    } else {
        static_cast<WKSprite*>(m_pImageRenderer)->setFlipY(m_flipY);
    }
}

Widget* ImageView::createCloneInstance() { return ImageView::create(); }

void ImageView::copySpecialProperties(Widget* widget) {
    ImageView* model = dynamic_cast<ImageView*>(widget);
    if (model == nullptr) {
        return;
    }
    // Set first because setScale9Enabled reads it when it switches nine-slice off.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    // The mode is settled before the image is loaded, so that the image goes into the right kind
    // of renderer.
    setScale9Enabled(model->m_scale9Enabled);
    loadTexture(model->m_textureFile.c_str(), model->m_imageTexType);
    setCapInsets(model->m_capInsets);
}

}  // namespace ui
}  // namespace wick
