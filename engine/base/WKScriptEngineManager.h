#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKNode;
class WKLayer;
class WKMenuItem;
class WKSet;
class WKTouch;
class WKAction;
class WKAcceleration;

enum WKScriptType {
    kScriptTypeNone = 0,
    kScriptTypeLua = 1,
    kScriptTypeJavascript = 2,
};

enum {
    kNodeOnEnter = 0,
    kNodeOnExit = 1,
    kNodeOnEnterTransitionDidFinish = 2,
    kNodeOnExitTransitionDidStart = 3,
    kNodeOnCleanup = 4,
};

// The seam through which a script engine would observe the engine. Nothing in
// this program installs one; every caller guards on a NULL engine.
class WKScriptEngineProtocol {
public:
    virtual ~WKScriptEngineProtocol() {}
    virtual int getScriptType() { return kScriptTypeNone; }
    virtual void removeScriptObject(WKObject* pObj) = 0;
    virtual void removeScriptHandler(int nHandler) = 0;
    virtual int reallocateScriptHandler(int /*nHandler*/) { return -1; }
    virtual int executeNodeEvent(WKNode* pNode, int nAction) = 0;
    virtual int executeMenuItemEvent(WKMenuItem* pMenuItem) = 0;
    virtual int executeCallFuncEvent(WKAction* pAction, WKObject* pTarget) = 0;
    virtual int executeSchedule(int nHandler, float dt, WKNode* pNode) = 0;
    virtual int executeLayerTouchesEvent(WKLayer* pLayer, int eventType, WKSet* pTouches) = 0;
    virtual int executeLayerTouchEvent(WKLayer* pLayer, int eventType, WKTouch* pTouch) = 0;
    virtual int executeLayerKeypadEvent(WKLayer* pLayer, int eventType) = 0;
    virtual int executeAccelerometerEvent(WKLayer* pLayer, WKAcceleration* pAccelerationValue) = 0;
    // A named event (edit boxes: "began", "changed", "ended", "return") for
    // a script handler; nothing unless an engine implements it.
    virtual int executeNamedEvent(int /*nHandler*/, const char* /*pEventName*/, WKObject* /*pEventSource*/ = nullptr,
                                  const char* /*pEventSourceClassName*/ = nullptr) {
        return 0;
    }
};

// Process-wide holder of the (absent) script engine.
class WKScriptEngineManager {
public:
    static WKScriptEngineManager* sharedManager();
    static void purgeSharedManager();
    WKScriptEngineProtocol* getScriptEngine() { return m_pScriptEngine; }
    void setScriptEngine(WKScriptEngineProtocol* pScriptEngine) { m_pScriptEngine = pScriptEngine; }
    void removeScriptEngine() { m_pScriptEngine = nullptr; }

private:
    WKScriptEngineManager() : m_pScriptEngine(nullptr) {}
    WKScriptEngineProtocol* m_pScriptEngine;
};

// A script-side handler registered with the engine; releases the handler on
// destruction when an engine is installed.
class WKScriptHandlerEntry : public WKObject {
public:
    static WKScriptHandlerEntry* create(int nHandler);
    ~WKScriptHandlerEntry() override;
    int getHandler() const { return m_nHandler; }
    int getEntryId() const { return m_nEntryId; }

protected:
    explicit WKScriptHandlerEntry(int nHandler);
    int m_nHandler;
    int m_nEntryId;
};

// A layer's script touch registration.
class WKTouchScriptHandlerEntry : public WKScriptHandlerEntry {
public:
    static WKTouchScriptHandlerEntry* create(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);
    ~WKTouchScriptHandlerEntry() override;
    bool isMultiTouches() const { return m_bIsMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

private:
    explicit WKTouchScriptHandlerEntry(int nHandler);
    bool m_bIsMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

}  // namespace wick
