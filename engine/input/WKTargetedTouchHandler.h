#pragma once

#include "engine/input/WKTouchHandler.h"

namespace wick {

class WKSet;

// A registration that is offered one touch at a time. The touches its
// delegate claimed (answered true to touchBegan) are kept until their ended
// or cancelled event; a swallowing handler keeps its claimed touches from
// every handler after it.
class WKTargetedTouchHandler : public WKTouchHandler {
public:
    WKTargetedTouchHandler();
    ~WKTargetedTouchHandler() override;

    bool initWithDelegate(WKTouchDelegate* pDelegate, int nPriority, bool bSwallow);

    // Autoreleased.
    static WKTargetedTouchHandler* handlerWithDelegate(WKTouchDelegate* pDelegate, int nPriority, bool bSwallow);

    bool isSwallowsTouches() { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool bSwallowsTouches) { m_bSwallowsTouches = bSwallowsTouches; }
    WKSet* getClaimedTouches() { return m_pClaimedTouches; }

protected:
    using WKTouchHandler::initWithDelegate;

    bool m_bSwallowsTouches;
    WKSet* m_pClaimedTouches;
};

}  // namespace wick
