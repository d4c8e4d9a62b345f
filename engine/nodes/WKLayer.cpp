/*
 * Connects a layer to the director's input dispatchers and passes touches, acceleration and keypad
 * presses on to the script engine for scripted layers. Every input has an enabled flag: its setter
 * changes the flag at once but reaches the dispatcher only while the layer runs. onEnter registers
 * whatever is enabled by then, and onExit takes it out again with the flags kept, so entering
 * again restores the same inputs. For keyboard, gamepad, mouse and typed text, a list shared by
 * all layers also remembers those switched on before the layer entered, and
 * nameUnenteredInputLayers logs the ones that stay out too long.
 */
#include "engine/nodes/WKLayer.h"

#include <string>
#include <vector>

#include "engine/base/TypeInfo.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKScriptEngineManager.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKAccelerometer.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTextInputDispatcher.h"
#include "engine/input/WKTouchDispatcher.h"

namespace wick {

namespace {

// Touch event codes handed to the script engine.
enum { kScriptTouchBegan = 0, kScriptTouchMoved = 1, kScriptTouchEnded = 2, kScriptTouchCancelled = 3 };
// Key codes handed to the script engine.
enum { kScriptKeyBack = 1, kScriptKeyMenu = 2 };

// Callers test the result for null: without an engine a script event is dropped, and the touch
// helpers answer 0.
WKScriptEngineProtocol* scriptEngine() { return WKScriptEngineManager::sharedManager()->getScriptEngine(); }

// Looked up through the director on each call instead of being kept in the layer; callers test for
// null before using it.
WKTouchDispatcher* touchDispatcher() { return WKDirector::sharedDirector()->getTouchDispatcher(); }

WKKeypadDispatcher* keypadDispatcher() { return WKDirector::sharedDirector()->getKeypadDispatcher(); }

WKAccelerometer* accelerometer() { return WKDirector::sharedDirector()->getAccelerometer(); }

WKKeyboardDispatcher* keyboardDispatcher() { return WKDirector::sharedDirector()->getKeyboardDispatcher(); }

WKGamepadDispatcher* gamepadDispatcher() { return WKDirector::sharedDirector()->getGamepadDispatcher(); }

WKMouseDispatcher* mouseDispatcher() { return WKDirector::sharedDirector()->getMouseDispatcher(); }

WKTextInputDispatcher* textInputDispatcher() { return WKDirector::sharedDirector()->getTextInputDispatcher(); }

}  // namespace

// The script entries have to start null, since registerScriptTouchHandler releases the held entry
// before making its first one and the destructor releases all three.
WKLayer::WKLayer()
    : m_bTouchEnabled(false),
      m_bAccelerometerEnabled(false),
      m_bKeypadEnabled(false),
      m_bKeyboardEnabled(false),
      m_bGamepadEnabled(false),
      m_pScriptTouchHandlerEntry(nullptr),
      m_pScriptKeypadHandlerEntry(nullptr),
      m_pScriptAccelerateHandlerEntry(nullptr),
      m_nTouchPriority(0),
      m_eTouchMode(kWKTouchesAllAtOnce) {
    m_bIgnoreAnchorPointForPosition = true;
    setAnchorPoint(WKPoint(0.5f, 0.5f));
}

WKLayer::~WKLayer() {
    // The waiting list holds plain pointers. A layer destroyed before it entered must leave the
    // list, or nameUnenteredInputLayers would later use a dead pointer.
    stopWatching();
    WK_SAFE_RELEASE(m_pScriptTouchHandlerEntry);
    WK_SAFE_RELEASE(m_pScriptKeypadHandlerEntry);
    WK_SAFE_RELEASE(m_pScriptAccelerateHandlerEntry);
}

WKLayer* WKLayer::create() {
    WKLayer* pRet = new WKLayer();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

// Fails only without a director, and create then deletes the layer and returns null. The window
// size is read once, so a later change of it is not followed here.
bool WKLayer::init() {
    WKDirector* pDirector = WKDirector::sharedDirector();
    if (!pDirector) {
        return false;
    }
    setContentSize(pDirector->getWinSize());
    m_bTouchEnabled = false;
    m_bAccelerometerEnabled = false;
    return true;
}

// ---- touches ---------------------------------------------------------------

void WKLayer::registerWithTouchDispatcher() {
    WKTouchDispatcher* pDispatcher = touchDispatcher();
    if (!pDispatcher) {
        return;
    }
    // A script entry overrides the layer's own touch mode and priority. It is read only here, so
    // one set while the layer is already registered counts from the next registration.
    if (m_pScriptTouchHandlerEntry) {
        if (m_pScriptTouchHandlerEntry->isMultiTouches()) {
            // The entry's priority and swallow setting play no part for multi-touch; both matter
            // only in the targeted branch.
            pDispatcher->addStandardDelegate(this, 0);
        } else {
            pDispatcher->addTargetedDelegate(this, m_pScriptTouchHandlerEntry->getPriority(),
                                             m_pScriptTouchHandlerEntry->getSwallowsTouches());
        }
        return;
    }
    if (m_eTouchMode == kWKTouchesAllAtOnce) {
        pDispatcher->addStandardDelegate(this, 0);
    } else {
        // The only branch that uses m_nTouchPriority. The last argument makes the layer swallow
        // touches, a choice the script branch leaves to its entry.
        pDispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    }
}

void WKLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches) {
    // Drops the reference to an earlier entry first, so registering twice neither leaks nor keeps
    // two handlers.
    unregisterScriptTouchHandler();
    m_pScriptTouchHandlerEntry =
        WKTouchScriptHandlerEntry::create(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
    // This reference is paired with the release in unregisterScriptTouchHandler or, if that is not
    // called, in the destructor.
    m_pScriptTouchHandlerEntry->retain();
}

void WKLayer::unregisterScriptTouchHandler() { WK_SAFE_RELEASE_NULL(m_pScriptTouchHandlerEntry); }

int WKLayer::executeScriptTouchHandler(int nEventType, WKTouch* pTouch) {
    WKScriptEngineProtocol* pEngine = scriptEngine();
    return pEngine ? pEngine->executeLayerTouchEvent(this, nEventType, pTouch) : 0;
}

int WKLayer::executeScriptTouchesHandler(int nEventType, WKSet* pTouches) {
    WKScriptEngineProtocol* pEngine = scriptEngine();
    return pEngine ? pEngine->executeLayerTouchesEvent(this, nEventType, pTouches) : 0;
}

// An unscripted layer accepts the touch. For a scripted one any answer but 0 accepts it, so with
// no engine set the helper's 0 turns into false.
bool WKLayer::touchBegan(WKTouch* pTouch, WKEvent* pEvent) {
    if (m_eScriptType != kScriptTypeNone) {
        return executeScriptTouchHandler(kScriptTouchBegan, pTouch) != 0;
    }
    return true;
}

// Unlike in touchBegan, the script's answer is dropped here and in the ended and cancelled
// handlers.
void WKLayer::touchMoved(WKTouch* pTouch, WKEvent* pEvent) {
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchHandler(kScriptTouchMoved, pTouch);
    }
}

void WKLayer::touchEnded(WKTouch* pTouch, WKEvent* pEvent) {
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchHandler(kScriptTouchEnded, pTouch);
    }
}

