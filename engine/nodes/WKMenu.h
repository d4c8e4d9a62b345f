#pragma once

#include <cstdarg>

#include "engine/nodes/WKLayerRGBA.h"

namespace wick {

class WKArray;
class WKMenuItem;

// Default touch priority of menus: ahead of layers at 0.
enum {
    kWKMenuHandlerPriority = -128,
};

typedef enum {
    kWKMenuStateWaiting = 0,
    kWKMenuStateTrackingTouch = 1,
} tWKMenuState;

// A window-sized layer whose children are menu items. It takes single
// touches at priority -128 and swallows those it claims: a touch that begins
// on an enabled, visible item (the menu and all its ancestors visible, the
// menu enabled) selects that item; while the finger moves, the item under it
// is the selected one; lifting the finger activates the item then under it,
// if any. A touch that begins outside every item is not claimed and passes
// on to the handlers below. Where items overlap, the lowest z order wins.
//
// The selected item is not retained; the menu forgets it whenever it is
// removed, one by one or with all the others.
//
// Keys and pads: a menu has keyboard and pad input on from its creation
// (turn either off with setKeyboardEnabled / setGamepadEnabled, e.g. for a
// menu shown during play whose keys belong to the game). While running it is
// registered with both dispatchers at kWKMenuHandlerPriority, ahead of
// layers, the most recently entered menu first. While it can be walked (it
// and its ancestors visible, the menu enabled, no touch tracked, an enabled
// and visible item present) it takes the arrow keys and the d-pad, Return,
// keypad Enter, space and the pad's A, and swallows them; every other key,
// and every key while it cannot be walked, passes on.
//
// The focus starts on the first enabled, visible item in the order the items
// were given, and shows (the item selected, as under a finger) from the first
// key the menu takes. An arrow or d-pad press moves it to the nearest item in
// that direction on screen (by the centres of the items' boxes as drawn:
// their world transforms, with rotation, scale, mirroring, anchors and
// turned or mirrored parents; within about 63 degrees either
// side of the arrow; an item off the arrow's line counts as farther), or
// leaves it where it is when there is none: columns, rows and grids walk as
// they look. Return, Enter, space or A activates the
// focused item. A touch that begins on the menu takes the selection over.
//
// The mouse: an item shows selected while the mouse is over it (hovered),
// when the menu could be touched there and no touch is tracked; pressing
// the left button is a touch, as ever.
class WKMenu : public WKLayerRGBA {
public:
    WKMenu();
    ~WKMenu() override;

    // Items ended by NULL. Autoreleased; NULL when init fails.
    static WKMenu* create();
    static WKMenu* create(WKMenuItem* item, ...);
    static WKMenu* createWithItems(WKMenuItem* firstItem, va_list args);
    static WKMenu* createWithItem(WKMenuItem* item);
    static WKMenu* createWithArray(WKArray* pArrayOfItems);

    bool init() override;
    // Items are added in array order with z orders 0, 1, 2, ...
    bool initWithArray(WKArray* pArrayOfItems);

    virtual bool isEnabled() { return m_bEnabled; }
    // Does not end a touch being tracked.
    virtual void setEnabled(bool value) { m_bEnabled = value; }

    using WKNode::addChild;
    void addChild(WKNode* child) override;
    void addChildWithZ(WKNode* child, int zOrder) override;
    void addChildWithZTag(WKNode* child, int zOrder, int tag) override;
    void removeChildWithCleanup(WKNode* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void onExit() override;

    bool touchBegan(WKTouch* touch, WKEvent* event) override;
    void touchMoved(WKTouch* touch, WKEvent* event) override;
    void touchEnded(WKTouch* touch, WKEvent* event) override;
    void touchCancelled(WKTouch* touch, WKEvent* event) override;
    void registerWithTouchDispatcher() override;

    void registerWithKeyboardDispatcher() override;
    void registerWithGamepadDispatcher() override;
    void keyPressed(WKKeyCode code) override;
    bool swallowsKey(WKKeyCode code) override;
    void gamepadButtonPressed(int pad, WKGamepadButton button) override;
    bool swallowsButton(WKGamepadButton button) override;
    void mouseMoved(WKPoint position) override;
    // The item the mouse is over, shown selected, or NULL.
    WKMenuItem* getHoveredItem() { return m_pHoveredItem; }

    // The item the keys walk, or NULL before the first key the menu takes
    // (and after the item leaves).
    WKMenuItem* getFocusedItem() { return m_pFocusedItem; }

    void setOpacityModifyRGB(bool /*bValue*/) override {}
    bool isOpacityModifyRGB() override { return false; }

    // The enabled, visible item under the touch, or NULL.
    WKMenuItem* itemForTouch(WKTouch* touch);

    WKMenuItem* getSelectedItem() { return m_pSelectedItem; }
    tWKMenuState getState() { return m_eState; }

protected:
    bool m_bEnabled;
    tWKMenuState m_eState;
    WKMenuItem* m_pSelectedItem;

private:
    enum KeyAction { kKeyActionNone, kKeyActionUp, kKeyActionDown, kKeyActionLeft, kKeyActionRight, kKeyActionActivate };
    static KeyAction actionForKey(WKKeyCode code);
    static KeyAction actionForButton(WKGamepadButton button);
    bool canBeWalked();
    WKMenuItem* firstWalkableItem();
    WKMenuItem* nearestItem(float dirX, float dirY);
    void takeKeyAction(KeyAction action);
    void forgetItem(WKNode* child);
    // Once per menu: a key it would walk by reached it with every item
    // disabled.
    void nameWhenAllItemsDisabled();

    // Not retained, as the selected item.
    WKMenuItem* m_pFocusedItem;
    bool m_bAllDisabledNamed = false;
    // Not retained, forgotten as the others are.
    WKMenuItem* m_pHoveredItem = nullptr;
    // Whether the mouse has moved over the window since the menu entered.
    bool m_bMouseSeen = false;
    // The item under the point (GL coordinates), or NULL.
    WKMenuItem* itemAt(const WKPoint& location);
    // Whether a touch beginning now could select an item.
    bool isTouchable();
    // Hovers the item under the mouse's last position.
    void updateHover(const WKPoint& position);
};

}  // namespace wick
