/*
 * Moves a bone along its key-frame track with two working frames: m_from holds the values an
 * interpolation starts at, m_between the change added over it. The base clock calls updateHandler,
 * which settles phase changes, lets updateFrameData pick the key-frame pair once a pass is
 * running, and hands the progress to tweenNodeTo, which writes the bone's tween data. setBetween
 * fills the working frames and applies the discrete values of the from-frame through
 * arriveKeyFrame. initWithBone has to run before play, since it creates the working frames and
 * fetches the tween data.
 */
#include "extensions/editor/Armature/animation/WKTween.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"
#include "extensions/editor/Armature/datas/WKFrameData.h"
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"
#include "extensions/editor/Armature/display/WKDisplayManager.h"
#include "extensions/editor/Armature/utils/WKTweenFunction.h"

namespace wick {
namespace extension {

namespace {

const double kHalfPi = 1.5707963267948966;

// One colour channel of an interpolation: the integer part, kept within a
// byte. Back and elastic easings overshoot; without the bound a fade-in
// would wrap from 255 to 0 when the colour is cut to its low 8 bits.
int colourChannel(int from, int between, float percent) {
    const double value = std::trunc(from + static_cast<double>(percent) * between);
    // The negated test also sends a NaN to 0. At the other end, 200 with a change of 100 at
    // percent 1.2 makes 320 and is cut to 255.
    if (!(value > 0.0)) {
        return 0;
    }
    return value > 255.0 ? 255 : static_cast<int>(value);
}

// The distance between two frame numbers of a file, within the int range.
int frameSpan(int from, int to) {
    // Widened before subtracting, because two int frame numbers of opposite sign can overflow an
    // int.
    const long long span = static_cast<long long>(to) - from;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, span)));
}

}  // namespace

WKTween::WKTween()
    : m_movementBoneData(nullptr),
      m_tweenData(nullptr),
      m_from(nullptr),
      m_between(nullptr),
      m_bone(nullptr),
      m_keyFrameEasing(TWEEN_LINEAR),
      m_keyFrameSpan(0),
      m_keyFrameStart(0),
      m_fromIndex(0),
      m_toIndex(0),
      m_animation(nullptr),
      m_pastLastFrame(false) {}

// Just the two working frames are owned here. The bone, its tween data, the track and the player
// are held as plain pointers without a retain, so they must outlive their use by the tween.
WKTween::~WKTween() {
    WK_SAFE_RELEASE_NULL(m_from);
    WK_SAFE_RELEASE_NULL(m_between);
}

bool WKTween::initWithBone(WKBone* bone) {
    // Releasing first lets a repeated init replace the working frames without leaking the old
    // pair. The bone must not be null, as it is dereferenced below.
    WK_SAFE_RELEASE(m_from);
    WK_SAFE_RELEASE(m_between);
    m_from = new WKFrameData();
    m_between = new WKFrameData();
    m_bone = bone;
    m_tweenData = bone->getTweenData();
    // setBetween reads a negative index as no display; play replaces it with the index of the
    // first key frame.
    m_tweenData->displayIndex = -1;
    // A bone outside an armature leaves this null, and updateFrameData then sends no frame events
    // until setAnimation supplies a player.
    m_animation = bone->getArmature() ? bone->getArmature()->getAnimation() : nullptr;
    return true;
}

// An empty span at 0 contains no position, so the next updateFrameData must search, and a to-index
// of 0 makes that search begin at the first key frame.
void WKTween::resetPair() {
    m_keyFrameStart = 0;
    m_keyFrameSpan = 0;
    m_toIndex = 0;
    m_fromIndex = 0;
}

WKFrameData* WKTween::frameAt(int index) const {
    return m_movementBoneData ? m_movementBoneData->getFrameData(index) : nullptr;
}

