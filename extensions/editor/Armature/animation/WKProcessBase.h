#pragma once

#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

// Loop states of a clock: the blend-in phases turn into the running phases
// when their percent reaches 1.
enum WKAnimationLoopType {
    LOOP_SINGLE_FRAME = -4,  // one frame or no duration: a pose held
    LOOP_ONCE_BLEND = -3,    // play-once movement, blending in
    LOOP_REPEAT_BLEND = -2,  // repeating movement, blending in
    LOOP_REPEAT = 0,         // repeating movement, passes running
    LOOP_ONCE = 2,           // play-once movement, its pass running
};

// The frame clock of the animation player and of every bone's tween: turns
// elapsed seconds into frames of animationInterval seconds scaled by the
// process scale, keeps the progress of the current phase as a percent (1 or
// more: the phase has ended) and hands every advance to updateHandler,
// which the subclass implements. A step of more than one second is dropped
// whole, so a stall does not fast-forward an animation.
//
// Frame counts come from files as any value; conversions to whole frames
// saturate and treat a NaN as 0 (frameIndexOf).
class WKProcessBase : public WKObject {
public:
    ~WKProcessBase() override;

    // Playing, not paused, not complete, at frame 0 of a blend-in phase of
    // durationTo frames. durationTween and loop are the subclass's to store.
    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    // The frame index of the current percent, (rawDuration - 1) x percent
    // truncated.
    virtual int getCurrentFrameIndex();
    // Leaves a blend-in phase for its running phase at frameIndex.
    virtual void gotoFrame(int frameIndex);
    // Runs after every advance; nothing here.
    virtual void updateHandler();

    virtual float getProcessScale() { return m_processScale; }
    virtual void setProcessScale(float processScale) { m_processScale = processScale; }
    virtual bool isPause() { return m_isPause; }
    virtual void setIsPause(bool pause) { m_isPause = pause; }
    virtual bool isComplete() { return m_isComplete; }
    virtual void setIsComplete(bool complete) { m_isComplete = complete; }
    virtual bool isPlaying() { return m_isPlaying; }
    virtual void setIsPlaying(bool playing) { m_isPlaying = playing; }
    virtual float getCurrentPercent() { return m_currentPercent; }
    virtual void setCurrentPercent(float currentPercent) { m_currentPercent = currentPercent; }
    virtual int getRawDuration() { return m_rawDuration; }
    virtual void setRawDuration(int rawDuration) { m_rawDuration = rawDuration; }
    virtual int getLoop() { return m_loopType; }
    virtual void setLoop(int loop) { m_loopType = loop; }
    virtual int getTweenEasing() { return m_tweenEasing; }
    virtual void setTweenEasing(int tweenEasing) { m_tweenEasing = tweenEasing; }

    // Advances the clock (nothing while paused or complete, without a
    // duration, or for a step above one second), then updateHandler.
    void update(float dt) override;

    // Read-outs of the phase, for tools and tests.
    float getCurrentFrame() const { return m_currentFrame; }
    int getNextFrameIndex() const { return m_nextFrameIndex; }
    int getDurationTween() const { return m_durationTween; }

    // A frame count as int: saturated at the int range, NaN as 0.
    static int frameIndexOf(double frames);

protected:
    WKProcessBase();

    float m_processScale;
    bool m_isPause;
    bool m_isComplete;
    bool m_isPlaying;
    float m_currentPercent;
    int m_rawDuration;
    int m_loopType;
    int m_tweenEasing;
    int m_durationTween;
    float m_currentFrame;
    int m_curFrameIndex;
    int m_nextFrameIndex;
    float m_animationInterval;
};

}  // namespace extension
}  // namespace wick
