#pragma once

#include "engine/nodes/WKNodeRGBA.h"

namespace wick {

// A menu item's callback: a member function of the target receiving the
// item as the sender.
typedef void (WKObject::*SEL_MenuHandler)(WKObject*);
#define menu_selector(_SELECTOR) static_cast<::wick::SEL_MenuHandler>(&_SELECTOR)

// A node a menu selects, unselects and activates in response to touches.
// Activating an enabled item calls its callback on its target (which is not
// retained: it must outlive the item).
class WKMenuItem : public WKNodeRGBA {
public:
    WKMenuItem();
    ~WKMenuItem() override;

    // Autoreleased; a plain item whose box is its content size.
    static WKMenuItem* create(WKObject* rec, SEL_MenuHandler selector);
    bool initWithTarget(WKObject* rec, SEL_MenuHandler selector);

    // Calls the callback, then the script tap handler; nothing when disabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void registerScriptTapHandler(int nHandler);
    virtual void unregisterScriptTapHandler();
    virtual bool isEnabled();
    virtual void setEnabled(bool value);
    virtual bool isSelected();

    // The item's box in its parent's space, ignoring rotation and scale.
    WKRect rect();

    void setTarget(WKObject* rec, SEL_MenuHandler selector);
    int getScriptTapHandler() { return m_nScriptTapHandler; }

protected:
    bool m_bSelected;
    bool m_bEnabled;
    WKObject* m_pListener;
    SEL_MenuHandler m_pfnSelector;
    int m_nScriptTapHandler;
};

}  // namespace wick
