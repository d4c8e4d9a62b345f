/*
 * Routes a set of touches through two sorted handler arrays, targeted and then standard. The four
 * event entry points go through dispatchIfEnabled into touches(), which holds m_bLocked for the
 * length of the delivery. Under that lock addHandler and removeDelegate work on queues, and
 * removeAllDelegates only sets m_bToQuit, so the arrays being walked keep their members. The
 * outermost touches() call then clears the lock and carries out the queued work with the force
 * methods, which change the arrays at once and so must not be called during a delivery.
 */
#include "engine/input/WKTouchDispatcher.h"

#include "engine/base/WKArray.h"
#include "engine/base/WKSet.h"
#include "engine/input/WKStandardTouchHandler.h"
#include "engine/input/WKTargetedTouchHandler.h"
#include "engine/input/WKTouch.h"
#include "engine/input/WKTouchDelegate.h"
#include "engine/support/wkCArray.h"

namespace wick {

WKTouchDispatcher::WKTouchDispatcher()
    : m_pTargetedHandlers(nullptr),
      m_pStandardHandlers(nullptr),
      m_bLocked(false),
      m_bToAdd(false),
      m_bToRemove(false),
      m_pHandlersToAdd(nullptr),
      m_pHandlersToRemove(nullptr),
      m_bToQuit(false),
      m_bDispatchEvents(true) {
    // The arrays exist from construction so that a dispatcher used before
    // init is merely empty.
    m_pTargetedHandlers = new WKArray(8);
    m_pStandardHandlers = new WKArray(4);
    m_pHandlersToAdd = new WKArray(8);
    // A plain C array, because it holds delegate pointers and WKTouchDelegate is not a WKObject.
    m_pHandlersToRemove = wkCArrayNew(8);
}

WKTouchDispatcher::~WKTouchDispatcher() {
    WK_SAFE_RELEASE(m_pTargetedHandlers);
    WK_SAFE_RELEASE(m_pStandardHandlers);
    WK_SAFE_RELEASE(m_pHandlersToAdd);
    if (m_pHandlersToRemove) {
        wkCArrayFree(m_pHandlersToRemove);
    }
}

// Returns to the empty, enabled state and forgets queued changes too. It clears the arrays at
// once, whatever m_bLocked says, so call it outside a delivery.
bool WKTouchDispatcher::init() {
    m_pTargetedHandlers->removeAllObjects();
    m_pStandardHandlers->removeAllObjects();
    m_pHandlersToAdd->removeAllObjects();
    wkCArrayRemoveAllValues(m_pHandlersToRemove);
    m_bLocked = false;
    m_bToAdd = false;
    m_bToRemove = false;
    m_bToQuit = false;
    m_bDispatchEvents = true;
    return true;
}

// The insertion index is the number of handlers with a lower priority, which puts the new one in
// front of its equals. With priorities -1, 0, 0, 5 in the array, a new 0 goes to index 1.
void WKTouchDispatcher::forceAddHandler(WKTouchHandler* pHandler, WKArray* pArray) {
    unsigned int u = 0;
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(pArray, pObj) {
        WKTouchHandler* h = static_cast<WKTouchHandler*>(pObj);
        if (h->getPriority() < pHandler->getPriority()) {
            ++u;
        }
        // The loop runs to the end even once the index is known, so a delegate already registered
        // at any priority is found and the new handler is dropped.
        if (h->getDelegate() == pHandler->getDelegate()) {
            return;
        }
    }
    pArray->insertObject(pHandler, u);
}

void WKTouchDispatcher::addStandardDelegate(WKTouchDelegate* pDelegate, int nPriority) {
    if (!pDelegate) {
        return;
    }
    addHandler(WKStandardTouchHandler::handlerWithDelegate(pDelegate, nPriority), m_pStandardHandlers);
}

void WKTouchDispatcher::addTargetedDelegate(WKTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches) {
    if (!pDelegate) {
        return;
    }
    addHandler(WKTargetedTouchHandler::handlerWithDelegate(pDelegate, nPriority, bSwallowsTouches),
               m_pTargetedHandlers);
}

void WKTouchDispatcher::addHandler(WKTouchHandler* pHandler, WKArray* pArray) {
    if (!m_bLocked) {
        forceAddHandler(pHandler, pArray);
        return;
    }
    WKTouchDelegate* pDelegate = pHandler->getDelegate();
    // The old handler is still in its array, only marked, so unmarking it is enough. The new
    // handler is discarded, and its priority and swallow setting with it.
    if (wkCArrayContainsValue(m_pHandlersToRemove, pDelegate)) {
        // Back in its first registration, from the next handler on.
        wkCArrayRemoveValue(m_pHandlersToRemove, pDelegate);
        markRemoved(pDelegate, false);
        return;
    }
    // The target array is not stored with the handler; touches() works it out again from the
    // handler's type.
    m_pHandlersToAdd->addObject(pHandler);
    m_bToAdd = true;
}

// The first handler of the delegate in the array, or NULL.
static WKTouchHandler* handlerOf(WKArray* pArray, WKTouchDelegate* pDelegate) {
    WKObject* pObj = nullptr;
    WK_ARRAY_FOREACH(pArray, pObj) {
        WKTouchHandler* h = static_cast<WKTouchHandler*>(pObj);
        if (h->getDelegate() == pDelegate) {
            return h;
        }
    }
    return nullptr;
}

// A delegate may be registered in both arrays, so both are searched. One lookup in each is enough,
// because forceAddHandler admits a delegate to an array only once.
void WKTouchDispatcher::forceRemoveDelegate(WKTouchDelegate* pDelegate) {
    if (WKTouchHandler* h = handlerOf(m_pStandardHandlers, pDelegate)) {
        m_pStandardHandlers->removeObject(h);
    }
    if (WKTouchHandler* h = handlerOf(m_pTargetedHandlers, pDelegate)) {
        m_pTargetedHandlers->removeObject(h);
    }
}

void WKTouchDispatcher::removeDelegate(WKTouchDelegate* pDelegate) {
    if (!pDelegate) {
        return;
    }
    if (!m_bLocked) {
        forceRemoveDelegate(pDelegate);
        return;
    }
    // A registration still in the queue has received nothing yet, so it is simply dropped and the
    // call ends without marking or queueing a removal.
    if (WKTouchHandler* pPending = handlerOf(m_pHandlersToAdd, pDelegate)) {
        m_pHandlersToAdd->removeObject(pPending);
        return;
    }
    // The pointer is only compared later, to find the handlers to erase. Until then those handlers
    // stay in their arrays and keep the delegate alive, even when it unregisters itself from its
    // own callback.
    wkCArrayAppendValue(m_pHandlersToRemove, pDelegate);
    m_bToRemove = true;
    markRemoved(pDelegate, true);
}

void WKTouchDispatcher::markRemoved(WKTouchDelegate* pDelegate, bool removed) {
    if (WKTouchHandler* h = handlerOf(m_pStandardHandlers, pDelegate)) {
        h->setRemoved(removed);
    }
    if (WKTouchHandler* h = handlerOf(m_pTargetedHandlers, pDelegate)) {
        h->setRemoved(removed);
    }
}

void WKTouchDispatcher::forceRemoveAllDelegates() {
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

void WKTouchDispatcher::removeAllDelegates() {
    if (!m_bLocked) {
        forceRemoveAllDelegates();
    } else {
        m_bToQuit = true;
    }
}

// Looks only in the two live arrays: a registration still queued is not found, while one marked as
// removed is found until the delivery ends.
WKTouchHandler* WKTouchDispatcher::findHandler(WKTouchDelegate* pDelegate) {
    if (WKTouchHandler* h = handlerOf(m_pTargetedHandlers, pDelegate)) {
        return h;
    }
    return handlerOf(m_pStandardHandlers, pDelegate);
}

unsigned int WKTouchDispatcher::getTargetedHandlerCount() { return m_pTargetedHandlers->count(); }

unsigned int WKTouchDispatcher::getStandardHandlerCount() { return m_pStandardHandlers->count(); }

void WKTouchDispatcher::touches(WKSet* pTouches, WKEvent* pEvent, unsigned int uIndex) {
    // Bad arguments leave before the lock is taken. Past this point uIndex is 0 to 3, so the
    // default branches below can only mean cancelled.
    if (!pTouches || uIndex >= kWKTouchMax) {
        return;
    }
    // A delivery from inside a callback applies the changes when the
    // outermost one ends.
    const bool bOutermost = !m_bLocked;
    m_bLocked = true;

    const unsigned int uTargeted = m_pTargetedHandlers->count();
    const unsigned int uStandard = m_pStandardHandlers->count();
    // Swallowed touches are taken out of a copy so that the event's own set,
    // which the targeted loop walks, never changes under it.
    const bool bNeedsMutableSet = uTargeted > 0 && uStandard > 0;
    // A copy is needed only when both kinds are present: without targeted handlers nothing is
    // swallowed, and without standard handlers nobody reads what is left.
    WKSet* pWorking = bNeedsMutableSet ? pTouches->mutableCopy() : pTouches;

    if (uTargeted > 0) {
        for (WKSetIterator it = pTouches->begin(); it != pTouches->end(); ++it) {
            WKTouch* pTouch = static_cast<WKTouch*>(*it);
            WKObject* pObj = nullptr;
            WK_ARRAY_FOREACH(m_pTargetedHandlers, pObj) {
                WKTargetedTouchHandler* pHandler = static_cast<WKTargetedTouchHandler*>(pObj);
                // Removed handlers stay in the array until the delivery ends, so they have to be
                // passed over here.
                if (pHandler->isRemoved()) {
                    continue;
                }
                WKTouchDelegate* pDelegate = pHandler->getDelegate();
                bool bClaimed = false;
                if (uIndex == kWKTouchBegan) {
                    bClaimed = pDelegate->touchBegan(pTouch, pEvent);
                    if (bClaimed) {
                        // The claim is recorded only after touchBegan answered true; later events
                        // find their handlers through this set alone.
                        pHandler->getClaimedTouches()->addObject(pTouch);
                    }
                } else if (pHandler->getClaimedTouches()->containsObject(pTouch)) {
                    bClaimed = true;
                    switch (uIndex) {
                        case kWKTouchMoved:
                            pDelegate->touchMoved(pTouch, pEvent);
                            break;
                        case kWKTouchEnded:
                            pDelegate->touchEnded(pTouch, pEvent);
                            // The claim is dropped after the callback, so during touchEnded the
                            // touch is still in the handler's claimed set.
                            pHandler->getClaimedTouches()->removeObject(pTouch);
                            break;
                        default:
                            pDelegate->touchCancelled(pTouch, pEvent);
                            pHandler->getClaimedTouches()->removeObject(pTouch);
                            break;
                    }
                }
                // This applies to every kind of event, not just began: each event starts from a
                // full set, so a claimed touch must be taken out again each time.
                if (bClaimed && pHandler->isSwallowsTouches()) {
                    if (bNeedsMutableSet) {
                        pWorking->removeObject(pTouch);
                    }
                    // Ends the handler loop for this touch only; the next touch starts again at
                    // the first handler. If touches 1 and 2 begin and the first handler claims and
                    // swallows 1, later handlers are offered only 2, and the standard ones get the
                    // set {2}.
                    break;
                }
            }
        }
    }

    // pWorking is the copy less the swallowed touches, or the event's own set when no copy was
    // made.
    if (uStandard > 0 && pWorking->count() > 0) {
        WKObject* pObj = nullptr;
        WK_ARRAY_FOREACH(m_pStandardHandlers, pObj) {
            if (static_cast<WKTouchHandler*>(pObj)->isRemoved()) {
                continue;
            }
            // Every standard handler is given the same set object, not a copy of its own.
            WKTouchDelegate* pDelegate = static_cast<WKTouchHandler*>(pObj)->getDelegate();
            switch (uIndex) {
                case kWKTouchBegan:
                    pDelegate->touchesBegan(pWorking, pEvent);
                    break;
                case kWKTouchMoved:
                    pDelegate->touchesMoved(pWorking, pEvent);
                    break;
                case kWKTouchEnded:
                    pDelegate->touchesEnded(pWorking, pEvent);
                    break;
                default:
                    pDelegate->touchesCancelled(pWorking, pEvent);
                    break;
            }
        }
    }

    if (bNeedsMutableSet) {
        // Balances mutableCopy; the event's own set belongs to the caller and is not released.
        pWorking->release();
    }

    if (!bOutermost) {
        return;
    }
    // Open the lock first: from here on, changes asked for by other code take effect directly
    // instead of being queued.
    m_bLocked = false;

    if (m_bToRemove) {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<WKTouchDelegate*>(m_pHandlersToRemove->arr[i]));
        }
        wkCArrayRemoveAllValues(m_pHandlersToRemove);
    }