void WKLayer::touchCancelled(WKTouch* pTouch, WKEvent* pEvent) {
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchHandler(kScriptTouchCancelled, pTouch);
    }
}

// The touches of one event go to the script as a whole set in a single call, with the same event
// codes as single touches.
void WKLayer::touchesBegan(WKSet* pTouches, WKEvent* pEvent) {
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchesHandler(kScriptTouchBegan, pTouches);
    }
}

void WKLayer::touchesMoved(WKSet* pTouches, WKEvent* pEvent) {
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchesHandler(kScriptTouchMoved, pTouches);
    }
}

void WKLayer::touchesEnded(WKSet* pTouches, WKEvent* pEvent) {
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchesHandler(kScriptTouchEnded, pTouches);
    }
}

void WKLayer::touchesCancelled(WKSet* pTouches, WKEvent* pEvent) {
    if (m_eScriptType != kScriptTypeNone) {
        executeScriptTouchesHandler(kScriptTouchCancelled, pTouches);
    }
}

bool WKLayer::isTouchEnabled() { return m_bTouchEnabled; }

void WKLayer::setTouchEnabled(bool enabled) {
    if (m_bTouchEnabled == enabled) {
        return;
    }
    // The flag is stored before the running check, so a change made outside a running scene is not
    // lost: onEnter reads it.
    m_bTouchEnabled = enabled;
    if (!m_bRunning) {
        return;
    }
    if (enabled) {
        registerWithTouchDispatcher();
    } else if (WKTouchDispatcher* pDispatcher = touchDispatcher()) {
        pDispatcher->removeDelegate(this);
    }
}

