#pragma once

#include "app/framework/FrameworkModalLayer.h"

class FrameworkViewController;

// The layer of a presented screen. It is modal: registered one touch at a
// time at a priority above every menu's, it claims and swallows every
// touch, so nothing under it (the run, a menu) sees one. A touch that ends
// on it is a tap, reported to its controller. Keys and pad buttons are all
// its own too: its default and its cancel (Return or A, Escape or B) are
// both the tap, which closes every screen the game presents.
class FrameworkScreenLayer : public FrameworkModalLayer {
public:
    // Above the menus' handler priority (-128): lower numbers come first.
    static constexpr int kTouchPriority = -1024;

    // Autoreleased; the content (may be null) becomes its child.
    static FrameworkScreenLayer* create(FrameworkViewController* controller, wick::WKLayer* content);

    bool touchBegan(wick::WKTouch* touch, wick::WKEvent* event) override;
    void touchEnded(wick::WKTouch* touch, wick::WKEvent* event) override;

    // The controller goes before its layer: it clears the link.
    void forgetController() { m_pController = nullptr; }

protected:
    void keyChose(bool isDefault) override;

private:
    FrameworkScreenLayer();
    bool initWithController(FrameworkViewController* controller, wick::WKLayer* content);

    FrameworkViewController* m_pController;
};
