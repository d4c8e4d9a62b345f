#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKKeypadDelegate;

// One registration of a keypad delegate; keeps the delegate alive.
class WKKeypadHandler : public WKObject {
public:
    WKKeypadHandler();
    ~WKKeypadHandler() override;

    virtual bool initWithDelegate(WKKeypadDelegate* pDelegate);
    // Autoreleased; NULL when init fails.
    static WKKeypadHandler* handlerWithDelegate(WKKeypadDelegate* pDelegate);

    WKKeypadDelegate* getDelegate() { return m_pDelegate; }
    void setDelegate(WKKeypadDelegate* pDelegate);

protected:
    WKKeypadDelegate* m_pDelegate;
};

}  // namespace wick
