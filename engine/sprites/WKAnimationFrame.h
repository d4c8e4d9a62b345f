#pragma once

#include "engine/base/WKObject.h"

namespace wick {

class WKDictionary;
class WKSpriteFrame;

// One image of a frame animation: a sprite frame, how many time units it
// stays on screen, and optional free data. Retains its sprite frame and user
// info.
class WKAnimationFrame : public WKObject {
public:
    WKAnimationFrame();
    ~WKAnimationFrame() override;

    // An empty frame (no sprite frame, 0 units), autoreleased.
    static WKAnimationFrame* create();
    // Autoreleased; null when the sprite frame is null.
    static WKAnimationFrame* createWithSpriteFrame(WKSpriteFrame* spriteFrame, float delayUnits,
                                                   WKDictionary* userInfo = nullptr);

    // False (nothing kept) for a null sprite frame.
    bool initWithSpriteFrame(WKSpriteFrame* spriteFrame, float delayUnits, WKDictionary* userInfo);

    // A new frame owned by the caller, holding a copy of the sprite frame and
    // of the user info.
    WKObject* copyWithZone(WKZone* pZone) override;

    virtual WKSpriteFrame* getSpriteFrame();
    virtual void setSpriteFrame(WKSpriteFrame* spriteFrame);
    virtual float getDelayUnits();
    virtual void setDelayUnits(float delayUnits);
    virtual WKDictionary* getUserInfo();
    virtual void setUserInfo(WKDictionary* userInfo);

protected:
    WKSpriteFrame* m_pSpriteFrame;
    float m_fDelayUnits;
    WKDictionary* m_pUserInfo;
};

}  // namespace wick
