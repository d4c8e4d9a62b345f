/*
 * Counts elapsed seconds as frames of the current phase and derives the phase percent, leaving the
 * meaning of both to updateHandler in a subclass. play clears the flags that make update return
 * early and sets the phase length, but not the raw duration, which must also be above zero before
 * time moves.
 */
#include "extensions/editor/Armature/animation/WKProcessBase.h"

#include <climits>
#include <cmath>

namespace wick {
namespace extension {

WKProcessBase::WKProcessBase()
    : m_processScale(1.0f),
      m_isPause(true),
      m_isComplete(true),
      m_isPlaying(false),
      m_currentPercent(0.0f),
      m_rawDuration(0),
      m_loopType(1),
      m_tweenEasing(0),
      m_durationTween(0),
      m_currentFrame(0.0f),
      m_curFrameIndex(0),
      m_nextFrameIndex(0),
      m_animationInterval(1.0f / 60.0f) {}

WKProcessBase::~WKProcessBase() = default;

// Casting a NaN or out-of-range double to int is undefined behaviour, so those cases are settled
// before the cast. Values in range truncate toward zero: 3.9 gives 3 and -3.9 gives -3.
int WKProcessBase::frameIndexOf(double frames) {
    if (std::isnan(frames)) {
        return 0;
    }
    if (frames <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    if (frames >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(frames);
}

void WKProcessBase::play(int durationTo, int /*durationTween*/, int /*loop*/, int tweenEasing) {
    m_isComplete = false;
    m_isPause = false;
    m_isPlaying = true;
    m_currentFrame = 0.0f;
    m_nextFrameIndex = durationTo;
    m_tweenEasing = tweenEasing;
}

void WKProcessBase::pause() {
    m_isPause = true;
    m_isPlaying = false;
}

void WKProcessBase::resume() {
    m_isPause = false;
    m_isPlaying = true;
}

void WKProcessBase::stop() {
    // resume does not clear this flag, so after a stop it cannot restart the clock on its own.
    m_isComplete = true;
    m_isPlaying = false;
}

int WKProcessBase::getCurrentFrameIndex() {
    m_curFrameIndex = frameIndexOf((static_cast<double>(m_rawDuration) - 1.0) * m_currentPercent);
    return m_curFrameIndex;
}

void WKProcessBase::gotoFrame(int frameIndex) {
    if (m_loopType == LOOP_ONCE_BLEND) {
        m_loopType = LOOP_ONCE;
    } else if (m_loopType == LOOP_REPEAT_BLEND) {
        m_loopType = LOOP_REPEAT;
    }
    m_curFrameIndex = frameIndex;
    // A running phase lasts the tween duration, not the blend-in length that play stored here.
    m_nextFrameIndex = m_durationTween;
}

void WKProcessBase::updateHandler() {}

void WKProcessBase::update(float dt) {
    // "Not above" also refuses a NaN step.
    if (m_isComplete || m_isPause || m_rawDuration <= 0 || !(dt <= 1.0f)) {
        return;
    }
    // A phase without frames ends on its first update, which also keeps zero out of the division
    // below.
    if (m_nextFrameIndex <= 0) {
        m_currentPercent = 1.0f;
        m_currentFrame = 0.0f;
    } else {
        // At scale 1 and an interval of 1/60, a dt of 0.05 adds 3 frames. From frame 8 of a
        // 10-frame phase the percent becomes 1.1 and the frame wraps to 1.
        m_currentFrame += m_processScale * (dt / m_animationInterval);
        m_currentPercent = m_currentFrame / static_cast<float>(m_nextFrameIndex);
        // The percent keeps the overshoot; the frame wraps into the phase.
        m_currentFrame = fmodf(m_currentFrame, static_cast<float>(m_nextFrameIndex));
    }
    updateHandler();
}

}  // namespace extension
}  // namespace wick
