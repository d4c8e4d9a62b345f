#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKArray;
class WKSpriteFrame;

// An ordered list of animation frames played by WKAnimate: each frame stays
// for its delay units, one unit lasting the delay per unit (seconds); the
// whole list is played `loops` times, and the sprite may get its previous
// image back at the end. An animation can be shared by several animate
// actions at once.
//
// The total delay units are a running sum kept as frames are added through
// this class; changing a frame's units afterwards does not change it.
class WKAnimation : public WKObject {
public:
    // Every field 0, no frame array: init must follow.
    WKAnimation();
    ~WKAnimation() override;

    // Autoreleased, after init.
    static WKAnimation* create();
    // Autoreleased; the array's frames are shared, not copied. A null array
    // counts as empty.
    static WKAnimation* createWithAnimationFrames(WKArray* arrayOfAnimationFrames, float delayPerUnit,
                                                  unsigned int loops);

    // No frames, loops 1, delay per unit 0.
    virtual bool init();
    bool initWithAnimationFrames(WKArray* arrayOfAnimationFrames, float delayPerUnit, unsigned int loops);

    // Appends the sprite frame for one unit; a null frame is ignored (logged).
    void addSpriteFrame(WKSpriteFrame* spriteFrame);

    // An animation sharing this one's frame objects, with equal settings;
    // owned by the caller.
    WKObject* copyWithZone(WKZone* pZone) override;

    virtual float getTotalDelayUnits();
    virtual float getDelayPerUnit();
    virtual void setDelayPerUnit(float delayPerUnit);
    // Seconds of one loop.
    virtual float getDuration();
    virtual WKArray* getFrames();
    virtual void setFrames(WKArray* frames);
    virtual bool getRestoreOriginalFrame();
    virtual void setRestoreOriginalFrame(bool restoreOriginalFrame);
    virtual unsigned int getLoops();
    virtual void setLoops(unsigned int loops);

protected:
    float m_fTotalDelayUnits;
    float m_fDelayPerUnit;
    WKArray* m_pFrames;
    bool m_bRestoreOriginalFrame;
    unsigned int m_uLoops;
};

}  // namespace wick