    if (m_bToAdd) {
        m_bToAdd = false;
        WKObject* pObj = nullptr;
        WK_ARRAY_FOREACH(m_pHandlersToAdd, pObj) {
            WKTouchHandler* pHandler = static_cast<WKTouchHandler*>(pObj);
            // The queue mixes both kinds, so the type picks the array. forceAddHandler still
            // applies its duplicate check, so a delegate queued twice for one array gets in once,
            // with the priority queued first.
            if (dynamic_cast<WKTargetedTouchHandler*>(pHandler)) {
                forceAddHandler(pHandler, m_pTargetedHandlers);
            } else {
                forceAddHandler(pHandler, m_pStandardHandlers);
            }
        }
        m_pHandlersToAdd->removeAllObjects();
    }

    // Coming last, a remove-all also takes away the handlers added just above.
    if (m_bToQuit) {
        m_bToQuit = false;
        forceRemoveAllDelegates();
    }
}

void WKTouchDispatcher::dispatchIfEnabled(WKSet* pTouches, WKEvent* pEvent, unsigned int uIndex) {
    // The switch is read only here, as an event comes in. Turning it off inside a callback does
    // not cut short the delivery under way, and a direct call to touches() does not look at it.
    if (m_bDispatchEvents) {
        touches(pTouches, pEvent, uIndex);
    }
}

void WKTouchDispatcher::touchesBegan(WKSet* touches, WKEvent* pEvent) { dispatchIfEnabled(touches, pEvent, kWKTouchBegan); }

void WKTouchDispatcher::touchesMoved(WKSet* touches, WKEvent* pEvent) { dispatchIfEnabled(touches, pEvent, kWKTouchMoved); }

void WKTouchDispatcher::touchesEnded(WKSet* touches, WKEvent* pEvent) { dispatchIfEnabled(touches, pEvent, kWKTouchEnded); }

void WKTouchDispatcher::touchesCancelled(WKSet* touches, WKEvent* pEvent) {
    dispatchIfEnabled(touches, pEvent, kWKTouchCancelled);
}

}  // namespace wick
