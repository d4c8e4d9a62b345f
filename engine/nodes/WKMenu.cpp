/*
 * Runs a menu whose items can be picked by touch, by keys or pad buttons, and by the mouse. Each
 * source has its own unretained pointer, m_pSelectedItem, m_pFocusedItem and m_pHoveredItem, and
 * all three show themselves through the item's selected and unselected calls. A touch moves the
 * state from waiting to tracking, and until it ends key actions and hovering are held off. Keys
 * and buttons are first mapped to a common action that takeKeyAction carries out; touches and the
 * mouse find their item through itemAt.
 */
#include "engine/nodes/WKMenu.h"

#include <cmath>

#include "engine/base/TypeInfo.h"
#include "engine/base/WKArray.h"
#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTouch.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/nodes/WKMenuItem.h"

namespace wick {

WKMenu::WKMenu()
    : m_bEnabled(false), m_eState(kWKMenuStateWaiting), m_pSelectedItem(nullptr), m_pFocusedItem(nullptr) {}

WKMenu::~WKMenu() {}

WKMenu* WKMenu::create() { return createWithArray(nullptr); }

WKMenu* WKMenu::create(WKMenuItem* item, ...) {
    // The argument list must end with a null item, since createWithItems reads until it meets one.
    // A null first item gives an empty menu and the rest is not read.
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

// The cast makes the terminator a real pointer in the variable arguments, which is the type va_arg
// reads back.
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
    // A menu takes one touch at a time, ahead of or behind other delegates according to its own
    // priority rather than the layer default.
    setTouchPriority(kWKMenuHandlerPriority);
    setTouchMode(kWKTouchesOneByOne);
    setTouchEnabled(true);
    // Not yet running: on now, registered when it enters. Set directly so a
    // menu kept off screen is not named as a layer whose keys were turned on
    // in vain.
    m_bKeyboardEnabled = true;
    m_bGamepadEnabled = true;
    m_bMouseEnabled = true;
    m_bEnabled = true;

    const WKSize s = WKDirector::sharedDirector()->getWinSize();
    // With the anchor ignored, the position places the menu's origin at the window's centre, so
    // items are laid out around it: in a 480 by 320 window an item at (0, 50) sits at (240, 210).
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(WKPoint(0.5f, 0.5f));
    setContentSize(s);
    setPosition(WKPoint(s.width / 2, s.height / 2));

    if (pArrayOfItems) {
        int z = 0;
        WKObject* pObj = nullptr;
        WK_ARRAY_FOREACH(pArrayOfItems, pObj) {
            // The cast is unchecked, so the array must hold nodes. Array order becomes z order:
            // three items get 0, 1 and 2.
            addChildWithZ(static_cast<WKNode*>(pObj), z);
            ++z;
        }
    }

    m_eState = kWKMenuStateWaiting;
    m_pSelectedItem = nullptr;
    m_pFocusedItem = nullptr;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void WKMenu::addChild(WKNode* child) { WKLayerRGBA::addChild(child); }

void WKMenu::addChildWithZ(WKNode* child, int zOrder) { WKLayerRGBA::addChildWithZ(child, zOrder); }

void WKMenu::addChildWithZTag(WKNode* child, int zOrder, int tag) { WKLayerRGBA::addChildWithZTag(child, zOrder, tag); }

// The selected and focused items are not retained: forgetting them here keeps
// the menu from pointing at an item that the removal may destroy.
void WKMenu::forgetItem(WKNode* child) {
    // Only the pointers are dropped; the state is left as it is. If the item goes while a touch is
    // tracked, touchMoved and touchEnded carry on with a null selection.
    if (child && child == m_pSelectedItem) {
        m_pSelectedItem = nullptr;
    }
    if (child && child == m_pFocusedItem) {
        m_pFocusedItem = nullptr;
    }
    if (child && child == m_pHoveredItem) {
        m_pHoveredItem = nullptr;
    }
}

void WKMenu::removeChildWithCleanup(WKNode* child, bool cleanup) {
    forgetItem(child);
    WKLayerRGBA::removeChildWithCleanup(child, cleanup);
}

void WKMenu::removeAllChildrenWithCleanup(bool cleanup) {
    m_pSelectedItem = nullptr;
    m_pFocusedItem = nullptr;
    m_pHoveredItem = nullptr;
    WKLayerRGBA::removeAllChildrenWithCleanup(cleanup);
}

void WKMenu::registerWithTouchDispatcher() {
    if (WKTouchDispatcher* pDispatcher = WKDirector::sharedDirector()->getTouchDispatcher()) {
        // The last argument asks for swallowing: a touch that touchBegan claims goes no further,
        // and one it refuses does.
        pDispatcher->addTargetedDelegate(this, getTouchPriority(), true);
    }
}

void WKMenu::onExit() {
    if (m_pHoveredItem) {
        if (m_pHoveredItem != m_pSelectedItem && m_pHoveredItem != m_pFocusedItem) {
            m_pHoveredItem->unselected();
        }
        m_pHoveredItem = nullptr;
    }
    // Until the mouse moves again after the menu comes back, touchEnded will not hover anything
    // from an old position.
    m_bMouseSeen = false;
    if (m_pFocusedItem) {
        if (m_pFocusedItem != m_pSelectedItem) {
            m_pFocusedItem->unselected();
        }
        m_pFocusedItem = nullptr;
    }
    // A touch still in progress is given up without activating anything. The state must return to
    // waiting, because isTouchable and canBeWalked refuse in any other and the menu would come
    // back deaf.
    if (m_eState == kWKMenuStateTrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = kWKMenuStateWaiting;
    }
    WKLayerRGBA::onExit();
}

WKMenuItem* WKMenu::itemForTouch(WKTouch* touch) { return itemAt(touch->getLocation()); }

WKMenuItem* WKMenu::itemAt(const WKPoint& touchLocation) {
    WKObject* pObj = nullptr;
    // Children are tried in array order and the first hit wins, so where two items overlap the
    // earlier one gets the touch. Children that are not menu items are passed over.
    WK_ARRAY_FOREACH(m_pChildren, pObj) {
        WKMenuItem* pChild = dynamic_cast<WKMenuItem*>(pObj);
        if (pChild && pChild->isVisible() && pChild->isEnabled()) {
            const WKPoint local = pChild->convertToNodeSpace(touchLocation);
            WKRect r = pChild->rect();
            // The point is already in the item's own space, so the rectangle must start at zero
            // too: a 100 by 40 item is hit at local (30, 10) wherever it stands in the menu.
            r.origin = WKPointZero;
            if (r.containsPoint(local)) {
                return pChild;
            }
        }
    }
    return nullptr;
}

bool WKMenu::isTouchable() {
    // Requiring the waiting state also turns away a second finger while the first is being
    // tracked.
    if (m_eState != kWKMenuStateWaiting || !m_bVisible || !m_bEnabled) {
        return false;
    }
    // A hidden ancestor hides the menu without changing the menu's own flag, so the whole chain is
    // checked.
    for (WKNode* c = m_pParent; c != nullptr; c = c->getParent()) {
        if (!c->isVisible()) {
            return false;
        }
    }
    return true;
}

bool WKMenu::touchBegan(WKTouch* touch, WKEvent* event) {
    if (!isTouchable()) {
        return false;
    }
    m_pSelectedItem = itemForTouch(touch);
    if (m_pSelectedItem) {
        // The finger takes over from the keys.
        if (m_pFocusedItem && m_pFocusedItem != m_pSelectedItem) {
            m_pFocusedItem->unselected();
        }
        // With the focus gone, the next key starts again from the first walkable item.
        m_pFocusedItem = nullptr;
        m_eState = kWKMenuStateTrackingTouch;
        m_pSelectedItem->selected();
        return true;
    }
    return false;
}

void WKMenu::touchMoved(WKTouch* touch, WKEvent* event) {
    // The selection follows the finger: sliding off an item unselects it, sliding onto another
    // selects that one. Whatever is selected when the finger lifts is activated, which may be
    // nothing.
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
    // The state changes only after the callback has returned, so during it the menu takes no new
    // touch or key action unless onExit has already reset the state. updateHover below needs the
    // waiting state as well.
    m_eState = kWKMenuStateWaiting;
    // The activation unselected the item; a mouse still over it hovers it.
    if (m_bMouseSeen && m_bRunning) {
        // Cleared first, because updateHover returns early when the item under the mouse is the
        // one already recorded, and the item would then stay unselected.
        m_pHoveredItem = nullptr;
        updateHover(WKDirector::sharedDirector()->getMouseDispatcher()->position());
    }
}

void WKMenu::touchCancelled(WKTouch* touch, WKEvent* event) {
    if (m_pSelectedItem) {
        m_pSelectedItem->unselected();
    }
    m_eState = kWKMenuStateWaiting;
}

// ---- keys and pads ------------------------------------------------------------

void WKMenu::registerWithKeyboardDispatcher() {
    if (WKKeyboardDispatcher* pDispatcher = WKDirector::sharedDirector()->getKeyboardDispatcher()) {
        // Replaces the layer's priority 0, non-swallowing registration; swallowsKey tells which
        // keys the menu wants to keep.
        pDispatcher->addDelegate(this, kWKMenuHandlerPriority, true);
    }
}

void WKMenu::registerWithGamepadDispatcher() {
    if (WKGamepadDispatcher* pDispatcher = WKDirector::sharedDirector()->getGamepadDispatcher()) {
        pDispatcher->addDelegate(this, kWKMenuHandlerPriority, true);
    }
}

WKMenu::KeyAction WKMenu::actionForKey(WKKeyCode code) {
    switch (code) {
        case kWKKeyUp:
            return kKeyActionUp;
        case kWKKeyDown:
            return kKeyActionDown;
        case kWKKeyLeft:
            return kKeyActionLeft;
        case kWKKeyRight:
            return kKeyActionRight;
        case kWKKeyReturn:
        case kWKKeyKeypadEnter:
        case kWKKeySpace:
            return kKeyActionActivate;
        default:
            // An unmapped key has no action, so takeKeyAction ignores it and swallowsKey answers
            // false.
            return kKeyActionNone;
    }
}

WKMenu::KeyAction WKMenu::actionForButton(WKGamepadButton button) {
    switch (button) {
        case kWKGamepadButtonDpadUp:
            return kKeyActionUp;
        case kWKGamepadButtonDpadDown:
            return kKeyActionDown;
        case kWKGamepadButtonDpadLeft:
            return kKeyActionLeft;
        case kWKGamepadButtonDpadRight:
            return kKeyActionRight;
        case kWKGamepadButtonA:
            return kKeyActionActivate;
        default:
            return kKeyActionNone;
    }
}

namespace {

// Accepts null, so the result of a failed dynamic_cast or an unset focus can be passed straight
// in.
bool isWalkable(WKMenuItem* item) { return item && item->isVisible() && item->isEnabled(); }

// The centre of the item's box as drawn on screen: its content box through
// the whole world transform (its and its parents' rotation, scale, mirroring
// and anchors), so the arrows walk what the player sees.
WKPoint centreOf(WKMenuItem* item) {
    const WKSize size = item->getContentSize();
    // For a rotated item the result is the upright box around the turned corners, whose middle is
    // still the item's centre.
    const WKRect r = WKRectApplyAffineTransform(WKRect(0, 0, size.width, size.height), item->nodeToWorldTransform());
    return WKPoint(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

}  // namespace

WKMenuItem* WKMenu::firstWalkableItem() {
    WKObject* pObj = nullptr;
    // First means first in child order, not topmost or leftmost on screen.
    WK_ARRAY_FOREACH(m_pChildren, pObj) {
        WKMenuItem* pItem = dynamic_cast<WKMenuItem*>(pObj);
        if (isWalkable(pItem)) {
            return pItem;
        }
    }
    return nullptr;
}

bool WKMenu::canBeWalked() {
    if (!m_bRunning || !m_bEnabled || !m_bVisible || m_eState != kWKMenuStateWaiting) {
        return false;
    }
    for (WKNode* c = m_pParent; c != nullptr; c = c->getParent()) {
        if (!c->isVisible()) {
            return false;
        }
    }
    // At least one visible, enabled item is required, which is why takeKeyAction can use
    // firstWalkableItem without a null check.
    return firstWalkableItem() != nullptr;
}

WKMenuItem* WKMenu::nearestItem(float dirX, float dirY) {
    // Needs a focused item; takeKeyAction makes sure of one before calling. The result is null
    // when nothing lies in that direction, and there is no wrapping round.
    const WKPoint from = centreOf(m_pFocusedItem);
    WKMenuItem* pBest = nullptr;
    float bestScore = 0.0f;
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(m_pChildren, pObj) {
        WKMenuItem* pItem = dynamic_cast<WKMenuItem*>(pObj);
        if (!isWalkable(pItem) || pItem == m_pFocusedItem) {
            continue;
        }
        const WKPoint to = centreOf(pItem);
        // The direction is a unit step along one axis, so along is the distance ahead and across
        // the distance off the line. Going right, an item 100 to the right and 20 up has along 100
        // and across 20.
        const float along = (to.x - from.x) * dirX + (to.y - from.y) * dirY;
        const float across = std::fabs((to.x - from.x) * dirY - (to.y - from.y) * dirX);
        // Half a unit ahead at least (items side by side on the arrow's cross
        // line are not in its direction), and no farther off the line than
        // twice the way ahead: in a grid whose rows are a little offset, left
        // from the start of one row must not climb into the row above.
        if (along < 0.5f || across > 2.0f * along) {
            continue;
        }
        // Off the line counts double, so the neighbour in the same row or
        // column wins over a nearer one diagonally.
        const float score = along + 2.0f * across;
        // Going up, an item at (0, 100) from the focus scores 100 and one at (30, 50) scores 50 +
        // 60 = 110, so the straight one wins though it is farther. On a tie the earlier child
        // stays.
        if (!pBest || score < bestScore) {
            pBest = pItem;
            bestScore = score;
        }
    }
    return pBest;
}

void WKMenu::takeKeyAction(KeyAction action) {
    if (action == kKeyActionNone) {
        return;
    }
    if (!canBeWalked()) {
        nameWhenAllItemsDisabled();
        return;
    }
    // True when nothing is focused yet and also when the focused item has since been hidden or
    // disabled; either way the focus restarts at the first item.
    if (!isWalkable(m_pFocusedItem)) {
        // The first key shows the focus on the first item; only Return and
        // its like go on to act on it.
        if (m_pFocusedItem) {
            m_pFocusedItem->unselected();
        }
        m_pFocusedItem = firstWalkableItem();
        m_pFocusedItem->selected();
        if (action != kKeyActionActivate) {
            return;
        }
    }
    if (action == kKeyActionActivate) {
        WKMenuItem* pItem = m_pFocusedItem;
        // The callback may remove the item or the menu from the tree.
        retain();
        pItem->retain();
        pItem->unselected();
        pItem->activate();
        // The highlight returns only if the callback left the focus on this item and the menu
        // running. Removing the item through the menu clears the focus, and a new focus set
        // meanwhile is left alone.
        if (m_pFocusedItem == pItem && m_bRunning) {
            pItem->selected();
        }
        pItem->release();
        release();
        return;
    }
    // The y axis points up, so the up arrow looks for larger y. When no item qualifies the focus
    // stays where it is.
    const float dirX = action == kKeyActionLeft ? -1.0f : action == kKeyActionRight ? 1.0f : 0.0f;
    const float dirY = action == kKeyActionDown ? -1.0f : action == kKeyActionUp ? 1.0f : 0.0f;
    if (WKMenuItem* pNext = nearestItem(dirX, dirY)) {
        m_pFocusedItem->unselected();
        m_pFocusedItem = pNext;
        m_pFocusedItem->selected();
    }
}

void WKMenu::nameWhenAllItemsDisabled() {
    // Logged once per menu at most, and not for one that is empty, stopped, switched off or
    // tracking a touch.
    if (m_bAllDisabledNamed || !m_bRunning || !m_bEnabled || m_eState != kWKMenuStateWaiting || getChildrenCount() == 0) {
        return;
    }
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(m_pChildren, pObj) {
        WKMenuItem* pItem = dynamic_cast<WKMenuItem*>(pObj);
        // One enabled item is enough to stay quiet, even if it is hidden.
        if (pItem && pItem->isEnabled()) {
            return;
        }
    }
    m_bAllDisabledNamed = true;
    WKLog("WKMenu: a key reached a %s (object %u), whose %u items are all disabled: it passes the key on and "
          "nothing is focused",
          wkShortTypeName(typeid(*this)).c_str(), m_uID, getChildrenCount());
}

void WKMenu::keyPressed(WKKeyCode code) { takeKeyAction(actionForKey(code)); }

// The same two conditions under which takeKeyAction acts, so the menu claims a key just when it
// handles it. An arrow with no neighbour in its direction still counts as handled.
bool WKMenu::swallowsKey(WKKeyCode code) { return actionForKey(code) != kKeyActionNone && canBeWalked(); }

// The pad number is ignored: whichever pad sends the button moves the one shared focus.
void WKMenu::gamepadButtonPressed(int /*pad*/, WKGamepadButton button) { takeKeyAction(actionForButton(button)); }

bool WKMenu::swallowsButton(WKGamepadButton button) {
    return actionForButton(button) != kKeyActionNone && canBeWalked();
}

// ---- the mouse ------------------------------------------------------------------

void WKMenu::mouseMoved(WKPoint position) {
    // Noted before the tracking test, so that a mouse first seen during a drag still gets its
    // hover when touchEnded runs.
    m_bMouseSeen = true;
    // While a finger (or the left button) is tracked, the touch selects.
    if (m_eState == kWKMenuStateTrackingTouch) {
        return;
    }
    updateHover(position);
}

void WKMenu::updateHover(const WKPoint& position) {
    // When the menu cannot be touched the result is null, so an item hovered earlier loses its
    // hover at the next mouse move.
    WKMenuItem* pItem = isTouchable() ? itemAt(position) : nullptr;
    // Moves within the same item end here, so selected is called on entering an item and not again
    // for every move.
    if (pItem == m_pHoveredItem) {
        return;
    }
    // The key focus keeps its own selection.
    if (m_pHoveredItem && m_pHoveredItem != m_pFocusedItem) {
        m_pHoveredItem->unselected();
    }
    m_pHoveredItem = pItem;
    if (m_pHoveredItem) {
        m_pHoveredItem->selected();
    }
}

}  // namespace wick
