/*
 * Holds one retained delegate, swapped through setDelegate and given up in the destructor.
 */
#include "engine/input/WKKeypadHandler.h"

#include "engine/input/WKDelegateRetain.h"
#include "engine/input/WKKeypadDelegate.h"

namespace wick {

WKKeypadHandler::WKKeypadHandler() : m_pDelegate(nullptr) {}

WKKeypadHandler::~WKKeypadHandler() { wkReleaseDelegate(m_pDelegate); }

void WKKeypadHandler::setDelegate(WKKeypadDelegate* pDelegate) {
    if (pDelegate == m_pDelegate) {
        return;
    }
    // The new delegate is retained before the old one is released, in case the old one held the
    // last reference to it.
    wkRetainDelegate(pDelegate);
    wkReleaseDelegate(m_pDelegate);
    m_pDelegate = pDelegate;
}

bool WKKeypadHandler::initWithDelegate(WKKeypadDelegate* pDelegate) {
    setDelegate(pDelegate);
    return true;
}

WKKeypadHandler* WKKeypadHandler::handlerWithDelegate(WKKeypadDelegate* pDelegate) {
    WKKeypadHandler* pHandler = new WKKeypadHandler();
    // initWithDelegate succeeds here, but it is virtual, so an override may fail; the new handler
    // is then deleted before it reaches the autorelease pool.
    if (!pHandler->initWithDelegate(pDelegate)) {
        delete pHandler;
        return nullptr;
    }
    pHandler->autorelease();
    return pHandler;
}

}  // namespace wick
