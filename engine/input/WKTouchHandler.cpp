/*
 * Ties a delegate to its priority and holds one reference to it, which setDelegate moves and the
 * destructor gives back.
 */
#include "engine/input/WKTouchHandler.h"

#include "engine/input/WKDelegateRetain.h"
#include "engine/input/WKTouchDelegate.h"

namespace wick {

WKTouchHandler::WKTouchHandler() : m_pDelegate(nullptr), m_nPriority(0), m_nEnabledSelectors(0) {}

WKTouchHandler::~WKTouchHandler() { wkReleaseDelegate(m_pDelegate); }

void WKTouchHandler::setDelegate(WKTouchDelegate* pDelegate) {
    if (pDelegate == m_pDelegate) {
        return;
    }
    // Retain first: releasing the old delegate might otherwise free the new one, if the old one
    // held its last reference.
    wkRetainDelegate(pDelegate);
    wkReleaseDelegate(m_pDelegate);
    m_pDelegate = pDelegate;
}

bool WKTouchHandler::initWithDelegate(WKTouchDelegate* pDelegate, int nPriority) {
    setDelegate(pDelegate);
    m_nPriority = nPriority;
    m_nEnabledSelectors = 0;
    return true;
}

}  // namespace wick
