#pragma once

#include "engine/input/WKTouchHandler.h"

namespace wick {

// A registration that receives the whole set of an event's touches that no
// swallowing targeted handler kept.
class WKStandardTouchHandler : public WKTouchHandler {
public:
    bool initWithDelegate(WKTouchDelegate* pDelegate, int nPriority) override;

    // Autoreleased.
    static WKStandardTouchHandler* handlerWithDelegate(WKTouchDelegate* pDelegate, int nPriority);
};

}  // namespace wick
