#pragma once

#include "engine/nodes/WKScene.h"

namespace wick {

// A scene that stands between the scene that was running and the one that
// replaces it: it draws both while its own animation runs, then hands over to
// the incoming scene through the director.
//
// It takes over the scenes' life cycle: when the director enters it, it
// enters the incoming scene and starts the outgoing one's exit; when the
// director exits it, it exits the outgoing scene and finishes the incoming
// one's entrance (the director neither exits the outgoing scene nor enters
// the incoming one around a transition). No touch, key press or pad button
// press reaches any handler from the transition's entrance to its exit
// (releases still do).
class WKTransitionScene : public WKScene {
public:
    WKTransitionScene();
    ~WKTransitionScene() override;

    // Autoreleased; NULL when init fails.
    static WKTransitionScene* create(float t, WKScene* scene);

    // Fails (false, logged) for a NULL incoming scene or one that is already
    // running. The outgoing scene is the director's running scene, or a new
    // empty scene when none runs.
    virtual bool initWithDuration(float t, WKScene* scene);
    // Which of the two scenes is drawn on top; the incoming one by default.
    virtual void sceneOrder();

    void draw() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    // Resets both scenes (position, scale, rotation, camera), shows the
    // incoming one, hides the outgoing one and hands over on the next
    // scheduler pass. The last step of a transition's animation.
    void finish();
    // Hands the director the incoming scene.
    void setNewScene(float dt);
    void hideOutShowIn();

    WKScene* getInScene() { return m_pInScene; }
    WKScene* getOutScene() { return m_pOutScene; }
    float getDuration() { return m_fDuration; }
    bool isInSceneOnTop() { return m_bIsInSceneOnTop; }

protected:
    // False for a transition initialised without its scenes (through the
    // scene's plain init), which then draws and hands over nothing.
    bool hasScenes() const { return m_pInScene && m_pOutScene; }

    WKScene* m_pInScene;
    WKScene* m_pOutScene;
    float m_fDuration;
    bool m_bIsInSceneOnTop;
    bool m_bIsSendCleanupToScene;
};

}  // namespace wick
