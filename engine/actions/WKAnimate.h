#pragma once

#include <vector>

#include "engine/actions/WKActionInterval.h"

namespace wick {

class WKAnimation;
class WKSpriteFrame;

// Plays an animation on a WKSprite: over one loop's duration times the loop
// count, each frame is shown once its share of the loop (the units of the
// frames before it) has passed; every loop starts again from the first
// frame, and the last update shows every frame not yet shown, leaving the
// sprite on the last one. With the animation's restore flag set, stopping the
// action (it finished, or a sequence stopped it) puts back the image the
// sprite showed at the start.
//
// A target that is not a sprite is left alone. Frames appended to the
// animation after this action was made are never shown by it.
class WKAnimate : public WKActionInterval {
public:
    WKAnimate();
    ~WKAnimate() override;

    // Autoreleased; null for a null animation.
    static WKAnimate* create(WKAnimation* animation);

    // False (logged) for a null animation.
    bool initWithAnimation(WKAnimation* animation);

    WKObject* copyWithZone(WKZone* pZone) override;
    void startWithTarget(WKNode* pTarget) override;
    void stop() override;
    void update(float t) override;
    // Plays copies of the frames from last to first, with the same delays,
    // loops and restore flag.
    WKFiniteTimeAction* reverse() override;

    virtual WKAnimation* getAnimation();
    virtual void setAnimation(WKAnimation* animation);

    // Per frame, the progress within one loop (0..1) at which it is shown.
    const std::vector<float>& getSplitTimes() const { return m_splitTimes; }
    unsigned int getNextFrame() const { return m_nNextFrame; }
    unsigned int getExecutedLoops() const { return m_uExecutedLoops; }

protected:
    WKAnimation* m_pAnimation;
    std::vector<float> m_splitTimes;
    unsigned int m_nNextFrame;
    WKSpriteFrame* m_pOrigFrame;
    unsigned int m_uExecutedLoops;
};

}  // namespace wick
