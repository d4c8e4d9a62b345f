/*
 * Swaps the visibility of up to three child nodes so that a menu item looks normal, selected or
 * disabled. Each image setter goes through placeImage, which exchanges the child, and then through
 * updateImagesVisibility, which goes by the enabled flag; selected and unselected switch the
 * images directly. The slots are plain pointers to children of the item, so an image should be
 * replaced through its setter, which keeps slot and child list in step.
 */
#include "engine/nodes/WKMenuItemSprite.h"

#include "engine/base/WKLog.h"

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

// Puts an accepted image in the role's slot as a child of the item, in place
// of the slot's old image; false, with nothing changed, for a refused one.
static bool placeImage(WKNode* pItem, WKNode*& pSlot, WKNode* pImage, int nTag) {
    if (!acceptImage(pImage)) {
        return false;
    }
    // NULL is an accepted image: it skips this step and only empties the slot.
    if (pImage) {
        pItem->addChildWithZTag(pImage, 0, nTag);
        pImage->setAnchorPoint(WKPoint(0.0f, 0.0f));
    }
    // The slot still names the old image here, as it is overwritten only afterwards. Removal with
    // cleanup also ends the old image's actions and scheduled calls.
    if (pSlot) {
        pItem->removeChildWithCleanup(pSlot, true);
    }
    pSlot = pImage;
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
    // Must come before the setters: it turns the item on, and they choose the visible image by
    // that flag. Run after them, it would leave a given disabled image showing.
    WKMenuItem::initWithTarget(target, selector);
    setNormalImage(normalSprite);
    setSelectedImage(selectedSprite);
    setDisabledImage(disabledSprite);
    // Matters when an item is initialised again with the image it already has: setNormalImage then
    // returns early and does not set the size.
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
    // The same image is tested first, since placeImage would log and refuse it for already having
    // this item as its parent.
    if (pImage == m_pNormalImage || !placeImage(this, m_pNormalImage, pImage, kNormalTag)) {
        return;
    }
    // Without a normal image nothing gives the box a size.
    setContentSize(m_pNormalImage ? m_pNormalImage->getContentSize() : WKSizeZero);
    updateImagesVisibility();
}

void WKMenuItemSprite::setSelectedImage(WKNode* pImage) {
    if (pImage == m_pNormalImage || pImage == m_pSelectedImage ||
        !placeImage(this, m_pSelectedImage, pImage, kSelectedTag)) {
        return;
    }
    updateImagesVisibility();
}

void WKMenuItemSprite::setDisabledImage(WKNode* pImage) {
    if (pImage == m_pNormalImage || pImage == m_pDisabledImage ||
        !placeImage(this, m_pDisabledImage, pImage, kDisableTag)) {
        return;
    }
    updateImagesVisibility();
}

void WKMenuItemSprite::selected() {
    WKMenuItem::selected();
    // Without a normal image only the flag changes and the other images stay as they were.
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
    // Setting the value it already has leaves the images alone, so a selected item keeps its
    // selected look.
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

// Does not look at the selected flag: an image change or a switch of the enabled state on a
// selected item brings back the normal or disabled look until selected() is called again.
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
        // With no disabled image the normal one stands in, so the item looks the same on and off.
        show(m_pNormalImage, true);
        show(m_pSelectedImage, false);
    }
}

}  // namespace wick
