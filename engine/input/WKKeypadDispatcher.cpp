#include "engine/input/WKKeypadDispatcher.h"

#include <algorithm>
#include <vector>

#include "engine/base/WKArray.h"
#include "engine/base/TypeInfo.h"
#include "engine/base/WKLog.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKKeypadDelegate.h"
#include "engine/input/WKKeypadHandler.h"
#include "engine/support/wkCArray.h"

namespace wick {

namespace {

std::vector<WKKeypadDispatcher*>& liveDispatchers() {
    static std::vector<WKKeypadDispatcher*> s_dispatchers;
    return s_dispatchers;
}

void removeEvery(wkCArray* values, const WKKeypadDelegate* pDelegate) {
    void* value = const_cast<WKKeypadDelegate*>(pDelegate);
    while (wkCArrayContainsValue(values, value)) {
        wkCArrayRemoveValue(values, value);
    }
}

}  // namespace

WKKeypadDispatcher::WKKeypadDispatcher() : m_bLocked(false), m_bToAdd(false), m_bToRemove(false) {
    m_pDelegates = new WKArray();
    m_pHandlersToAdd = wkCArrayNew(8);
    m_pHandlersToRemove = wkCArrayNew(8);
    liveDispatchers().push_back(this);
}

WKKeypadDispatcher::~WKKeypadDispatcher() {
    std::vector<WKKeypadDispatcher*>& live = liveDispatchers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    WK_SAFE_RELEASE(m_pDelegates);
    wkCArrayFree(m_pHandlersToAdd);
    wkCArrayFree(m_pHandlersToRemove);
}

void WKKeypadDispatcher::forgetEverywhere(const WKKeypadDelegate* pDelegate) {
    for (WKKeypadDispatcher* dispatcher : liveDispatchers()) {
        dispatcher->forget(pDelegate);
    }
}

void WKKeypadDispatcher::forget(const WKKeypadDelegate* pDelegate) {
    // A queued addition would register it after it is gone; a queued
    // removal could take away a later delegate given the same address.
    removeEvery(m_pHandlersToAdd, pDelegate);
    removeEvery(m_pHandlersToRemove, pDelegate);
    for (unsigned int i = m_pDelegates->count(); i-- > 0;) {
        WKKeypadHandler* pHandler = static_cast<WKKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        if (pHandler->getDelegate() != pDelegate) {
            continue;
        }
        // The handler may outlive the array (autoreleased): it must not
        // hold the delegate it would release.
        pHandler->setDelegate(nullptr);
        if (m_bLocked) {
            // The delivery walks this array: the handler stays, empty.
            m_bForgotten = true;
        } else {
            m_pDelegates->removeObjectAtIndex(i);
        }
    }
}

void WKKeypadDispatcher::eraseForgotten() {
    m_bForgotten = false;
    for (unsigned int i = m_pDelegates->count(); i-- > 0;) {
        if (!static_cast<WKKeypadHandler*>(m_pDelegates->objectAtIndex(i))->getDelegate()) {
            m_pDelegates->removeObjectAtIndex(i);
        }
    }
}

void WKKeypadDispatcher::addDelegate(WKKeypadDelegate* pDelegate) {
    if (!pDelegate) {
        return;
    }
    if (m_bLocked) {
        wkCArrayAppendValue(m_pHandlersToAdd, pDelegate);
        m_bToAdd = true;
    } else {
        forceAddDelegate(pDelegate);
    }
}

void WKKeypadDispatcher::removeDelegate(WKKeypadDelegate* pDelegate) {
    if (!pDelegate) {
        return;
    }
    if (m_bLocked) {
        wkCArrayAppendValue(m_pHandlersToRemove, pDelegate);
        m_bToRemove = true;
    } else {
        forceRemoveDelegate(pDelegate);
    }
}

void WKKeypadDispatcher::forceAddDelegate(WKKeypadDelegate* pDelegate) {
    if (WKKeypadHandler* pHandler = WKKeypadHandler::handlerWithDelegate(pDelegate)) {
        m_pDelegates->addObject(pHandler);
    }
}

void WKKeypadDispatcher::forceRemoveDelegate(WKKeypadDelegate* pDelegate) {
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(m_pDelegates, pObj) {
        WKKeypadHandler* pHandler = static_cast<WKKeypadHandler*>(pObj);
        if (pHandler->getDelegate() == pDelegate) {
            m_pDelegates->removeObject(pHandler);
            break;
        }
    }
}

bool WKKeypadDispatcher::dispatchKeypadMSG(wkKeypadMSGType nMsgType) {
    if ((nMsgType != kTypeBackClicked && nMsgType != kTypeMenuClicked) || !m_bDispatchEvents) {
        return false;
    }
    m_bLocked = true;
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(m_pDelegates, pObj) {
        WKKeypadDelegate* pDelegate = static_cast<WKKeypadHandler*>(pObj)->getDelegate();
        if (!pDelegate) {
            continue;
        }
        if (nMsgType == kTypeBackClicked) {
            pDelegate->keyBackClicked();
        } else {
            pDelegate->keyMenuClicked();
        }
    }
    m_bLocked = false;

    if (m_bForgotten) {
        eraseForgotten();
    }
    if (m_bToRemove) {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<WKKeypadDelegate*>(m_pHandlersToRemove->arr[i]));
        }
        wkCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        for (unsigned int i = 0; i < m_pHandlersToAdd->num; ++i) {
            forceAddDelegate(static_cast<WKKeypadDelegate*>(m_pHandlersToAdd->arr[i]));
        }
        wkCArrayRemoveAllValues(m_pHandlersToAdd);
    }
    return true;
}

bool WKKeypadDispatcher::dispatchKeypadMSGForKey(wkKeypadMSGType nMsgType, WKKeyboardDispatcher* pKeys) {
    if (pKeys && (!pKeys->isDispatchEvents() || pKeys->lastPressSwallowed())) {
        return false;
    }
    if (pKeys && !m_bBothNamed && m_bDispatchEvents) {
        WKObject* pObj = nullptr;
        WK_ARRAY_FOREACH(m_pDelegates, pObj) {
            WKKeypadDelegate* pDelegate = static_cast<WKKeypadHandler*>(pObj)->getDelegate();
            if (!pDelegate) {
                continue;
            }
            const void* whole = dynamic_cast<const void*>(pDelegate);
            if (pKeys->lastPressReached(whole)) {
                m_bBothNamed = true;
                WKLog("%s %p gets the key both as keyPressed and as %s: acting on both acts twice; swallow the "
                      "key in keyPressed (register as swallowing) to get no %s",
                      wkShortTypeName(typeid(*pDelegate)).c_str(), whole, nMsgType == kTypeBackClicked ? "keyBackClicked" : "keyMenuClicked",
                      nMsgType == kTypeBackClicked ? "back" : "menu");
                break;
            }
        }
    }
    return dispatchKeypadMSG(nMsgType);
}

unsigned int WKKeypadDispatcher::getHandlerCount() { return m_pDelegates->count(); }

}  // namespace wick