void WKTween::play(WKMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                   int tweenEasing) {
    WKProcessBase::play(durationTo, durationTween, loop, tweenEasing);
    m_loopType = loop ? LOOP_REPEAT_BLEND : LOOP_ONCE_BLEND;
    resetPair();
    // A new track starts searching afresh.
    m_pastLastFrame = false;

    // Compared before the member is overwritten on the next line; replaying the same track skips
    // the blend from the current pose further down.
    const bool changedTrack = movementBoneData != m_movementBoneData;
    m_movementBoneData = movementBoneData;
    WKFrameData* first = frameAt(0);
    if (!first) {
        // The player hands over tracks with frames only; anything else
        // holds the bone where it is.
        m_movementBoneData = nullptr;
        stop();
        return;
    }
    m_rawDuration = frameIndexOf(movementBoneData->duration);
    // Set before setBetween runs, so that the current pose and the first key frame agree on the
    // display. With one side hidden and the other shown, setBetween would jump to a pose instead
    // of blending.
    m_tweenData->displayIndex = first->displayIndex;
    // The animated values of data from version 0.3 on stay relative to the
    // bone's description (the bone adds it when it recomputes), so they are
    // blended from as they are.

    const unsigned int frameCount = movementBoneData->frameList.count();
    if (m_rawDuration == 0 || frameCount == 1) {
        m_loopType = LOOP_SINGLE_FRAME;
        // Without blend frames the first key frame is its own start, so the closing tweenNodeTo(0)
        // puts the bone on it at once.
        if (durationTo == 0) {
            setBetween(first, first);
        } else {
            setBetween(m_tweenData, first);
        }
        m_keyFrameEasing = TWEEN_LINEAR;
    } else {
        // The track's scale stretches the pass: 20 frames at scale 1.5 become 30. The product is
        // made in double and saturated when converted.
        m_durationTween = frameIndexOf(static_cast<double>(durationTween) * movementBoneData->scale);
        if (loop && movementBoneData->delay != 0.0f) {
            // The blend-in aims at the pose where the delayed first pass
            // begins; that pose is interpolated into `between`.
            const float percent = updateFrameData(1.0f - movementBoneData->delay);
            setBetween(m_tweenData, tweenNodeTo(percent, m_between));
        } else if (!changedTrack || durationTo == 0) {
            // Replaying the same track, or having no blend frames, starts from the first key frame
            // rather than from the pose the bone has now.
            setBetween(first, first);
        } else {
            setBetween(m_tweenData, first);
        }
    }
    // Percent 0 writes the starting values immediately instead of leaving the tween data as it was
    // until the next update.
    tweenNodeTo(0.0f);
}

void WKTween::gotoAndPlay(int frameIndex) {
    WKProcessBase::gotoFrame(frameIndex);
    // The cached pair belongs to the old position; clearing it forces a fresh search at the new
    // one.
    resetPair();
    m_isPlaying = true;
    m_isComplete = false;
    m_isPause = false;
    // A track of one frame has nowhere to go but its start.
    m_currentPercent = m_rawDuration > 1 ? static_cast<float>(m_curFrameIndex) / static_cast<float>(m_rawDuration - 1)
                                         : 0.0f;
    // update rebuilds the percent from this counter, so it has to match the jump. With a raw
    // duration of 11, frame index 5 is percent 0.5, and in a pass of 20 frames the counter becomes
    // 10.
    m_currentFrame = static_cast<float>(m_nextFrameIndex) * m_currentPercent;
}

void WKTween::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    // Must follow gotoAndPlay, which clears the pause flag.
    pause();
}

// A percent of 1 or more ends a phase, and the loop type decides what comes next. Negative loop
// types blend or hold and use the percent directly; from 0 up a pass is running, and the percent
// becomes a position in the track.
void WKTween::updateHandler() {
    if (m_currentPercent >= 1.0f) {
        switch (m_loopType) {
            case LOOP_SINGLE_FRAME:
                m_currentPercent = 1.0f;
                m_isPlaying = false;
                break;
            case LOOP_ONCE_BLEND:
                m_loopType = LOOP_ONCE;
                // The overshoot of the blend-in carries over into the pass, rescaled to its
                // length: percent 1.2 of a 10-frame blend is 2 frames too many, which is 0.1 of a
                // 20-frame pass.
                m_currentPercent = m_durationTween <= 0 ? 1.0f
                                                        : (m_currentPercent - 1.0f) * static_cast<float>(m_nextFrameIndex) /
                                                              static_cast<float>(m_durationTween);
                // An overshoot as long as the whole pass finishes it here. The loop type is
                // already LOOP_ONCE, so the end pose is still looked up in the track below.
                if (m_currentPercent >= 1.0f) {
                    m_currentPercent = 1.0f;
                    m_isComplete = true;
                    m_isPlaying = false;
                    break;
                }
                m_nextFrameIndex = m_durationTween;
                m_currentFrame = m_currentPercent * static_cast<float>(m_nextFrameIndex);
                resetPair();
                break;
            case LOOP_REPEAT_BLEND: {
                m_loopType = LOOP_REPEAT;
                // Kept at 1 or more because the percent below is divided by it.
                m_nextFrameIndex = m_durationTween > 0 ? m_durationTween : 1;
                const float delay = m_movementBoneData ? m_movementBoneData->delay : 0.0f;
                if (delay != 0.0f) {
                    // A delay of 0.25 starts a 40-frame pass at frame 30, percent 0.75, which is
                    // the pose the blend-in aimed at in play. Unlike the play-once case, the
                    // blend's overshoot is dropped.
                    m_currentFrame = (1.0f - delay) * static_cast<float>(m_nextFrameIndex);
                    m_currentPercent = m_currentFrame / static_cast<float>(m_nextFrameIndex);
                } else {
                    m_currentFrame = 0.0f;
                    m_currentPercent = 0.0f;
                }
                resetPair();
                break;
            }
            case LOOP_ONCE:
                m_currentPercent = 1.0f;
                // Stops later updates only; the rest of this one still writes the final pose.
                m_isComplete = true;
                m_isPlaying = false;
                break;
            // The percent keeps its overshoot here. For a track without delay, updateFrameData can
            // then see a position at or past the last key frame and reach that frame, with its
            // event, before the next update wraps round.
            default:
                m_currentFrame =
                    m_nextFrameIndex > 0 ? fmodf(m_currentFrame, static_cast<float>(m_nextFrameIndex)) : 0.0f;
                // The next search starts again from the pair it left.
                m_keyFrameStart = 0;
                m_keyFrameSpan = 0;
                break;
        }
    }

    if (m_currentPercent < 1.0f && m_loopType < 0) {
        // The blend-in eases out.
        m_currentPercent = static_cast<float>(std::sin(m_currentPercent * kHalfPi));
    }
    float percent = m_currentPercent;
    if (m_loopType >= 0) {
        percent = updateFrameData(m_currentPercent);
    }
    // TWEEN_NONE skips the interpolation, leaving position, scale and skew to what setBetween
    // applied.
    if (m_keyFrameEasing != TWEEN_NONE) {
        tweenNodeTo(percent);
    }
}

