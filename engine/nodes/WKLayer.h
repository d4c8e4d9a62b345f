#pragma once

#include "engine/input/WKAccelerometerDelegate.h"
#include "engine/input/WKGamepadDelegate.h"
#include "engine/input/WKKeyboardDelegate.h"
#include "engine/input/WKKeypadDelegate.h"
#include "engine/input/WKMouseDelegate.h"
#include "engine/input/WKTextInputDelegate.h"
#include "engine/input/WKTouchDelegate.h"
#include "engine/nodes/WKNode.h"

namespace wick {

class WKScriptHandlerEntry;
class WKTouchScriptHandlerEntry;

// How a layer registers for touches.
typedef enum {
    // Standard registration: touch sets, priority 0.
    kWKTouchesAllAtOnce = 0,
    // Targeted registration: one touch at a time, swallowing, at the layer's
    // touch priority.
    kWKTouchesOneByOne = 1,
} wkTouchesMode;

// A window-sized node that can receive input: touches, the back and menu
// keys, the keyboard, pads, and accelerometer samples. It is registered with each input service
// only while it is running (in the running scene) and the matching flag is
// on; changing a flag while running registers or unregisters at once.
//
// A parent layer registers for touches before its children enter, and the
// touch dispatcher serves the latest of equal priorities first, so children
// see touches before their parent.
//
// Without a script engine the touch callbacks do nothing and touchBegan
// claims every touch offered: a one-by-one layer that does not override it
// swallows every touch that reaches it.
//
// Keys and pads: a layer registers at priority 0 without swallowing, so every
// enabled layer gets every key and pad event that no menu or other
// swallowing delegate took; the callbacks do nothing until overridden. The
// mouse likewise. Text input: while on, the layer hears text typed with no
// text field (textEntered), and the system's text input is on. Each kind is
// heard only while the layer runs: keys, pads, the mouse or text input
// turned on for a layer that is not entered within 5 s of frames are named
// in a log line.
class WKLayer : public WKNode,
                public WKTouchDelegate,
                public WKAccelerometerDelegate,
                public WKKeypadDelegate,
                public WKKeyboardDelegate,
                public WKGamepadDelegate,
                public WKMouseDelegate,
                public WKTextInputDelegate {
public:
    WKLayer();
    ~WKLayer() override;

    // Autoreleased; NULL when init fails.
    static WKLayer* create();

    // The window's size; no input.
    bool init() override;

    bool touchBegan(WKTouch* pTouch, WKEvent* pEvent) override;
    void touchMoved(WKTouch* pTouch, WKEvent* pEvent) override;
    void touchEnded(WKTouch* pTouch, WKEvent* pEvent) override;
    void touchCancelled(WKTouch* pTouch, WKEvent* pEvent) override;

    void touchesBegan(WKSet* pTouches, WKEvent* pEvent) override;
    void touchesMoved(WKSet* pTouches, WKEvent* pEvent) override;
    void touchesEnded(WKSet* pTouches, WKEvent* pEvent) override;
    void touchesCancelled(WKSet* pTouches, WKEvent* pEvent) override;

    void didAccelerate(WKAcceleration* pAccelerationValue) override;

    // Registers with the director's touch dispatcher as the touch mode says.
    virtual void registerWithTouchDispatcher();
    // Effective only with a script engine installed.
    virtual void registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);
    virtual void unregisterScriptTouchHandler();

    virtual bool isTouchEnabled();
    virtual void setTouchEnabled(bool value);
    virtual void setTouchMode(wkTouchesMode mode);
    virtual int getTouchMode();
    // Used only in one-by-one mode.
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority();

    virtual bool isAccelerometerEnabled();
    virtual void setAccelerometerEnabled(bool value);
    // Only while accelerometer input is on and the layer is running.
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeypadEnabled();
    virtual void setKeypadEnabled(bool value);

    void keyBackClicked() override;
    void keyMenuClicked() override;

    virtual bool isKeyboardEnabled();
    virtual void setKeyboardEnabled(bool value);
    // Registers with the director's keyboard dispatcher (priority 0, not
    // swallowing); called while the layer is running and keys are on.
    virtual void registerWithKeyboardDispatcher();

    virtual bool isGamepadEnabled();
    virtual void setGamepadEnabled(bool value);
    // As registerWithKeyboardDispatcher, for pads.
    virtual void registerWithGamepadDispatcher();

    virtual bool isMouseEnabled();
    virtual void setMouseEnabled(bool value);
    // As registerWithKeyboardDispatcher, for the mouse.
    virtual void registerWithMouseDispatcher();

    virtual bool isTextInputEnabled();
    virtual void setTextInputEnabled(bool value);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // A layer whose keys, pads, mouse or text input were turned on but that
    // was never entered
    // takes nothing: after kUnenteredNamingTime of frames each such layer is
    // named once in a log line. The director calls this every frame.
    static constexpr float kUnenteredNamingTime = 5.0f;
    static void nameUnenteredInputLayers(float dt);

    WKTouchScriptHandlerEntry* getScriptTouchHandlerEntry() { return m_pScriptTouchHandlerEntry; }
    WKScriptHandlerEntry* getScriptKeypadHandlerEntry() { return m_pScriptKeypadHandlerEntry; }
    WKScriptHandlerEntry* getScriptAccelerateHandlerEntry() { return m_pScriptAccelerateHandlerEntry; }

protected:
    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;
    bool m_bKeyboardEnabled;
    bool m_bGamepadEnabled;
    bool m_bMouseEnabled = false;
    bool m_bTextInputEnabled = false;
    WKTouchScriptHandlerEntry* m_pScriptTouchHandlerEntry;
    WKScriptHandlerEntry* m_pScriptKeypadHandlerEntry;
    WKScriptHandlerEntry* m_pScriptAccelerateHandlerEntry;

private:
    // Watches the layer (keys, pads, the mouse or text input were just
    // turned on) until it enters.
    void watchUntilEntered(const char* call);
    // Keys, pads, the mouse or typed text: the kinds named when the layer
    // is never entered.
    bool isWatchedInputEnabled() const;
    void stopWatching();

    bool m_bEverEntered = false;

    int executeScriptTouchHandler(int nEventType, WKTouch* pTouch);
    int executeScriptTouchesHandler(int nEventType, WKSet* pTouches);

    int m_nTouchPriority;
    wkTouchesMode m_eTouchMode;
};

}  // namespace wick