void WKLayer::setTouchMode(wkTouchesMode mode) {
    if (m_eTouchMode == mode) {
        return;
    }
    m_eTouchMode = mode;
    // Switching off and on again makes a running layer leave the dispatcher and register under the
    // new mode. Outside a running scene the pair only flips the flag and back, and onEnter picks
    // up the mode.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int WKLayer::getTouchMode() { return m_eTouchMode; }

void WKLayer::setTouchPriority(int priority) {
    if (m_nTouchPriority == priority) {
        return;
    }
    m_nTouchPriority = priority;
    // Registers again as setTouchMode does, but the value shows only for targeted touches without
    // a script entry: changing 0 to 5 under kWKTouchesAllAtOnce still registers with 0.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int WKLayer::getTouchPriority() { return m_nTouchPriority; }

// ---- accelerometer and keypad ------------------------------------------------

bool WKLayer::isAccelerometerEnabled() { return m_bAccelerometerEnabled; }

void WKLayer::setAccelerometerEnabled(bool enabled) {
    if (enabled == m_bAccelerometerEnabled) {
        return;
    }
    m_bAccelerometerEnabled = enabled;
    if (m_bRunning) {
        if (WKAccelerometer* pAccelerometer = accelerometer()) {
            // The accelerometer is given one delegate rather than having delegates added and
            // removed, so switching off hands it null.
            pAccelerometer->setDelegate(enabled ? this : nullptr);
        }
    }
}

// The interval is not stored in the layer: a call made while the layer is disabled or not running
// has no effect, so it belongs after onEnter.
void WKLayer::setAccelerometerInterval(double interval) {
    if (m_bAccelerometerEnabled && m_bRunning) {
        if (WKAccelerometer* pAccelerometer = accelerometer()) {
            pAccelerometer->setAccelerometerInterval(static_cast<float>(interval));
        }
    }
}

void WKLayer::didAccelerate(WKAcceleration* pAccelerationValue) {
    if (m_eScriptType != kScriptTypeNone) {
        if (WKScriptEngineProtocol* pEngine = scriptEngine()) {
            pEngine->executeAccelerometerEvent(this, pAccelerationValue);
        }
    }
}

bool WKLayer::isKeypadEnabled() { return m_bKeypadEnabled; }

void WKLayer::setKeypadEnabled(bool enabled) {
    if (enabled == m_bKeypadEnabled) {
        return;
    }
    m_bKeypadEnabled = enabled;
    if (m_bRunning) {
        if (WKKeypadDispatcher* pDispatcher = keypadDispatcher()) {
            if (enabled) {
                pDispatcher->addDelegate(this);
            } else {
                pDispatcher->removeDelegate(this);
            }
        }
    }
}

void WKLayer::keyBackClicked() {
    // A Javascript layer gets the back key even without a keypad entry; the menu key below needs
    // the entry whatever the script type.
    if (m_pScriptKeypadHandlerEntry || m_eScriptType == kScriptTypeJavascript) {
        if (WKScriptEngineProtocol* pEngine = scriptEngine()) {
            pEngine->executeLayerKeypadEvent(this, kScriptKeyBack);
        }
    }
}

void WKLayer::keyMenuClicked() {
    if (m_pScriptKeypadHandlerEntry) {
        if (WKScriptEngineProtocol* pEngine = scriptEngine()) {
            pEngine->executeLayerKeypadEvent(this, kScriptKeyMenu);
        }
    }
}

// ---- keyboard and pads ----------------------------------------------------------

bool WKLayer::isKeyboardEnabled() { return m_bKeyboardEnabled; }

// Besides the flag and the dispatcher this keeps the waiting list up to date; the gamepad, mouse
// and typed text setters follow the same pattern.
void WKLayer::setKeyboardEnabled(bool enabled) {
    if (enabled == m_bKeyboardEnabled) {
        return;
    }
    m_bKeyboardEnabled = enabled;
    if (enabled) {
        watchUntilEntered("setKeyboardEnabled");
    } else if (!isWatchedInputEnabled()) {
        // One list entry serves all four watched inputs, so it goes only when the last is off:
        // with keyboard and mouse both on, switching the keyboard off leaves the layer listed.
        stopWatching();
    }
    if (m_bRunning) {
        if (enabled) {
            registerWithKeyboardDispatcher();
        } else if (WKKeyboardDispatcher* pDispatcher = keyboardDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
}

// Called from both the setter and onEnter, so the delegate arguments are the same whichever way
// the layer registers.
void WKLayer::registerWithKeyboardDispatcher() {
    if (WKKeyboardDispatcher* pDispatcher = keyboardDispatcher()) {
        pDispatcher->addDelegate(this, 0, false);
    }
}

bool WKLayer::isGamepadEnabled() { return m_bGamepadEnabled; }

void WKLayer::setGamepadEnabled(bool enabled) {
    if (enabled == m_bGamepadEnabled) {
        return;
    }
    m_bGamepadEnabled = enabled;
    if (enabled) {
        watchUntilEntered("setGamepadEnabled");
    } else if (!isWatchedInputEnabled()) {
        stopWatching();
    }
    if (m_bRunning) {
        if (enabled) {
            registerWithGamepadDispatcher();
        } else if (WKGamepadDispatcher* pDispatcher = gamepadDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
}

void WKLayer::registerWithGamepadDispatcher() {
    if (WKGamepadDispatcher* pDispatcher = gamepadDispatcher()) {
        pDispatcher->addDelegate(this, 0, false);
    }
}

// ---- mouse and typed text -------------------------------------------------------

bool WKLayer::isMouseEnabled() { return m_bMouseEnabled; }

void WKLayer::setMouseEnabled(bool enabled) {
    if (enabled == m_bMouseEnabled) {
        return;
    }
    m_bMouseEnabled = enabled;
    if (enabled) {
        watchUntilEntered("setMouseEnabled");
    } else if (!isWatchedInputEnabled()) {
        stopWatching();
    }
    if (m_bRunning) {
        if (enabled) {
            registerWithMouseDispatcher();
        } else if (WKMouseDispatcher* pDispatcher = mouseDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
}

void WKLayer::registerWithMouseDispatcher() {
    if (WKMouseDispatcher* pDispatcher = mouseDispatcher()) {
        pDispatcher->addDelegate(this, 0, false);
    }
}

bool WKLayer::isTextInputEnabled() { return m_bTextInputEnabled; }

void WKLayer::setTextInputEnabled(bool enabled) {
    if (enabled == m_bTextInputEnabled) {
        return;
    }
    m_bTextInputEnabled = enabled;
    if (enabled) {
        watchUntilEntered("setTextInputEnabled");
    } else if (!isWatchedInputEnabled()) {
        stopWatching();
    }
    if (m_bRunning) {
        if (WKTextInputDispatcher* pDispatcher = textInputDispatcher()) {
            if (enabled) {
                pDispatcher->addDelegate(this);
            } else {
                pDispatcher->removeDelegate(this);
            }
        }
    }
}

// ---- life cycle ----------------------------------------------------------------

namespace {

// A layer that had input switched on before it ever entered, and how long it has been waiting.
struct UnenteredLayer {
    WKLayer* layer;
    // Kept as a bare pointer and read much later, so it must outlive the entry; the setters pass
    // string literals, which do.
    const char* call;
    // Seconds of frames added up by nameUnenteredInputLayers, not wall-clock time.
    float age;
};

// Not retained: a layer leaves the list when it enters or is destroyed.
std::vector<UnenteredLayer>& unenteredLayers() {
    static std::vector<UnenteredLayer> s_layers;
    return s_layers;
}

}  // namespace

// Touches, accelerometer and keypad are left out: their setters do not put the layer on the
// waiting list.
bool WKLayer::isWatchedInputEnabled() const {
    return m_bKeyboardEnabled || m_bGamepadEnabled || m_bMouseEnabled || m_bTextInputEnabled;
}

void WKLayer::watchUntilEntered(const char* call) {
    // Once a layer has entered, or has been named in the log, it is not listed again, even if it
    // is out of the scene when input is switched on.
    if (m_bEverEntered || m_bRunning) {
        return;
    }
    for (const UnenteredLayer& w : unenteredLayers()) {
        // At most one entry per layer: a second input switched on keeps the first call's name and
        // the age reached so far.
        if (w.layer == this) {
            return;
        }
    }
    unenteredLayers().push_back(UnenteredLayer{this, call, 0.0f});
}

// Does nothing for a layer not on the list, so onEnter and the destructor call it unconditionally.
// It can stop at the first match because watchUntilEntered adds no duplicates.
void WKLayer::stopWatching() {
    std::vector<UnenteredLayer>& layers = unenteredLayers();
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].layer == this) {
            layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Ages each waiting layer by dt and logs those that reach kUnenteredNamingTime, dropping them from
// the list. The index moves on only past entries that stay: when entry 1 of 3 is erased, the old
// entry 2 slides into its place and is looked at next with the same index.
void WKLayer::nameUnenteredInputLayers(float dt) {
    std::vector<UnenteredLayer>& layers = unenteredLayers();
    for (std::size_t i = 0; i < layers.size();) {
        layers[i].age += dt;
        if (layers[i].age < kUnenteredNamingTime) {
            ++i;
            continue;
        }
        // Copied, not referenced, because the erase below shifts or destroys the element while the
        // message still needs it.
        const UnenteredLayer w = layers[i];
        layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
        w.layer->m_bEverEntered = true;  // named once
        // Made a string so that the comparisons below go by text and not by pointer.
        const std::string call = w.call;
        const char* takes = call == "setMouseEnabled"       ? "the mouse"
                            : call == "setTextInputEnabled" ? "typed text"
                                                            : "keys and pads";
        WKLog("WKLayer::%s(true) on a %s (object %u), which was not entered in %g s of frames: a layer takes "
              "%s only while it runs (add it to the running scene)",
              w.call, wkShortTypeName(typeid(*w.layer)).c_str(), w.layer->m_uID,
              static_cast<double>(kUnenteredNamingTime), takes);
    }
}

void WKLayer::onEnter() {
    // Set before anything else, so inputs switched on from here on, or after a later exit, no
    // longer put the layer on the waiting list.
    m_bEverEntered = true;
    stopWatching();
    // Touches are registered before the base call and the other inputs after it, so any touch
    // delegate added during WKNode::onEnter comes after this layer's.
    if (m_bTouchEnabled) {
        registerWithTouchDispatcher();
    }
    WKNode::onEnter();
    if (m_bAccelerometerEnabled) {
        if (WKAccelerometer* pAccelerometer = accelerometer()) {
            pAccelerometer->setDelegate(this);
        }
    }
    if (m_bKeypadEnabled) {
        if (WKKeypadDispatcher* pDispatcher = keypadDispatcher()) {
            pDispatcher->addDelegate(this);
        }
    }
    if (m_bKeyboardEnabled) {
        registerWithKeyboardDispatcher();
    }
    if (m_bGamepadEnabled) {
        registerWithGamepadDispatcher();
    }
    if (m_bMouseEnabled) {
        registerWithMouseDispatcher();
    }
    if (m_bTextInputEnabled) {
        if (WKTextInputDispatcher* pDispatcher = textInputDispatcher()) {
            pDispatcher->addDelegate(this);
        }
    }
}

void WKLayer::onEnterTransitionDidFinish() {
    // Set a second time because another layer's onExit hands the accelerometer null; if that layer
    // leaves during the transition, after this one entered, the delegate set in onEnter would be
    // gone.
    if (m_bAccelerometerEnabled) {
        if (WKAccelerometer* pAccelerometer = accelerometer()) {
            pAccelerometer->setDelegate(this);
        }
    }
    WKNode::onEnterTransitionDidFinish();
}

// Undoes the registrations of onEnter for each enabled input. The flags stay as they are, which is
// what lets the next onEnter register again without the setters being called.
void WKLayer::onExit() {
    if (m_bTouchEnabled) {
        if (WKTouchDispatcher* pDispatcher = touchDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
    if (m_bAccelerometerEnabled) {
        if (WKAccelerometer* pAccelerometer = accelerometer()) {
            pAccelerometer->setDelegate(nullptr);
        }
    }
    if (m_bKeypadEnabled) {
        if (WKKeypadDispatcher* pDispatcher = keypadDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
    if (m_bKeyboardEnabled) {
        if (WKKeyboardDispatcher* pDispatcher = keyboardDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
    if (m_bGamepadEnabled) {
        if (WKGamepadDispatcher* pDispatcher = gamepadDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
    if (m_bMouseEnabled) {
        if (WKMouseDispatcher* pDispatcher = mouseDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
    if (m_bTextInputEnabled) {
        if (WKTextInputDispatcher* pDispatcher = textInputDispatcher()) {
            pDispatcher->removeDelegate(this);
        }
    }
    // The base class exits last, once the layer has left the dispatchers it was registered with.
    WKNode::onExit();
}

}  // namespace wick
