/*
 * Starts, times and ends the movements of one armature and reports what happens in them. The ways
 * to start, by name, index, array or list, all end in play, which resolves the defaults, swaps the
 * retained movement and refills the tween list. From then on update moves the clock, and
 * updateHandler walks the loop type from the blend-in to the passes, queues movement events and
 * starts the next list entry. The tweens in the list advance after that, and deliverEvents empties
 * both queues last. initWithArmature has to run first, because play and update use the tween list
 * without a null check.
 */
#include "extensions/editor/Armature/animation/WKArmatureAnimation.h"

#include <cmath>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "extensions/editor/Armature/WKArmature.h"
#include "extensions/editor/Armature/WKBone.h"
#include "extensions/editor/Armature/animation/WKTween.h"
#include "extensions/editor/Armature/datas/WKAnimationData.h"
#include "extensions/editor/Armature/datas/WKMovementBoneData.h"
#include "extensions/editor/Armature/datas/WKMovementData.h"
#include "extensions/editor/Armature/display/WKDisplayManager.h"
#include "extensions/editor/Armature/utils/WKTweenFunction.h"

namespace wick {
namespace extension {

WKArmatureAnimation::WKArmatureAnimation()
    : m_animationData(nullptr),
      m_speedScale(1.0f),
      m_movementData(nullptr),
      m_armature(nullptr),
      m_tweenList(nullptr),
      m_ignoreFrameEvent(false),
      m_onMovementList(false),
      m_movementListLoop(false),
      m_movementIndex(0),
      m_movementListDurationTo(-1),
      m_userObject(nullptr),
      m_movementTarget(nullptr),
      m_movementCallFunc(nullptr),
      m_frameTarget(nullptr),
      m_frameCallFunc(nullptr) {}

// Frame events still undelivered each hold a reference to their bone, given back here. Movement
// events hold a plain armature pointer, and the armature and the callback targets were never
// retained, so none of them is released.
WKArmatureAnimation::~WKArmatureAnimation() {
    for (WKFrameEvent& event : m_frameEventQueue) {
        WK_SAFE_RELEASE(event.bone);
    }
    WK_SAFE_RELEASE_NULL(m_tweenList);
    WK_SAFE_RELEASE_NULL(m_animationData);
    WK_SAFE_RELEASE_NULL(m_movementData);
    WK_SAFE_RELEASE_NULL(m_userObject);
}

// Keeps the armature as a plain pointer, since the armature owns this player and a reference back
// would keep both alive. A second call replaces the tween list with an empty one.
bool WKArmatureAnimation::initWithArmature(WKArmature* armature) {
    m_armature = armature;
    WK_SAFE_RELEASE(m_tweenList);
    m_tweenList = new WKArray();
    m_tweenList->init();
    return true;
}

void WKArmatureAnimation::setAnimationScale(float animationScale) { setSpeedScale(animationScale); }

float WKArmatureAnimation::getAnimationScale() { return getSpeedScale(); }

void WKArmatureAnimation::setSpeedScale(float speedScale) {
    if (speedScale == m_speedScale) {
        return;
    }
    m_speedScale = speedScale;
    // The clock runs at the user's speed times the movement's scale: speed 2 with a movement scale
    // of 0.5 gives 1. Before the first play there is no movement and the user's speed counts
    // alone.
    m_processScale = m_movementData ? speedScale * m_movementData->scale : speedScale;
    applyProcessScaleToBones();
}

float WKArmatureAnimation::getSpeedScale() { return m_speedScale; }

void WKArmatureAnimation::setAnimationInternal(float) {}

// Reaches every bone, including those the current movement doesn't animate and which are therefore
// not in the tween list.
void WKArmatureAnimation::applyProcessScaleToBones() {
    WKDictionary* bones = m_armature ? m_armature->getBoneDic() : nullptr;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(bones, element) {
        WKBone* bone = static_cast<WKBone*>(element->getObject());
        bone->getTween()->setProcessScale(m_processScale);
        if (WKArmature* child = bone->getChildArmature()) {
            // A nested player takes this player's combined scale as its user speed, multiplies in
            // its own movement's scale and passes the result on to its own nested armatures. This
            // overwrites a speed set directly on the nested player. The early return in
            // setSpeedScale ends the descent where the speed is already right.
            child->getAnimation()->setSpeedScale(m_processScale);
        }
    }
}

void WKArmatureAnimation::pause() {
    for (unsigned int i = 0; m_tweenList && i < m_tweenList->count(); ++i) {
        static_cast<WKTween*>(m_tweenList->objectAtIndex(i))->pause();
    }
    WKProcessBase::pause();
}

void WKArmatureAnimation::resume() {
    for (unsigned int i = 0; m_tweenList && i < m_tweenList->count(); ++i) {
        static_cast<WKTween*>(m_tweenList->objectAtIndex(i))->resume();
    }
    WKProcessBase::resume();
}

// The tweens are stopped before the list lets go of them. Afterwards resume finds no tweens to
// wake; only a new play fills the list again. The movement stays retained, so getMovementData
// still answers.
void WKArmatureAnimation::stop() {
    for (unsigned int i = 0; m_tweenList && i < m_tweenList->count(); ++i) {
        static_cast<WKTween*>(m_tweenList->objectAtIndex(i))->stop();
    }
    if (m_tweenList) {
        m_tweenList->removeAllObjects();
    }
    WKProcessBase::stop();
}

void WKArmatureAnimation::play(const char* movementID, int durationTo, int durationTween, int loop,
                               int tweenEasing) {
    if (!m_animationData || !movementID) {
        return;
    }
    WKMovementData* movement = m_animationData->getMovement(movementID);
    if (!movement) {
        return;
    }
    // Retained before the old one goes: the tweens read its tracks, and the
    // data manager may drop it while the armature plays.
    movement->retain();
    WK_SAFE_RELEASE(m_movementData);
    m_movementData = movement;

    m_rawDuration = movement->duration;
    m_movementID = movementID;
    m_processScale = m_speedScale * movement->scale;

    // Defaults are resolved in order. A tween duration of -1 takes the movement's value, and a 0,
    // whether passed in or just taken from the movement, then means the movement's own length:
    // with duration 30 and durationTween 0 a pass lasts 30 frames. A loop argument below 0 takes
    // the movement's flag; 0 plays once and above 0 repeats.
    durationTo = durationTo == -1 ? movement->durationTo : durationTo;
    durationTween = durationTween == -1 ? movement->durationTween : durationTween;
    durationTween = durationTween == 0 ? movement->duration : durationTween;
    tweenEasing = tweenEasing == TWEEN_NONE ? movement->tweenEasing : tweenEasing;
    loop = loop < 0 ? (movement->loop ? 1 : 0) : loop;

    // Any play leaves list mode, so a movement started directly is not followed by the rest of an
    // earlier list. updateMovementList sets the flag again after its own call.
    m_onMovementList = false;
    WKProcessBase::play(durationTo, durationTween, loop, tweenEasing);

    // Chooses the state in which updateHandler begins. A movement of raw duration 0 completes as
    // soon as its blend-in ends, even if looping was asked for. The others start in a blend state
    // and move on to LOOP_ONCE or LOOP_REPEAT, with m_durationTween as the length of the pass
    // after the blend.
    if (m_rawDuration == 0) {
        m_loopType = LOOP_SINGLE_FRAME;
    } else {
        m_loopType = loop ? LOOP_REPEAT_BLEND : LOOP_ONCE_BLEND;
        m_durationTween = durationTween;
    }

    // The list must hold only the tweens of the new movement, because pause, resume, stop,
    // gotoAndPlay and update all work through it.
    m_tweenList->removeAllObjects();

    WKDictionary* bones = m_armature ? m_armature->getBoneDic() : nullptr;
    WKDictElement* element = nullptr;
    WK_DICT_FOREACH(bones, element) {
        WKBone* bone = static_cast<WKBone*>(element->getObject());
        WKMovementBoneData* track = movement->getMovementBoneData(bone->getName().c_str());
        WKTween* tween = bone->getTween();
        if (track && track->frameList.count() > 0) {
            m_tweenList->addObject(tween);
            // The movement's length is written into the track before the tween starts on it, so
            // all tracks of one movement share the same duration.
            track->duration = static_cast<float>(movement->duration);
            tween->play(track, durationTo, durationTween, loop, tweenEasing);
            tween->setProcessScale(m_processScale);
            if (WKArmature* child = bone->getChildArmature()) {
                child->getAnimation()->setSpeedScale(m_processScale);
            }
        } else if (!bone->isIgnoreMovementBoneData()) {
            bone->getDisplayManager()->changeDisplayWithIndex(-1, false);
            tween->stop();
        }
    }

    if (m_armature) {
        // An update of zero seconds applies the new pose right away, without moving time on.
        m_armature->update(0.0f);
    }
}

void WKArmatureAnimation::playByIndex(int animationIndex, int durationTo, int durationTween, int loop,
                                      int tweenEasing) {
    playWithIndex(animationIndex, durationTo, durationTween, loop, tweenEasing);
}

void WKArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int durationTween, int loop,
                                        int tweenEasing) {
    const size_t count = m_animationData ? m_animationData->movementNames.size() : 0;
    if (animationIndex < 0 || static_cast<size_t>(animationIndex) >= count) {
        WKLog("WKArmatureAnimation: no movement at index %d of %zu; nothing played", animationIndex, count);
        return;
    }
    // A copy: the play may not outlive the name it was given.
    const std::string name = m_animationData->movementNames[static_cast<size_t>(animationIndex)];
    play(name.c_str(), durationTo, durationTween, loop, tweenEasing);
}

// Replaces any earlier list and starts the first entry at once. An empty list starts nothing: the
// current movement plays on, and no entry follows it.
void WKArmatureAnimation::startList(const std::vector<std::string>& names, int durationTo, bool loop) {
    m_movementList = names;
    m_movementListLoop = loop;
    m_movementListDurationTo = durationTo;
    m_onMovementList = true;
    m_movementIndex = 0;
    updateMovementList();
}

void WKArmatureAnimation::playWithNames(const std::vector<std::string>& movementNames, int durationTo, bool loop) {
    startList(movementNames, durationTo, loop);
}

void WKArmatureAnimation::playWithIndexes(const std::vector<int>& movementIndexes, int durationTo, bool loop) {
    const size_t count = m_animationData ? m_animationData->movementNames.size() : 0;
    std::vector<std::string> names;
    names.reserve(movementIndexes.size());
    // Every index is checked before startList is reached, so one bad index leaves the running
    // movement and its list untouched. The names are looked up now, and play finds each movement
    // by name when its turn comes.
    for (int index : movementIndexes) {
        if (index < 0 || static_cast<size_t>(index) >= count) {
            WKLog("WKArmatureAnimation: no movement at index %d of %zu; the list is not played", index, count);
            return;
        }
        names.push_back(m_animationData->movementNames[static_cast<size_t>(index)]);
    }
    startList(names, durationTo, loop);
}

void WKArmatureAnimation::playWithArray(WKArray* movementNames, int durationTo, bool loop) {
    std::vector<std::string> names;
    for (unsigned int i = 0; movementNames && i < movementNames->count(); ++i) {
        if (WKString* name = dynamic_cast<WKString*>(movementNames->objectAtIndex(i))) {
            names.push_back(name->getCString());
        }
    }
    playWithNames(names, durationTo, loop);
}

void WKArmatureAnimation::playWithIndexArray(WKArray* movementIndexes, int durationTo, bool loop) {
    std::vector<int> indexes;
    for (unsigned int i = 0; movementIndexes && i < movementIndexes->count(); ++i) {
        if (WKInteger* index = dynamic_cast<WKInteger*>(movementIndexes->objectAtIndex(i))) {
            indexes.push_back(index->getValue());
        }
    }
    playWithIndexes(indexes, durationTo, loop);
}

void WKArmatureAnimation::gotoAndPlay(int frameIndex) {
    // Valid frames run from 0 to duration - 1, so a movement of duration 0 accepts no jump.
    if (!m_movementData || frameIndex < 0 || frameIndex >= m_movementData->duration) {
        return;
    }
    // The old value is put back at the end instead of false, because a jump made inside a frame
    // callback must leave the flag set for the rest of that callback.
    const bool ignoreFrameEvent = m_ignoreFrameEvent;
    m_ignoreFrameEvent = true;
    m_isPlaying = true;
    m_isComplete = false;
    m_isPause = false;

    WKProcessBase::gotoFrame(frameIndex);
    // A movement of one frame has nowhere to go but its start.
    const int lastFrame = m_movementData->duration - 1;
    // Frame 0 maps to 0 and the last frame to 1: with a duration of 31, a current frame index of
    // 15 gives 15 / 30 = 0.5.
    m_currentPercent = lastFrame > 0 ? static_cast<float>(m_curFrameIndex) / static_cast<float>(lastFrame) : 0.0f;
    m_currentFrame = static_cast<float>(m_nextFrameIndex) * m_currentPercent;

    for (unsigned int i = 0; i < m_tweenList->count(); ++i) {
        static_cast<WKTween*>(m_tweenList->objectAtIndex(i))->gotoAndPlay(frameIndex);
    }
    if (m_armature) {
        m_armature->update(0.0f);
    }
    m_ignoreFrameEvent = ignoreFrameEvent;
}

// A refused index skips the jump but still pauses the player where it is.
void WKArmatureAnimation::gotoAndPause(int frameIndex) {
    gotoAndPlay(frameIndex);
    pause();
}

WKObject* WKArmatureAnimation::getUserObject() { return m_userObject; }

// The new object is retained before the old one is released, so passing the object already held
// doesn't destroy it. setAnimationData keeps the same order.
void WKArmatureAnimation::setUserObject(WKObject* userObject) {
    WK_SAFE_RETAIN(userObject);
    WK_SAFE_RELEASE(m_userObject);
    m_userObject = userObject;
}

WKAnimationData* WKArmatureAnimation::getAnimationData() { return m_animationData; }

// Doesn't touch the movement now playing, which has its own reference; the new data counts from
// the next play by name or index.
void WKArmatureAnimation::setAnimationData(WKAnimationData* animationData) {
    WK_SAFE_RETAIN(animationData);
    WK_SAFE_RELEASE(m_animationData);
    m_animationData = animationData;
}

void WKArmatureAnimation::update(float dt) {
    // The loop handler may start the next list entry here and refill the tween list, so the pass
    // below already runs the new movement's tweens with this dt.
    WKProcessBase::update(dt);
    // No callback runs during this pass, so the list does not change under it.
    for (unsigned int i = 0; i < m_tweenList->count(); ++i) {
        static_cast<WKTween*>(m_tweenList->objectAtIndex(i))->update(dt);
    }
    if (!m_frameEventQueue.empty() || !m_movementEventQueue.empty()) {
        deliverEvents();
    }
}

void WKArmatureAnimation::deliverEvents() {
    // A callback may remove its armature from the scene or release the last
    // reference to it (or to the outermost armature that shows it): both
    // stay alive until the frame ends, and with them this player.
    WKArmature* outermost = m_armature;
    // Climbs from the armature through the bone that shows it to that bone's armature, until one
    // is shown by no bone or its bone has no armature.
    while (outermost && outermost->getParentBone() && outermost->getParentBone()->getArmature()) {
        outermost = outermost->getParentBone()->getArmature();
    }
    if (m_armature) {
        m_armature->retain();
        m_armature->autorelease();
    }
    if (outermost && outermost != m_armature) {
        outermost->retain();
        outermost->autorelease();
    }

    // Each record leaves its queue before its callback runs, so a callback
    // that updates the armature again finds only the records still due.
    while (!m_frameEventQueue.empty()) {
        WKFrameEvent event = m_frameEventQueue.front();
        m_frameEventQueue.pop_front();
        // Checked for each record, since a callback may clear or replace the target. Without a
        // callback the record is dropped, but its bone is still released below.
        if (hasFrameCallback()) {
            // While the callback runs, tweens queue no frame events, so an update or play made
            // inside it can't keep this loop going with new ones.
            m_ignoreFrameEvent = true;
            (m_frameTarget->*m_frameCallFunc)(event.bone, event.frameEventName.c_str(), event.originFrameIndex,
                                              event.currentFrameIndex);
            m_ignoreFrameEvent = false;
        }
        WK_SAFE_RELEASE(event.bone);
    }
    while (!m_movementEventQueue.empty()) {
        WKMovementEvent event = m_movementEventQueue.front();
        m_movementEventQueue.pop_front();
        if (hasMovementCallback()) {
            (m_movementTarget->*m_movementCallFunc)(event.armature, event.movementType, event.movementID.c_str());
        }
    }
}

// Does nothing until the current stretch, a blend-in or a pass, has been used up; each case then
// decides what follows it.
void WKArmatureAnimation::updateHandler() {
    if (m_currentPercent < 1.0f) {
        return;
    }
    switch (m_loopType) {
        case LOOP_ONCE_BLEND:
            m_loopType = LOOP_ONCE;
            // Carries the time beyond the blend into the pass: a percent of 1.2 over a 10-frame
            // blend is 2 frames too many, which is 0.05 of a 40-frame pass. If the surplus already
            // covers the whole pass, no start event is queued and the next update completes the
            // movement.
            m_currentFrame = (m_currentPercent - 1.0f) * static_cast<float>(m_nextFrameIndex);
            // Without a pass to play the movement completes at the next update.
            m_currentPercent = m_durationTween > 0 ? m_currentFrame / static_cast<float>(m_durationTween) : 1.0f;
            if (m_currentPercent >= 1.0f) {
                break;
            }
            m_nextFrameIndex = m_durationTween;
            movementEvent(m_armature, MOVEMENT_START, m_movementID.c_str());
            break;
        case LOOP_REPEAT_BLEND:
            m_loopType = LOOP_REPEAT;
            m_currentPercent = fmodf(m_currentPercent, 1.0f);
            // A blend of 0 frames must skip the fmodf, which returns NaN for a zero divisor. The
            // next pass gets at least 1 frame for the same reason.
            m_currentFrame = m_nextFrameIndex == 0 ? 0.0f : fmodf(m_currentFrame, static_cast<float>(m_nextFrameIndex));
            m_nextFrameIndex = m_durationTween > 0 ? m_durationTween : 1;
            movementEvent(m_armature, MOVEMENT_START, m_movementID.c_str());
            break;
        case LOOP_SINGLE_FRAME:
        case LOOP_ONCE:
            m_currentPercent = 1.0f;
            m_isComplete = true;
            m_isPlaying = false;
            // The event is queued before the next list entry starts, because play replaces
            // m_movementID.
            movementEvent(m_armature, MOVEMENT_COMPLETE, m_movementID.c_str());
            updateMovementList();
            break;
        default:
            // Drops all finished passes at once: frame 95 of a 40-frame pass goes on at 15. Only
            // one loop event is queued, however many passes a long frame covered.
            m_currentFrame =
                m_nextFrameIndex > 0 ? fmodf(m_currentFrame, static_cast<float>(m_nextFrameIndex)) : 0.0f;
            movementEvent(m_armature, MOVEMENT_LOOP_COMPLETE, m_movementID.c_str());
            break;
    }
}

// The target is read when an event is delivered, not when it is queued: records already waiting go
// to the new target, or are dropped if it was cleared.
void WKArmatureAnimation::setMovementEventCallFunc(WKObject* target, SEL_MovementEventCallFunc callFunc) {
    m_movementTarget = target;
    m_movementCallFunc = callFunc;
}

void WKArmatureAnimation::setFrameEventCallFunc(WKObject* target, SEL_FrameEventCallFunc callFunc) {
    m_frameTarget = target;
    m_frameCallFunc = callFunc;
}

void WKArmatureAnimation::movementEvent(WKArmature* armature, MovementEventType movementType,
                                        const char* movementID) {
    if (hasMovementCallback()) {
        m_movementEventQueue.push_back(WKMovementEvent{armature, movementType, movementID ? movementID : ""});
    }
}

void WKArmatureAnimation::frameEvent(WKBone* bone, const char* frameEventName, int originFrameIndex,
                                     int currentFrameIndex) {
    if (hasFrameCallback()) {
        // This reference belongs to the queued record; deliverEvents gives it back after the
        // callback, or the destructor if the record is never delivered.
        WK_SAFE_RETAIN(bone);
        m_frameEventQueue.push_back(
            WKFrameEvent{bone, frameEventName ? frameEventName : "", originFrameIndex, currentFrameIndex});
    }
}

void WKArmatureAnimation::updateMovementList() {
    if (!m_onMovementList || m_movementList.empty()) {
        return;
    }
    if (m_movementListLoop) {
        if (m_movementIndex >= m_movementList.size()) {
            m_movementIndex = 0;
        }
        // A copy: the play below may start a new list.
        const std::string name = m_movementList[m_movementIndex];
        ++m_movementIndex;
        // Wraps right after the step, so three names play as 0, 1, 2, 0 and so on.
        if (m_movementIndex >= m_movementList.size()) {
            m_movementIndex = 0;
        }
        // Loop 0 makes the entry play once whatever its own flag says. Its completion in
        // updateHandler is what calls this method again, so a repeating entry would hold up the
        // list.
        play(name.c_str(), m_movementListDurationTo, -1, 0, TWEEN_NONE);
    } else {
        // Past the last entry nothing more is played, and the last movement stays completed.
        if (m_movementIndex >= m_movementList.size()) {
            return;
        }
        const std::string name = m_movementList[m_movementIndex];
        ++m_movementIndex;
        play(name.c_str(), m_movementListDurationTo, -1, 0, TWEEN_NONE);
    }
    m_onMovementList = true;
}

}  // namespace extension
}  // namespace wick
