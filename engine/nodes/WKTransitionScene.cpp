/*
 * Runs two scenes side by side while one replaces the other. Init takes a reference to the
 * incoming scene and to the director's running one, entering starts the incoming scene, and draw
 * visits both by hand, since they are not added as children. A subclass's effect ends by calling
 * finish, which schedules setNewScene to hand the incoming scene to the director. The enter and
 * exit notices of both scenes are split between this node's onEnter and onExit, so the two must
 * stay paired.
 */
#include "engine/nodes/WKTransitionScene.h"

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTextInputDispatcher.h"
#include "engine/input/WKTouchDispatcher.h"
#include "engine/nodes/WKCamera.h"

namespace wick {

WKTransitionScene::WKTransitionScene()
    : m_pInScene(nullptr),
      m_pOutScene(nullptr),
      m_fDuration(0.0f),
      m_bIsInSceneOnTop(false),
      m_bIsSendCleanupToScene(false) {}

WKTransitionScene::~WKTransitionScene() {
    // Gives back the references taken in initWithDuration; either pointer may still be null if
    // that failed early.
    WK_SAFE_RELEASE(m_pInScene);
    WK_SAFE_RELEASE(m_pOutScene);
}

WKTransitionScene* WKTransitionScene::create(float t, WKScene* scene) {
    WKTransitionScene* pRet = new WKTransitionScene();
    if (pRet->initWithDuration(t, scene)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool WKTransitionScene::initWithDuration(float t, WKScene* scene) {
    if (!WKScene::init()) {
        return false;
    }
    WKDirector* pDirector = WKDirector::sharedDirector();
    if (!scene) {
        WKLog("WKTransitionScene: the incoming scene must not be NULL");
        return false;
    }
    // One scene on both sides would be entered a second time while running, then told to exit as
    // the outgoing scene.
    if (scene == pDirector->getRunningScene()) {
        WKLog("WKTransitionScene: the incoming scene must differ from the running scene");
        return false;
    }

    m_fDuration = t;
    WK_SAFE_RELEASE(m_pInScene);
    m_pInScene = scene;
    m_pInScene->retain();

    WK_SAFE_RELEASE(m_pOutScene);
    m_pOutScene = pDirector->getRunningScene();
    // With nothing running yet, an empty scene stands in, so the rest of the code can treat the
    // outgoing side alike.
    if (!m_pOutScene) {
        WKScene* pEmpty = WKScene::create();
        pEmpty->init();
        m_pOutScene = pEmpty;
    }
    m_pOutScene->retain();

    sceneOrder();
    return true;
}

void WKTransitionScene::sceneOrder() { m_bIsInSceneOnTop = true; }

void WKTransitionScene::draw() {
    WKScene::draw();
    if (!hasScenes()) {
        return;
    }
    // The scene visited last paints over the other.
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

// Puts a scene back in its resting state: the transition may have moved,
// scaled, turned or looked at it from elsewhere.
static void resetScene(WKNode* pScene, bool visible) {
    pScene->setVisible(visible);
    pScene->setPosition(WKPointZero);
    pScene->setScale(1.0f);
    pScene->setRotation(0.0f);
    pScene->getCamera()->restore();
}

// Called when the effect is over. The swap is left to a scheduled call instead of being made here,
// inside the action callback that usually leads to this method.
void WKTransitionScene::finish() {
    if (!hasScenes()) {
        return;
    }
    resetScene(m_pInScene, true);
    resetScene(m_pOutScene, false);
    schedule(schedule_selector(WKTransitionScene::setNewScene), 0.0f);
}

void WKTransitionScene::setNewScene(float dt) {
    // Unscheduled first so the swap happens once; an interval of 0 would otherwise call this again
    // on the next tick.
    unschedule(schedule_selector(WKTransitionScene::setNewScene));
    if (!hasScenes()) {
        return;
    }
    WKDirector* pDirector = WKDirector::sharedDirector();
    // Copied before the director is told to replace the scene, for cleanup() to consult later.
    m_bIsSendCleanupToScene = pDirector->isSendCleanupToScene();
    pDirector->replaceScene(m_pInScene);
    // No longer drawn by the transition; the scene may be shown again later.
    m_pOutScene->setVisible(true);
}

// The midpoint swap for effects that show one scene at a time; it changes visibility only, and
// both scenes stay entered.
void WKTransitionScene::hideOutShowIn() {
    if (!hasScenes()) {
        return;
    }
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

namespace {

// Touches, key presses, back and menu, pad presses and axis moves, the
// mouse and typed text reach no one while the scenes change places, so
// neither scene acts on input twice; releases still come through.
void setInputDispatched(bool dispatched) {
    WKDirector* pDirector = WKDirector::sharedDirector();
    if (WKTouchDispatcher* pTouches = pDirector->getTouchDispatcher()) {
        pTouches->setDispatchEvents(dispatched);
    }
    if (WKKeyboardDispatcher* pKeys = pDirector->getKeyboardDispatcher()) {
        pKeys->setDispatchEvents(dispatched);
    }
    if (WKGamepadDispatcher* pPads = pDirector->getGamepadDispatcher()) {
        pPads->setDispatchEvents(dispatched);
    }
    if (WKKeypadDispatcher* pKeypad = pDirector->getKeypadDispatcher()) {
        pKeypad->setDispatchEvents(dispatched);
    }
    if (WKMouseDispatcher* pMouse = pDirector->getMouseDispatcher()) {
        pMouse->setDispatchEvents(dispatched);
    }
    if (WKTextInputDispatcher* pText = pDirector->getTextInputDispatcher()) {
        pText->setDispatchEvents(dispatched);
    }
}

}  // namespace

void WKTransitionScene::onEnter() {
    WKScene::onEnter();
    // Done before the scenes check, as is its counterpart in onExit, so input switched off here is
    // switched on again either way.
    setInputDispatched(false);
    if (!hasScenes()) {
        return;
    }
    m_pOutScene->onExitTransitionDidStart();
    // The incoming scene starts running now, but hears that the transition has finished only in
    // onExit.
    m_pInScene->onEnter();
}

void WKTransitionScene::onExit() {
    WKScene::onExit();
    setInputDispatched(true);
    if (!hasScenes()) {
        return;
    }
    // The outgoing scene keeps running throughout the effect and is stopped only here, after its
    // early notice in onEnter.
    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void WKTransitionScene::cleanup() {
    WKScene::cleanup();
    // The outgoing scene is not a child, so the base cleanup does not reach it; it is passed on
    // here when the flag copied in setNewScene asks for it.
    if (m_bIsSendCleanupToScene && m_pOutScene) {
        m_pOutScene->cleanup();
    }
}

}  // namespace wick
