#pragma once

#include "extensions/editor/Armature/animation/WKProcessBase.h"

namespace wick {
namespace extension {

class WKArmatureAnimation;
class WKBone;
class WKFrameData;
class WKMovementBoneData;

// The tween of one bone: plays the bone's key-frame track of the current
// movement on its own clock. During the blend-in it eases the bone from the
// pose it had to the first key frame (a sine ease-out); during the passes
// it finds the pair of key frames around the play position, eases the
// progress between them with the pair's easing, writes position, skew,
// scale and colour into the bone's animated values (tweenData), and on
// reaching a key frame applies its display, z order, blend and nested
// movement. Key frames with an event text are reported to the player.
//
// Tracks come from files: frame numbers may be out of order, repeated or
// negative. The key-frame search walks at most one lap of the track per
// update, interpolated colours stay within 0 .. 255, and the easing gets
// the key frame's parameter count.
//
// Made, owned and deleted by its bone; the track belongs to the movement
// the player retains.
class WKTween : public WKProcessBase {
public:
    WKTween();
    ~WKTween() override;

    virtual bool initWithBone(WKBone* bone);
    // Starts the track with the movement's completed timing.
    virtual void play(WKMovementBoneData* movementBoneData, int durationTo, int durationTween, int loop,
                      int tweenEasing);
    virtual void gotoAndPlay(int frameIndex);
    virtual void gotoAndPause(int frameIndex);
    // Finds the key-frame pair for the clock's percent and answers the
    // eased progress within it.
    virtual float updateFrameData(float currentPercent);
    // The interpolation from one frame to another starts; the from-frame
    // is reached (its discrete values apply).
    virtual void setBetween(WKFrameData* fromFrame, WKFrameData* toFrame, bool limit = true);
    // Writes the values at `percent` of the current pair into `node`, or
    // into the bone's tweenData when null; answers the node.
    virtual WKFrameData* tweenNodeTo(float percent, WKFrameData* node = nullptr);
    virtual void tweenColorTo(float percent, WKFrameData* node);
    // Display, z order, blend and nested movement of a key frame.
    virtual void arriveKeyFrame(WKFrameData* keyFrame);
    virtual WKMovementBoneData* getMovementBoneData() { return m_movementBoneData; }
    virtual void setMovementBoneData(WKMovementBoneData* data) { m_movementBoneData = data; }

    // Eases and interpolates after the clock advanced.
    void updateHandler() override;

    // The player frame events go to.
    void setAnimation(WKArmatureAnimation* animation) { m_animation = animation; }

    // Read-outs of the current pair, for tools and tests.
    int getFromIndex() const { return m_fromIndex; }
    int getToIndex() const { return m_toIndex; }
    int getKeyFrameStart() const { return m_keyFrameStart; }
    int getKeyFrameSpan() const { return m_keyFrameSpan; }
    int getKeyFrameEasing() const { return m_keyFrameEasing; }
    bool isPastLastFrame() const { return m_pastLastFrame; }

private:
    using WKProcessBase::play;

    WKTween(const WKTween&) = delete;
    WKTween& operator=(const WKTween&) = delete;

    void resetPair();
    WKFrameData* frameAt(int index) const;

    WKMovementBoneData* m_movementBoneData;
    WKFrameData* m_tweenData;
    WKFrameData* m_from;
    WKFrameData* m_between;
    WKBone* m_bone;
    int m_keyFrameEasing;
    int m_keyFrameSpan;
    int m_keyFrameStart;
    int m_fromIndex;
    int m_toIndex;
    WKArmatureAnimation* m_animation;
    bool m_pastLastFrame;
};

}  // namespace extension
}  // namespace wick
