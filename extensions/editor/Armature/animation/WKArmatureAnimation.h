#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/base/WKArray.h"
#include "extensions/editor/Armature/animation/WKFrameEvent.h"
#include "extensions/editor/Armature/animation/WKMovementEvent.h"
#include "extensions/editor/Armature/animation/WKProcessBase.h"

namespace wick {
namespace extension {

class WKAnimationData;
class WKArmature;
class WKBone;
class WKMovementData;

// Member callbacks of a target object for the player's events.
typedef void (WKObject::*SEL_MovementEventCallFunc)(WKArmature* armature, MovementEventType movementType,
                                                    const char* movementID);
typedef void (WKObject::*SEL_FrameEventCallFunc)(WKBone* bone, const char* frameEventName, int originFrameIndex,
                                                 int currentFrameIndex);
#define movementEvent_selector(_SELECTOR) static_cast<::wick::extension::SEL_MovementEventCallFunc>(&_SELECTOR)
#define frameEvent_selector(_SELECTOR) static_cast<::wick::extension::SEL_FrameEventCallFunc>(&_SELECTOR)

// The animation player of one armature: plays the movements of the
// armature's animation data by name or index, alone or as a list, and
// drives the tween of every bone the movement animates.
//
// A movement first blends in over durationTo frames (every bone eases from
// its pose to the first key frame), then plays passes of durationTween
// frames: once (then complete) or repeating. Each update advances the
// player's clock and loop handler, then every tween, and only then
// delivers the queued frame events and movement events to their callbacks,
// so a callback never runs in the middle of the tween pass. Events are
// queued only while their callback is set.
//
// The player retains its animation data and the movement it plays (the
// tweens read that movement's tracks), so unloading the export while an
// armature plays leaves it valid. A callback may remove or release its own
// armature: the armature stays alive until the current frame ends.
//
// Made and deleted by its armature; main thread only.
class WKArmatureAnimation : public WKProcessBase {
public:
    WKArmatureAnimation();
    ~WKArmatureAnimation() override;

    virtual bool initWithArmature(WKArmature* armature);
    // Older names of the speed operations.
    virtual void setAnimationScale(float animationScale);
    virtual float getAnimationScale();
    // The user's speed, multiplied into every tween's clock with the
    // movement's own scale.
    virtual void setSpeedScale(float speedScale);
    virtual float getSpeedScale();
    // Does nothing.
    virtual void setAnimationInternal(float animationInternal);

    // Starts the named movement; -1 (durations, loop) and 10000 (easing)
    // take the movement's own values. Without animation data or for an
    // unknown name nothing changes.
    virtual void play(const char* movementID, int durationTo = -1, int durationTween = -1, int loop = -1,
                      int tweenEasing = 10000);
    // Plays the movement at that position of the movement names; an index
    // outside them is refused with a log line.
    virtual void playByIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                             int tweenEasing = 10000);
    virtual void playWithIndex(int animationIndex, int durationTo = -1, int durationTween = -1, int loop = -1,
                               int tweenEasing = 10000);
    // Movement lists: each entry plays once, then the next; a looping list
    // starts again after its last entry.
    virtual void playWithNames(const std::vector<std::string>& movementNames, int durationTo = -1, bool loop = true);
    // Refused whole (log line, nothing played) when an index is outside the
    // movement names.
    virtual void playWithIndexes(const std::vector<int>& movementIndexes, int durationTo = -1, bool loop = true);
    // The WKString (WKInteger) elements of the array; others are skipped.
    virtual void playWithArray(WKArray* movementNames, int durationTo = -1, bool loop = true);
    virtual void playWithIndexArray(WKArray* movementIndexes, int durationTo = -1, bool loop = true);
    // Jumps within the current movement without reporting the frame events
    // passed over; an index outside the movement is ignored.
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    virtual WKObject* getUserObject();
    virtual void setUserObject(WKObject* userObject);
    virtual WKAnimationData* getAnimationData();
    virtual void setAnimationData(WKAnimationData* animationData);

    // Pause and resume the tweens, then the player; stop also forgets them.
    void pause() override;
    void resume() override;
    void stop() override;
    // Clock and loop handler, tweens, then the queued events (in that order).
    void update(float dt) override;
    // Finishes play-once movements, wraps repeating ones, moves through a
    // movement list.
    void updateHandler() override;

    // The target's member is called with every movement event (start,
    // complete, loop complete) from now on; a null target or member clears
    // the callback. The target is not retained.
    void setMovementEventCallFunc(WKObject* target, SEL_MovementEventCallFunc callFunc);
    // The same for the events of key frames.
    void setFrameEventCallFunc(WKObject* target, SEL_FrameEventCallFunc callFunc);

    // Queue an event when its callback is set.
    void movementEvent(WKArmature* armature, MovementEventType movementType, const char* movementID);
    void frameEvent(WKBone* bone, const char* frameEventName, int originFrameIndex, int currentFrameIndex);
    // Plays the next entry of the movement list, when in list mode.
    void updateMovementList();
    // Set while a frame event is delivered and during jumps: tweens queue
    // no frame events then.
    bool isIgnoreFrameEvent() const { return m_ignoreFrameEvent; }

    // The movement playing (or last played), and its name.
    WKMovementData* getMovementData() const { return m_movementData; }
    const std::string& getCurrentMovementID() const { return m_movementID; }
    // The tweens of the bones the movement animates.
    WKArray* getTweenList() const { return m_tweenList; }

private:
    // The clock's own start, used by play.
    using WKProcessBase::play;

    WKArmatureAnimation(const WKArmatureAnimation&) = delete;
    WKArmatureAnimation& operator=(const WKArmatureAnimation&) = delete;

    bool hasMovementCallback() const { return m_movementTarget && m_movementCallFunc; }
    bool hasFrameCallback() const { return m_frameTarget && m_frameCallFunc; }
    void deliverEvents();
    void startList(const std::vector<std::string>& names, int durationTo, bool loop);
    // The same speed for every bone's tween and nested armature.
    void applyProcessScaleToBones();

    WKAnimationData* m_animationData;
    float m_speedScale;
    WKMovementData* m_movementData;
    WKArmature* m_armature;
    std::string m_movementID;
    WKArray* m_tweenList;
    bool m_ignoreFrameEvent;
    std::deque<WKFrameEvent> m_frameEventQueue;
    std::deque<WKMovementEvent> m_movementEventQueue;
    std::vector<std::string> m_movementList;
    bool m_onMovementList;
    bool m_movementListLoop;
    unsigned int m_movementIndex;
    int m_movementListDurationTo;
    WKObject* m_userObject;
    WKObject* m_movementTarget;
    SEL_MovementEventCallFunc m_movementCallFunc;
    WKObject* m_frameTarget;
    SEL_FrameEventCallFunc m_frameCallFunc;
};

}  // namespace extension
}  // namespace wick
