#pragma once

#include "engine/base/wkTypes.h"
#include "engine/nodes/WKTransitionScene.h"

namespace wick {

// Tag of the colour layer a fade puts over the scenes (0xFADEFADE as a
// signed 32-bit value).
const int kSceneFade = static_cast<int>(0xFADEFADEu);

// A transition through a colour: a full-window layer of that colour fades in
// over the outgoing scene for half the duration, the scenes swap while it
// covers them, and it fades out over the incoming scene for the other half.
class WKTransitionFade : public WKTransitionScene {
public:
    WKTransitionFade();
    ~WKTransitionFade() override;

    // Through black. Autoreleased; NULL when init fails.
    static WKTransitionFade* create(float duration, WKScene* scene);
    // Autoreleased; NULL when init fails.
    static WKTransitionFade* createWithColor(float duration, WKScene* scene, const wkColor3B& color);

    virtual bool initWithDurationColor(float t, WKScene* scene, const wkColor3B& color);
    // Through black.
    bool initWithDuration(float t, WKScene* scene) override;

    void onEnter() override;
    void onExit() override;

protected:
    wkColor4B m_tColor;
};

}  // namespace wick
