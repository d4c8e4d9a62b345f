#include "nodes/WKMenuItemSprite.h"

#include "base/WKLog.h"

namespace wick {

// An image node can be a child of one parent only: a node already placed
// elsewhere (or in another role of this item) is refused.
static bool acceptImage(WKNode* pImage) {
    if (pImage && pImage->getParent()) {
        WKLog("WKMenuItemSprite: an image that already has a parent was refused");
        return false;
    }
    return true;
}

WKMenuItemSprite::WKMenuItemSprite() : m_pNormalImage(nullptr), m_pSelectedImage(nullptr), m_pDisabledImage(nullptr) {}

WKMenuItemSprite::~WKMenuItemSprite() {}

WKMenuItemSprite* WKMenuItemSprite::create(WKNode* normalSprite, WKNode* selectedSprite, WKObject* target,
                                           SEL_MenuHandler selector) {
    return createWithDisabled(normalSprite, selectedSprite, nullptr, target, selector);
}

WKMenuItemSprite* WKMenuItemSprite::createWithDisabled(WKNode* normalSprite, WKNode* selectedSprite,
                                                       WKNode* disabledSprite, WKObject* target,
                                                       SEL_MenuHandler selector) {
    WKMenuItemSprite* pRet = new WKMenuItemSprite();
    pRet->initWithNormalSprite(normalSprite, selectedSprite, disabledSprite, target, selector);
    pRet->autorelease();
    return pRet;
}

bool WKMenuItemSprite::initWithNormalSprite(WKNode* normalSprite, WKNode* selectedSprite, WKNode* disabledSprite,
                                            WKObject* target, SEL_MenuHandler selector) {
    WKMenuItem::initWithTarget(target, selector);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    if (m_pNormalImage) {
        setContentSize(m_pNormalImage->getContentSize());
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

WKNode* WKMenuItemSprite::getNormalImage() { return m_pNormalImage; }

WKNode* WKMenuItemSprite::getSelectedImage() { return m_pSelectedImage; }

WKNode* WKMenuItemSprite::getDisabledImage() { return m_pDisabledImage; }

void WKMenuItemSprite::setNormalImage(WKNode* pImage) {
    if (pImage == m_pNormalImage) {
        return;
    }
    if (!acceptImage(pImage)) {
        return;
    }
    if (pImage) {
        addChildWithZTag(pImage, 0, kNormalTag);
        pImage->setAnchorPoint(WKPoint(0.0f, 0.0f));
    }
    if (m_pNormalImage) {
        removeChildWithCleanup(m_pNormalImage, true);
    }
    m_pNormalImage = pImage;
    // Without a normal image nothing gives the box a size.
    setContentSize(m_pNormalImage ? m_pNormalImage->getContentSize() : WKSizeZero);
    updateImagesVisibility();
}

void WKMenuItemSprite::setSelectedImage(WKNode* pImage) {
    if (pImage == m_pNormalImage || pImage == m_pSelectedImage) {
        return;
    }
    if (!acceptImage(pImage)) {
        return;
    }
    if (pImage) {
        addChildWithZTag(pImage, 0, kSelectedTag);
        pImage->setAnchorPoint(WKPoint(0.0f, 0.0f));
    }
    if (m_pSelectedImage) {
        removeChildWithCleanup(m_pSelectedImage, true);
    }
    m_pSelectedImage = pImage;
    updateImagesVisibility();
}

void WKMenuItemSprite::setDisabledImage(WKNode* pImage) {
    if (pImage == m_pNormalImage || pImage == m_pDisabledImage) {
        return;
    }
    if (!acceptImage(pImage)) {
        return;
    }
    if (pImage) {
        addChildWithZTag(pImage, 0, kDisableTag);
        pImage->setAnchorPoint(WKPoint(0.0f, 0.0f));
    }
    if (m_pDisabledImage) {
        removeChildWithCleanup(m_pDisabledImage, true);
    }
    m_pDisabledImage = pImage;
    updateImagesVisibility();
}

void WKMenuItemSprite::selected() {
    WKMenuItem::selected();
    if (!m_pNormalImage) {
        return;
    }
    if (m_pDisabledImage) {
        m_pDisabledImage->setVisible(false);
    }
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        m_pNormalImage->setVisible(true);
    }
}

void WKMenuItemSprite::unselected() {
    WKMenuItem::unselected();
    if (!m_pNormalImage) {
        return;
    }
    m_pNormalImage->setVisible(true);
    if (m_pSelectedImage) {
        m_pSelectedImage->setVisible(false);
    }
    if (m_pDisabledImage) {
        m_pDisabledImage->setVisible(false);
    }
}

void WKMenuItemSprite::setEnabled(bool bEnabled) {
    if (m_bEnabled != bEnabled) {
        WKMenuItem::setEnabled(bEnabled);
        updateImagesVisibility();
    }
}

static void show(WKNode* pImage, bool bVisible) {
    if (pImage) {
        pImage->setVisible(bVisible);
    }
}

void WKMenuItemSprite::updateImagesVisibility() {
    if (m_bEnabled) {
        show(m_pNormalImage, true);
        show(m_pSelectedImage, false);
        show(m_pDisabledImage, false);
    } else if (m_pDisabledImage) {
        show(m_pNormalImage, false);
        show(m_pSelectedImage, false);
        show(m_pDisabledImage, true);
    } else {
        show(m_pNormalImage, true);
        show(m_pSelectedImage, false);
    }
}

}  // namespace wick
