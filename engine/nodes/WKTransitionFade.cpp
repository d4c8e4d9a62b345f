/*
 * Runs a fade as a timed action on a colour layer laid over the two scenes that the base
 * transition draws. Entering hides the incoming scene and starts the sequence, whose callbacks
 * swap the scenes at the midpoint and finish the transition at the end. Exiting removes the layer
 * together with its actions.
 */
#include "engine/nodes/WKTransitionFade.h"

#include "engine/actions/WKActionInstant.h"
#include "engine/actions/WKActionInterval.h"
#include "engine/actions/WKActionProperty.h"
#include "engine/nodes/WKLayerColor.h"

namespace wick {

WKTransitionFade::WKTransitionFade() : m_tColor(wkc4(0, 0, 0, 0)) {}

WKTransitionFade::~WKTransitionFade() {}

WKTransitionFade* WKTransitionFade::create(float duration, WKScene* scene) {
    return createWithColor(duration, scene, wkBLACK);
}

WKTransitionFade* WKTransitionFade::createWithColor(float duration, WKScene* scene, const wkColor3B& color) {
    WKTransitionFade* pRet = new WKTransitionFade();
    if (pRet->initWithDurationColor(duration, scene, color)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool WKTransitionFade::initWithDurationColor(float t, WKScene* scene, const wkColor3B& color) {
    if (!WKTransitionScene::initWithDuration(t, scene)) {
        return false;
    }
    // Alpha starts at 0 so the layer is invisible until the fade-in raises it.
    m_tColor = wkc4(color.r, color.g, color.b, 0);
    return true;
}

bool WKTransitionFade::initWithDuration(float t, WKScene* scene) {
    return initWithDurationColor(t, scene, wkBLACK);
}

void WKTransitionFade::onEnter() {
    WKTransitionScene::onEnter();
    if (!hasScenes()) {
        return;
    }

    WKLayerColor* pLayer = WKLayerColor::createWithColor(m_tColor);
    // The base class draws the incoming scene on top, so left visible it would cover the outgoing
    // one from the first frame.
    m_pInScene->setVisible(false);
    addChildWithZTag(pLayer, 2, kSceneFade);
    WKNode* pFade = getChildByTag(kSceneFade);
    if (!pFade) {
        return;
    }
    // Each fade takes half the time: a duration of 1.2 gives 0.6 in, the swap, 0.6 out, then
    // finish. The null pointer ends the variable argument list and must stay last.
    WKActionInterval* pSequence = WKSequence::create(
        WKFadeIn::create(m_fDuration / 2), WKCallFunc::create(this, callfunc_selector(WKTransitionScene::hideOutShowIn)),
        WKFadeOut::create(m_fDuration / 2), WKCallFunc::create(this, callfunc_selector(WKTransitionScene::finish)),
        static_cast<WKFiniteTimeAction*>(nullptr));
    pFade->runAction(pSequence);
}

void WKTransitionFade::onExit() {
    WKTransitionScene::onExit();
    // With its actions: a fade left part-way (another scene replaces the
    // transition, or the director ends) would otherwise keep running in the
    // action manager, its last step holding the transition and both scenes.
    removeChildByTagWithCleanup(kSceneFade, true);
}

}  // namespace wick
