#pragma once

#include "engine/base/WKObject.h"
#include "engine/input/EGLTouchDelegate.h"

namespace wick {

class WKArray;
class WKTouchDelegate;
class WKTouchHandler;
struct wkCArray;

// Event kinds, the index each entry point passes to touches().
enum {
    kWKTouchBegan = 0,
    kWKTouchMoved = 1,
    kWKTouchEnded = 2,
    kWKTouchCancelled = 3,
    kWKTouchMax = 4,
};

// Hands each touch event from the GL view to the registered delegates.
//
// Targeted handlers come first, in ascending priority; each touch of the
// event is offered to them one by one: a began touch goes to each handler in
// turn until one claims it, later events of that touch go only to the
// handlers that claimed it, and a swallowing claimer hides the touch from
// every later handler. Then each standard handler, in ascending priority,
// gets the set of touches that were not swallowed (nothing when none are
// left). Among equal priorities the most recently registered runs first.
//
// Delegates may register and unregister from inside their callbacks: while a
// dispatch runs such changes are queued and applied after it, removals
// first, then additions, then a remove-all. As with every input dispatcher
// (see WKInputDelegateList), a delegate removed during a dispatch gets
// nothing more of it, while every other delegate still gets it. Removing a delegate whose
// registration is still queued cancels that registration; registering a
// delegate whose removal is queued cancels the removal and keeps its first
// registration.
class WKTouchDispatcher : public WKObject, public EGLTouchDelegate {
public:
    WKTouchDispatcher();
    ~WKTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() { return m_bDispatchEvents; }
    // While off, incoming events are dropped (scene transitions turn it off).
    void setDispatchEvents(bool bDispatchEvents) { m_bDispatchEvents = bDispatchEvents; }

    // A delegate already registered in the same kind keeps its first
    // registration.
    void addStandardDelegate(WKTouchDelegate* pDelegate, int nPriority);
    void addTargetedDelegate(WKTouchDelegate* pDelegate, int nPriority, bool bSwallowsTouches);
    // Removes the delegate's standard and targeted registrations; NULL or an
    // unknown delegate changes nothing.
    void removeDelegate(WKTouchDelegate* pDelegate);
    void removeAllDelegates();

    // The delegate's registration (targeted first, then standard), or NULL.
    WKTouchHandler* findHandler(WKTouchDelegate* pDelegate);
    unsigned int getTargetedHandlerCount();
    unsigned int getStandardHandlerCount();

    // One event of the given kind (kWKTouchBegan to kWKTouchCancelled).
    void touches(WKSet* pTouches, WKEvent* pEvent, unsigned int uIndex);

    void touchesBegan(WKSet* touches, WKEvent* pEvent) override;
    void touchesMoved(WKSet* touches, WKEvent* pEvent) override;
    void touchesEnded(WKSet* touches, WKEvent* pEvent) override;
    void touchesCancelled(WKSet* touches, WKEvent* pEvent) override;

protected:
    void forceRemoveDelegate(WKTouchDelegate* pDelegate);
    void forceAddHandler(WKTouchHandler* pHandler, WKArray* pArray);
    // Adds now, or while a dispatch runs queues the add (or cancels the
    // delegate's queued removal instead).
    void addHandler(WKTouchHandler* pHandler, WKArray* pArray);
    void forceRemoveAllDelegates();
    void dispatchIfEnabled(WKSet* pTouches, WKEvent* pEvent, unsigned int uIndex);
    // Marks (or unmarks) the delegate's handlers as removed during a delivery.
    void markRemoved(WKTouchDelegate* pDelegate, bool removed);

    WKArray* m_pTargetedHandlers;
    WKArray* m_pStandardHandlers;
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    WKArray* m_pHandlersToAdd;
    wkCArray* m_pHandlersToRemove;
    bool m_bToQuit;
    bool m_bDispatchEvents;
};

}  // namespace wick