float WKTween::updateFrameData(float currentPercent) {
    if (!m_movementBoneData) {
        return currentPercent;
    }
    // Delayed passes can run beyond 1; the remainder goes back to the start of the track, so 1.25
    // becomes 0.25.
    if (currentPercent > 1.0f && m_movementBoneData->delay != 0.0f) {
        currentPercent = fmodf(currentPercent, 1.0f);
    }
    const float played = (static_cast<float>(m_rawDuration) - 1.0f) * currentPercent;

    // The cached pair stays valid while the position lies inside it: start 5 and span 10 cover 5
    // up to, but not including, 15. Within that range there is no search and no repeated event.
    // The sum is made in double because start plus span may exceed an int.
    if (played < static_cast<double>(m_keyFrameStart) ||
        played >= static_cast<double>(m_keyFrameStart) + m_keyFrameSpan) {
        const int count = static_cast<int>(m_movementBoneData->frameList.count());
        WKFrameData* first = frameAt(0);
        if (!first) {
            return currentPercent;
        }
        // Ahead of the first key frame the pair is that frame with itself, so there is no
        // difference in position or scale to interpolate.
        if (played < static_cast<float>(first->frameID)) {
            setBetween(first, first);
            return m_currentPercent;
        }
        WKFrameData* last = frameAt(count - 1);
        if (played >= static_cast<float>(last->frameID)) {
            // The first update at or past the last key frame still searches, so that the frame is
            // reached and its event sent. The flag sends the following updates out through this
            // exit, without a repeat.
            if (m_pastLastFrame) {
                setBetween(last, last);
                return m_currentPercent;
            }
            m_pastLastFrame = true;
        } else {
            m_pastLastFrame = false;
        }

        WKFrameData* from = nullptr;
        WKFrameData* to = nullptr;
        // Frame numbers out of order could keep the search going round:
        // one lap visits every pair, so it is the most a search walks.
        for (int step = 0; step < count; ++step) {
            // Starting at the old to-index finds the following pair in the first step of ordinary
            // play. The bound matters because setMovementBoneData can swap in a shorter track.
            m_fromIndex = m_toIndex < count ? m_toIndex : 0;
            from = frameAt(m_fromIndex);
            m_keyFrameStart = from->frameID;
            m_toIndex = m_fromIndex + 1 >= count ? 0 : m_fromIndex + 1;
            to = frameAt(m_toIndex);

            // Events are sent during the walk, so a large step also reports the key frames it
            // jumps over. With key frames at 5, 10 and 15, a move from 3 to 12 reports 5 and then
            // 10, each with its own number and the position reached.
            if (!from->strEvent.empty() && m_animation && !m_animation->isIgnoreFrameEvent()) {
                m_animation->frameEvent(m_bone, from->strEvent.c_str(), from->frameID, frameIndexOf(played));
            }
            // An exact hit is accepted even when the next key frame has the same or a lower
            // number. The last key frame pairs with the first, whose lower number would fail the
            // range test below, hence the second condition.
            if (played == static_cast<float>(from->frameID) || (m_pastLastFrame && m_fromIndex == count - 1)) {
                break;
            }
            if (!(played < static_cast<float>(from->frameID) || played >= static_cast<float>(to->frameID))) {
                break;
            }
        }

        m_keyFrameSpan = frameSpan(from->frameID, to->frameID);
        m_keyFrameEasing = from->tweenEasing;
        // Without the limit a skew change between key frames is played as stored, even beyond half
        // a turn; the other calls wrap it.
        setBetween(from, to, false);
    }

    // Position 15 in a pair starting at 10 with span 20 gives 0.25. Key frames with equal numbers
    // have span 0 and stay at their start.
    float progress = m_keyFrameSpan == 0
                         ? 0.0f
                         : static_cast<float>((played - static_cast<double>(m_keyFrameStart)) / m_keyFrameSpan);
    // The key frame's own easing wins; where it is linear, the easing given to play fills in.
    const int easing = m_keyFrameEasing != TWEEN_LINEAR ? m_keyFrameEasing : m_tweenEasing;
    if (easing != TWEEN_NONE && easing != TWEEN_LINEAR && !m_pastLastFrame) {
        progress = WKTweenFunction::tweenTo(progress, easing, m_from->easingParams, m_from->easingParamNumber);
    }
    return progress;
}

