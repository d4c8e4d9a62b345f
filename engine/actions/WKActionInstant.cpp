/*
 * Actions that do their work in a single step: they report done from the start, and step skips the
 * delta and calls update with full progress. The callback actions turn that update into execute,
 * which calls a method on a retained target object and then, if a script handler is set, the
 * script engine. WKCallFuncN differs in also handing over the node it runs on. Native callback and
 * script handler are independent, so either can be absent.
 */
#include "engine/actions/WKActionInstant.h"

#include <cctype>
#include <cstdint>

#include "engine/actions/WKActionCopy.h"
#include "engine/base/WKScriptEngineManager.h"
#include "engine/nodes/WKNode.h"

namespace wick {

// ---------------------------------------------------------------- instant

WKActionInstant::WKActionInstant() {}

WKActionInstant::~WKActionInstant() {}

WKObject* WKActionInstant::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKActionInstant> into(pZone);
    WKFiniteTimeAction::copyWithZone(into.zone());
    return into.object();
}

bool WKActionInstant::isDone() {
    return true;
}

void WKActionInstant::step(float) {
    // Progress jumps straight to 1 whatever the frame time, so subclasses put their effect in
    // update.
    update(1.0f);
}

void WKActionInstant::update(float) {}

WKFiniteTimeAction* WKActionInstant::reverse() {
    // There is no course of time to turn around, so the reverse is an equal action; autorelease
    // gives up the reference that copy returned.
    return static_cast<WKFiniteTimeAction*>(copy()->autorelease());
}

// ---------------------------------------------------------------- call func

WKCallFunc::WKCallFunc() : m_pSelectorTarget(nullptr), m_nScriptHandler(0), m_pCallFunc(nullptr), m_pCallFuncN(nullptr) {}

WKCallFunc::~WKCallFunc() {
    // Each action gives back its own handler id; 0 means there is none. The engine is looked up at
    // this moment and may be null, in which case nothing is removed.
    if (m_nScriptHandler != 0) {
        if (WKScriptEngineProtocol* pEngine = WKScriptEngineManager::sharedManager()->getScriptEngine()) {
            pEngine->removeScriptHandler(m_nScriptHandler);
        }
    }
    WK_SAFE_RELEASE(m_pSelectorTarget);
}

WKCallFunc* WKCallFunc::create(WKObject* pSelectorTarget, SEL_CallFunc selector) {
    WKCallFunc* pRet = new WKCallFunc();
    if (!pRet->setTargetCallback(pSelectorTarget)) {
        delete pRet;
        return nullptr;
    }
    pRet->m_pCallFunc = selector;
    pRet->autorelease();
    return pRet;
}

WKObject* WKCallFunc::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKCallFunc> into(pZone);
    WKActionInstant::copyWithZone(into.zone());
    WKCallFunc* pRet = into.object();
    // Goes through the setter so that the copy takes its own reference, which its destructor later
    // releases.
    pRet->setTargetCallback(m_pSelectorTarget);
    pRet->m_pCallFunc = m_pCallFunc;
    if (m_nScriptHandler > 0) {
        if (WKScriptEngineProtocol* pEngine = WKScriptEngineManager::sharedManager()->getScriptEngine()) {
            // The copy needs an id of its own: sharing the number would have both destructors
            // remove the same handler.
            pRet->m_nScriptHandler = pEngine->reallocateScriptHandler(m_nScriptHandler);
        }
    }
    return pRet;
}

void WKCallFunc::update(float) {
    execute();
}

bool WKCallFunc::setTargetCallback(WKObject* pSel) {
    // Setting the same object again changes no counts; for a different one, the new object is
    // retained before the old one is released.
    if (pSel != m_pSelectorTarget) {
        WK_SAFE_RETAIN(pSel);
        WK_SAFE_RELEASE(m_pSelectorTarget);
        m_pSelectorTarget = pSel;
    }
    return true;
}

void WKCallFunc::execute() {
    const SEL_CallFunc callback = m_pCallFunc;
    WKObject* const pObject = m_pSelectorTarget;
    // A callback without a target object, or the reverse, is skipped silently; the script handler
    // below still runs.
    if (callback && pObject) {
        (pObject->*callback)();
    }
    if (m_nScriptHandler != 0) {
        if (WKScriptEngineProtocol* pEngine = WKScriptEngineManager::sharedManager()->getScriptEngine()) {
            pEngine->executeCallFuncEvent(this, nullptr);
        }
    }
}

// ---------------------------------------------------------------- call func N

WKCallFuncN* WKCallFuncN::create(WKObject* pSelectorTarget, SEL_CallFuncN selector) {
    WKCallFuncN* pRet = new WKCallFuncN();
    pRet->initWithTarget(pSelectorTarget, selector);
    pRet->autorelease();
    return pRet;
}

bool WKCallFuncN::initWithTarget(WKObject* pSelectorTarget, SEL_CallFuncN selector) {
    setTargetCallback(pSelectorTarget);
    m_pCallFuncN = selector;
    return true;
}

WKObject* WKCallFuncN::copyWithZone(WKZone* pZone) {
    WKCopyInto<WKCallFuncN> into(pZone);
    WKCallFunc::copyWithZone(into.zone());
    // Adds the selector that the base copy doesn't carry. The target was already set by that copy,
    // so the setter finds it equal and doesn't retain twice.
    into.object()->initWithTarget(m_pSelectorTarget, m_pCallFuncN);
    return into.object();
}

void WKCallFuncN::execute() {
    const SEL_CallFuncN callback = m_pCallFuncN;
    WKObject* const pObject = m_pSelectorTarget;
    // The node given to startWithTarget; null before the start and after stop, and passed to the
    // callback as it is.
    WKNode* const pNode = m_pTarget;
    if (callback && pObject) {
        (pObject->*callback)(pNode);
    }
    if (m_nScriptHandler != 0) {
        if (WKScriptEngineProtocol* pEngine = WKScriptEngineManager::sharedManager()->getScriptEngine()) {
            pEngine->executeCallFuncEvent(this, m_pTarget);
        }
    }
}

long WKCallFuncN::getClassTypeInfo() {
    // A local static: concurrent first calls compute it once.
    static const long s_id = static_cast<long>(wkTypeNameHash("N4wick10WKCallFuncE"));
    return s_id;
}

}  // namespace wick
