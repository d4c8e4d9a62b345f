#include "engine/input/WKKeypadHandler.h"

#include "engine/input/WKKeypadDelegate.h"

namespace wick {

static void retainDelegate(WKKeypadDelegate* pDelegate) {
    if (WKObject* pObject = dynamic_cast<WKObject*>(pDelegate)) {
        pObject->retain();
    }
}

static void releaseDelegate(WKKeypadDelegate* pDelegate) {
    if (WKObject* pObject = dynamic_cast<WKObject*>(pDelegate)) {
        pObject->release();
    }
}

WKKeypadHandler::WKKeypadHandler() : m_pDelegate(nullptr) {}

WKKeypadHandler::~WKKeypadHandler() { releaseDelegate(m_pDelegate); }

void WKKeypadHandler::setDelegate(WKKeypadDelegate* pDelegate) {
    if (pDelegate == m_pDelegate) {
        return;
    }
    retainDelegate(pDelegate);
    releaseDelegate(m_pDelegate);
    m_pDelegate = pDelegate;
}

bool WKKeypadHandler::initWithDelegate(WKKeypadDelegate* pDelegate) {
    setDelegate(pDelegate);
    return true;
}

WKKeypadHandler* WKKeypadHandler::handlerWithDelegate(WKKeypadDelegate* pDelegate) {
    WKKeypadHandler* pHandler = new WKKeypadHandler();
    if (!pHandler->initWithDelegate(pDelegate)) {
        delete pHandler;
        return nullptr;
    }
    pHandler->autorelease();
    return pHandler;
}

}  // namespace wick
