#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKTouchDelegate;

// One registration of a delegate with the touch dispatcher. The handler keeps
// its delegate alive (through the delegate's WKObject side) until the handler
// itself goes.
class WKTouchHandler : public WKObject {
public:
    WKTouchHandler();
    ~WKTouchHandler() override;

    virtual bool initWithDelegate(WKTouchDelegate* pDelegate, int nPriority);

    WKTouchDelegate* getDelegate() { return m_pDelegate; }
    // Keeps the delegate alive: retains the new one, releases the old one.
    void setDelegate(WKTouchDelegate* pDelegate);
    int getPriority() { return m_nPriority; }
    void setPriority(int nPriority) { m_nPriority = nPriority; }
    // Removed while a delivery runs: skipped by the rest of it (and of any
    // delivery it is nested in), erased when it ends.
    bool isRemoved() const { return m_bRemoved; }
    void setRemoved(bool removed) { m_bRemoved = removed; }
    // Kept for completeness; nothing reads it.
    int getEnabledSelectors() { return m_nEnabledSelectors; }
    void setEnabledSelectors(int nValue) { m_nEnabledSelectors = nValue; }

protected:
    WKTouchDelegate* m_pDelegate;
    int m_nPriority;
    int m_nEnabledSelectors;
    bool m_bRemoved = false;
};

}  // namespace wick