void WKTween::setBetween(WKFrameData* fromFrame, WKFrameData* toFrame, bool limit) {
    if (fromFrame->displayIndex < 0 && toFrame->displayIndex >= 0) {
        // The bone shows the new display without motion.
        m_from->copy(toFrame);
        m_between->subtract(toFrame, toFrame, limit);
    } else if (toFrame->displayIndex < 0 && fromFrame->displayIndex >= 0) {
        // It holds still until it hides.
        m_from->copy(fromFrame);
        m_between->subtract(toFrame, toFrame, limit);
    } else {
        m_from->copy(fromFrame);
        m_between->subtract(fromFrame, toFrame, limit);
    }
    // A key frame that does not tween applies its values at once. The flag is set back to true
    // because play uses the tween data as a from-frame, and a false there could hold the next
    // blend-in still in tweenNodeTo.
    if (!fromFrame->isTween) {
        m_tweenData->copy(fromFrame);
        m_tweenData->isTween = true;
    }
    // In a blend-in the from-frame is the tween data itself, which already has the first key
    // frame's display index, so that display is requested when the blend starts.
    arriveKeyFrame(fromFrame);
}

WKFrameData* WKTween::tweenNodeTo(float percent, WKFrameData* node) {
    if (!node) {
        node = m_tweenData;
    }
    // Percent 0 leaves only the from-frame's own values, so the bone holds them until the next key
    // frame.
    if (!m_from->isTween) {
        percent = 0.0f;
    }
    // From x 10 with a change of 20, percent 0.25 gives 15. An easing that overshoots 1 carries
    // the transform past its target; only the colours are bounded.
    node->x = m_from->x + percent * m_between->x;
    node->y = m_from->y + percent * m_between->y;
    node->scaleX = m_from->scaleX + percent * m_between->scaleX;
    node->scaleY = m_from->scaleY + percent * m_between->scaleY;
    node->skewX = m_from->skewX + percent * m_between->skewX;
    node->skewY = m_from->skewY + percent * m_between->skewY;
    m_bone->setTransformDirty(true);
    if (m_between->isUseColorInfo) {
        tweenColorTo(percent, node);
    }
    return node;
}

void WKTween::tweenColorTo(float percent, WKFrameData* node) {
    node->a = colourChannel(m_from->a, m_between->a, percent);
    node->r = colourChannel(m_from->r, m_between->r, percent);
    node->g = colourChannel(m_from->g, m_between->g, percent);
    node->b = colourChannel(m_from->b, m_between->b, percent);
    m_bone->updateColor();
}

void WKTween::arriveKeyFrame(WKFrameData* keyFrame) {
    if (!keyFrame) {
        return;
    }
    WKDisplayManager* displayManager = m_bone->getDisplayManager();
    // While a display is forced, key frames do not switch it, but their z order, blend and nested
    // movement still apply.
    if (!displayManager->isForceChangeDisplay()) {
        displayManager->changeDisplayWithIndex(keyFrame->displayIndex, false);
    }
    m_tweenData->zOrder = keyFrame->zOrder;
    m_bone->updateZOrder();
    m_bone->setBlendFunc(keyFrame->blendFunc);
    WKArmature* childArmature = m_bone->getChildArmature();
    // An empty movement name leaves the nested armature's animation untouched.
    if (childArmature && !keyFrame->strMovement.empty()) {
        childArmature->getAnimation()->play(keyFrame->strMovement.c_str(), -1, -1, -1, TWEEN_NONE);
    }
}

}  // namespace extension
}  // namespace wick
