#include "engine/nodes/WKMenu.h"

#include "engine/base/WKArray.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKTouch.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/nodes/WKMenuItem.h"

namespace wick {

WKMenu::WKMenu() : m_bEnabled(false), m_eState(kWKMenuStateWaiting), m_pSelectedItem(nullptr) {}

WKMenu::~WKMenu() {}

WKMenu* WKMenu::create() { return createWithArray(nullptr); }

WKMenu* WKMenu::create(WKMenuItem* item, ...) {
    va_list args;
    va_start(args, item);
    WKMenu* pRet = createWithItems(item, args);
    va_end(args);
    return pRet;
}

WKMenu* WKMenu::createWithItems(WKMenuItem* item, va_list args) {
    WKArray* pArray = nullptr;
    if (item) {
        pArray = WKArray::create(item, static_cast<WKObject*>(nullptr));
        WKMenuItem* i = va_arg(args, WKMenuItem*);
        while (i) {
            pArray->addObject(i);
            i = va_arg(args, WKMenuItem*);
        }
    }
    return createWithArray(pArray);
}

WKMenu* WKMenu::createWithItem(WKMenuItem* item) { return create(item, static_cast<WKMenuItem*>(nullptr)); }

WKMenu* WKMenu::createWithArray(WKArray* pArrayOfItems) {
    WKMenu* pRet = new WKMenu();
    if (pRet->initWithArray(pArrayOfItems)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool WKMenu::init() { return initWithArray(nullptr); }

bool WKMenu::initWithArray(WKArray* pArrayOfItems) {
    if (!WKLayer::init()) {
        return false;
    }
    setTouchPriority(kWKMenuHandlerPriority);
    setTouchMode(kWKTouchesOneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;

    const WKSize s = WKDirector::sharedDirector()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(WKPoint(0.5f, 0.5f));
    setContentSize(s);
    setPosition(WKPoint(s.width / 2, s.height / 2));

    if (pArrayOfItems) {
        int z = 0;
        WKObject* pObj = nullptr;
        WK_ARRAY_FOREACH(pArrayOfItems, pObj) {
            addChildWithZ(static_cast<WKNode*>(pObj), z);
            ++z;
        }
    }

    m_eState = kWKMenuStateWaiting;
    m_pSelectedItem = nullptr;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void WKMenu::addChild(WKNode* child) { WKLayerRGBA::addChild(child); }

void WKMenu::addChildWithZ(WKNode* child, int zOrder) { WKLayerRGBA::addChildWithZ(child, zOrder); }

void WKMenu::addChildWithZTag(WKNode* child, int zOrder, int tag) { WKLayerRGBA::addChildWithZTag(child, zOrder, tag); }

void WKMenu::removeChildWithCleanup(WKNode* child, bool cleanup) {
    if (child && child == m_pSelectedItem) {
        m_pSelectedItem = nullptr;
    }
    WKLayerRGBA::removeChildWithCleanup(child, cleanup);
}

// The selected item is not retained: forgetting it here keeps the menu from
// pointing at an item that the removal may destroy.
void WKMenu::removeAllChildrenWithCleanup(bool cleanup) {
    m_pSelectedItem = nullptr;
    WKLayerRGBA::removeAllChildrenWithCleanup(cleanup);
}

void WKMenu::registerWithTouchDispatcher() {
    if (WKTouchDispatcher* pDispatcher = WKDirector::sharedDirector()->getTouchDispatcher()) {
        pDispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

void WKMenu::onExit() {
    if (m_eState == kWKMenuStateTrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kWKMenuStateWaiting;
    }
    WKLayerRGBA::onExit();
}

WKMenuItem* WKMenu::itemForTouch(WKTouch* touch) {
    const WKPoint touchLocation = touch->getLocation();
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(m_pChildren, pObj) {
        WKMenuItem* pChild = dynamic_cast<WKMenuItem*>(pObj);
        if (pChild && pChild->isVisible() && pChild->isEnabled()) {
            const WKPoint local = pChild->convertToNodeSpace(touchLocation);
            WKRect r = pChild->rect();
            r.origin = WKPointZero;
            if (r.containsPoint(local)) {
                return pChild;
            }
        }
    }
    return nullptr;
}

bool WKMenu::touchBegan(WKTouch* touch, WKEvent* event) {
    if (m_eState != kWKMenuStateWaiting || !m_bVisible || !m_bEnabled) {
        return false;
    }
    for (WKNode* c = m_pParent; c != nullptr; c = c->getParent()) {
        if (!c->isVisible()) {
            return false;
        }
    }
    m_pSelectedItem = itemForTouch(touch);
    if (m_pSelectedItem) {
        m_eState = kWKMenuStateTrackingTouch;
        m_pSelectedItem->selected();
        return true;
    }
    return false;
}

void WKMenu::touchMoved(WKTouch* touch, WKEvent* event) {
    WKMenuItem* pCurrentItem = itemForTouch(touch);
    if (pCurrentItem == m_pSelectedItem) {
        return;
    }
    if (m_pSelectedItem) {
        m_pSelectedItem->unselected();
    }
    m_pSelectedItem = pCurrentItem;
    if (m_pSelectedItem) {
        m_pSelectedItem->selected();
    }
}

void WKMenu::touchEnded(WKTouch* touch, WKEvent* event) {
    if (WKMenuItem* pItem = m_pSelectedItem) {
        // The callback may remove the item (or the menu) from the tree.
        pItem->retain();
        pItem->unselected();
        pItem->activate();
        pItem->release();
    }
    m_eState = kWKMenuStateWaiting;
}

void WKMenu::touchCancelled(WKTouch* touch, WKEvent* event) {
    if (m_pSelectedItem) {
        m_pSelectedItem->unselected();
    }
    m_eState = kWKMenuStateWaiting;
}

}  // namespace wick
