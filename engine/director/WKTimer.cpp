/*
 * Counts time for one scheduled callback and calls it when its interval or first delay has passed.
 * Whoever owns the timer feeds it frame deltas through update. A timer with limited repeats asks
 * its scheduler to drop it after the last call.
 */
#include "engine/director/WKTimer.h"

#include "engine/director/WKDirector.h"
#include "engine/director/WKScheduler.h"

namespace wick {

WKTimer::WKTimer()
    : m_pTarget(nullptr),
      m_fElapsed(-1.0f),
      m_bRunForever(false),
      m_bUseDelay(false),
      m_uTimesExecuted(0),
      m_uRepeat(0),
      m_fDelay(0.0f),
      m_fInterval(0.0f),
      m_pfnSelector(nullptr),
      m_pScheduler(nullptr) {}

WKTimer* WKTimer::timerWithTarget(WKObject* pTarget, SEL_SCHEDULE pfnSelector) {
    return timerWithTarget(pTarget, pfnSelector, 0.0f);
}

WKTimer* WKTimer::timerWithTarget(WKObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds) {
    WKTimer* pTimer = new WKTimer();
    pTimer->initWithTarget(pTarget, pfnSelector, fSeconds, kWKRepeatForever, 0.0f);
    pTimer->autorelease();
    return pTimer;
}

bool WKTimer::initWithTarget(WKObject* pTarget, SEL_SCHEDULE pfnSelector) {
    return initWithTarget(pTarget, pfnSelector, 0.0f, kWKRepeatForever, 0.0f);
}

bool WKTimer::initWithTarget(WKObject* pTarget, SEL_SCHEDULE pfnSelector, float fSeconds, unsigned int nRepeat,
                             float fDelay) {
    // Everything that counts is reset here, so a timer can be set up again, but m_pScheduler keeps
    // its value. A delay of 0 or less means no delay.
    m_pTarget = pTarget;
    m_pfnSelector = pfnSelector;
    m_fElapsed = -1.0f;
    m_fInterval = fSeconds;
    m_fDelay = fDelay;
    m_bUseDelay = fDelay > 0.0f;
    m_uRepeat = nRepeat;
    m_bRunForever = nRepeat == kWKRepeatForever;
    m_uTimesExecuted = 0;
    return true;
}

void WKTimer::update(float dt) {
    if (m_fElapsed == -1.0f) {
        m_fElapsed = 0.0f;
        m_uTimesExecuted = 0;
        return;
    }

    // With an interval of 0.5 and deltas of 0.2, the call comes at 0.6 and receives 0.6. The count
    // then restarts at 0, dropping the extra 0.1. Calls made here are not added to
    // m_uTimesExecuted.
    if (m_bRunForever && !m_bUseDelay) {
        m_fElapsed += dt;
        if (m_fElapsed >= m_fInterval) {
            if (m_pTarget && m_pfnSelector) {
                (m_pTarget->*m_pfnSelector)(m_fElapsed);
            }
            m_fElapsed = 0.0f;
        }
        return;
    }

    m_fElapsed += dt;
    if (m_bUseDelay) {
        if (m_fElapsed >= m_fDelay) {
            if (m_pTarget && m_pfnSelector) {
                (m_pTarget->*m_pfnSelector)(m_fElapsed);
            }
            // The time beyond the delay is kept and counts towards the first interval. This call
            // is also the first of the repeats.
            m_fElapsed -= m_fDelay;
            m_uTimesExecuted += 1;
            m_bUseDelay = false;
        }
    } else if (m_fElapsed >= m_fInterval) {
        if (m_pTarget && m_pfnSelector) {
            (m_pTarget->*m_pfnSelector)(m_fElapsed);
        }
        m_fElapsed = 0.0f;
        m_uTimesExecuted += 1;
    }

    // A repeat of 2 allows three calls: the count has to reach 3 to exceed it. No member is
    // touched after the unscheduling, which may release the timer.
    if (!m_bRunForever && m_uTimesExecuted > m_uRepeat) {
        WKScheduler* pScheduler = m_pScheduler ? m_pScheduler : WKDirector::sharedDirector()->getScheduler();
        if (pScheduler) {
            pScheduler->unscheduleSelector(m_pfnSelector, m_pTarget);
        }
    }
}

}  // namespace wick
