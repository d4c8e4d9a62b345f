#include "engine/input/WKTouchHandler.h"

#include "engine/input/WKTouchDelegate.h"

namespace wick {

// Every delegate in the engine is a node; one that is not a WKObject is held
// as a plain pointer.
static void retainDelegate(WKTouchDelegate* pDelegate) {
    if (WKObject* pObject = dynamic_cast<WKObject*>(pDelegate)) {
        pObject->retain();
    }
}

static void releaseDelegate(WKTouchDelegate* pDelegate) {
    if (WKObject* pObject = dynamic_cast<WKObject*>(pDelegate)) {
        pObject->release();
    }
}

WKTouchHandler::WKTouchHandler() : m_pDelegate(nullptr), m_nPriority(0), m_nEnabledSelectors(0) {}

WKTouchHandler::~WKTouchHandler() { releaseDelegate(m_pDelegate); }

void WKTouchHandler::setDelegate(WKTouchDelegate* pDelegate) {
    if (pDelegate == m_pDelegate) {
        return;
    }
    retainDelegate(pDelegate);
    releaseDelegate(m_pDelegate);
    m_pDelegate = pDelegate;
}

bool WKTouchHandler::initWithDelegate(WKTouchDelegate* pDelegate, int nPriority) {
    setDelegate(pDelegate);
    m_nPriority = nPriority;
    m_nEnabledSelectors = 0;
    return true;
}

}  // namespace wick
