#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKScheduler;

// A member function of a WKObject subclass taking a time in seconds.
typedef void (WKObject::*SEL_SCHEDULE)(float);
#define schedule_selector(_SELECTOR) static_cast<::wick::SEL_SCHEDULE>(&_SELECTOR)

// A repeat count meaning "no limit".
const unsigned int kWKRepeatForever = 0xFFFFFFFEu;

// One scheduled callback of a target: due every interval seconds, after an
// optional first delay, either forever or repeat + 1 times. The target is not
// retained (the scheduler holds it). The very first update only starts the
// count; the callback receives the time accumulated since its previous call
// (or since that first update), not the frame's delta, and fires at most once
// per update.
class WKTimer : public WKObject {
public:
    WKTimer();

    // Fires on every update, forever.
    static WKTimer* timerWithTarget(WKObject* pTarget, SEL_SCHEDULE pfnSelector);
    static WKTimer* timerWithTarget(WKObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds);

    bool initWithTarget(WKObject* pTarget, SEL_SCHEDULE pfnSelector);
    bool initWithTarget(WKObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                        float fDelay);

    float getInterval() const { return m_fInterval; }
    void setInterval(float fInterval) { m_fInterval = fInterval; }
    SEL_SCHEDULE getSelector() const { return m_pfnSelector; }
    WKObject* getTarget() const { return m_pTarget; }
    // -1 until the first update.
    float getElapsed() const { return m_fElapsed; }
    unsigned int getTimesExecuted() const { return m_uTimesExecuted; }

    // A timer with a limited repeat count unschedules itself from this
    // scheduler after its last call (the director's when none is set).
    void setScheduler(WKScheduler* pScheduler) { m_pScheduler = pScheduler; }

    void update(float dt) override;

protected:
    WKObject* m_pTarget;
    float m_fElapsed;
    bool m_bRunForever;
    bool m_bUseDelay;
    unsigned int m_uTimesExecuted;
    unsigned int m_uRepeat;
    float m_fDelay;
    float m_fInterval;
    SEL_SCHEDULE m_pfnSelector;
    WKScheduler* m_pScheduler;
};

}  // namespace wick
