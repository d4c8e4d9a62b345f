/*
 * Builds standard registrations: initialisation is the base class's, unchanged, and the handler
 * handed out is autoreleased, so a caller that keeps it must retain it.
 */
#include "engine/input/WKStandardTouchHandler.h"

namespace wick {

bool WKStandardTouchHandler::initWithDelegate(WKTouchDelegate* pDelegate, int nPriority) {
    return WKTouchHandler::initWithDelegate(pDelegate, nPriority);
}

WKStandardTouchHandler* WKStandardTouchHandler::handlerWithDelegate(WKTouchDelegate* pDelegate, int nPriority) {
    WKStandardTouchHandler* pHandler = new WKStandardTouchHandler();
    pHandler->initWithDelegate(pDelegate, nPriority);
    pHandler->autorelease();
    return pHandler;
}

}  // namespace wick
