/*
 * Sets up targeted registrations, each of which owns the set of touches its delegate has claimed.
 * The set is created by initWithDelegate, not by the constructor, so a handler must be initialised
 * before touches are offered to it.
 */
#include "engine/input/WKTargetedTouchHandler.h"

#include "engine/base/WKSet.h"

namespace wick {

WKTargetedTouchHandler::WKTargetedTouchHandler() : m_bSwallowsTouches(false), m_pClaimedTouches(nullptr) {}

WKTargetedTouchHandler::~WKTargetedTouchHandler() { WK_SAFE_RELEASE(m_pClaimedTouches); }

bool WKTargetedTouchHandler::initWithDelegate(WKTouchDelegate* pDelegate, int nPriority, bool bSwallow) {
    if (!WKTouchHandler::initWithDelegate(pDelegate, nPriority)) {
        return false;
    }
    // A repeated init drops the old set, so claims from the earlier registration do not carry
    // over.
    WK_SAFE_RELEASE(m_pClaimedTouches);
    m_pClaimedTouches = new WKSet();
    m_bSwallowsTouches = bSwallow;
    return true;
}

WKTargetedTouchHandler* WKTargetedTouchHandler::handlerWithDelegate(WKTouchDelegate* pDelegate, int nPriority,
                                                                    bool bSwallow) {
    WKTargetedTouchHandler* pHandler = new WKTargetedTouchHandler();
    pHandler->initWithDelegate(pDelegate, nPriority, bSwallow);
    pHandler->autorelease();
    return pHandler;
}

}  // namespace wick
