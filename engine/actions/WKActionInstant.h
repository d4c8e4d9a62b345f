#pragma once

#include "engine/base/TypeInfo.h"
#include "engine/actions/WKAction.h"

namespace wick {

class WKNode;

// Member-function callbacks of call-func actions.
typedef void (WKObject::*SEL_CallFunc)();
typedef void (WKObject::*SEL_CallFuncN)(WKNode*);
#define callfunc_selector(_SELECTOR) static_cast<::wick::SEL_CallFunc>(&_SELECTOR)
#define callfuncN_selector(_SELECTOR) static_cast<::wick::SEL_CallFuncN>(&_SELECTOR)

// An action that does all its work at once: each step is update(1), and it
// is always done. Its reverse is a copy of itself.
class WKActionInstant : public WKFiniteTimeAction {
public:
    WKActionInstant();
    ~WKActionInstant() override;

    WKObject* copyWithZone(WKZone* pZone) override;
    bool isDone() override;
    void step(float dt) override;
    void update(float time) override;
    WKFiniteTimeAction* reverse() override;
};

// Calls a member function of an object (the selector target) each time it
// is updated, whatever the progress: alone, on its first step; in a sequence,
// when the sequence reaches it. The selector target is retained for as long
// as the action lives, not merely until the call has run.
class WKCallFunc : public WKActionInstant {
public:
    WKCallFunc();
    ~WKCallFunc() override;

    static WKCallFunc* create(WKObject* pSelectorTarget, SEL_CallFunc selector);

    WKObject* copyWithZone(WKZone* pZone) override;
    void update(float time) override;

    // Retains the new object before releasing the old one. Always true.
    virtual bool setTargetCallback(WKObject* pSel);
    virtual void execute();

    WKObject* getTargetCallback() const { return m_pSelectorTarget; }
    int getScriptHandler() const { return m_nScriptHandler; }

protected:
    WKObject* m_pSelectorTarget;
    int m_nScriptHandler;
    SEL_CallFunc m_pCallFunc;
    // Used by WKCallFuncN only.
    SEL_CallFuncN m_pCallFuncN;
};

// A call-func whose member function receives the node the action runs on.
class WKCallFuncN : public WKCallFunc, public TypeInfo {
public:
    static WKCallFuncN* create(WKObject* pSelectorTarget, SEL_CallFuncN selector);

    WKObject* copyWithZone(WKZone* pZone) override;
    void execute() override;
    // The engine's type id of this class: a hash of the type-name text
    // "N4wick10WKCallFuncE", computed once; 880037388.
    long getClassTypeInfo() override;
    virtual bool initWithTarget(WKObject* pSelectorTarget, SEL_CallFuncN selector);
};

}  // namespace wick
