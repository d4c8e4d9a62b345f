#pragma once

#include <string>
#include <vector>

#include "engine/base/WKDrawCounter.h"
#include "engine/base/WKGeometry.h"
#include "engine/base/TypeInfo.h"
#include "engine/base/WKObject.h"
#include "engine/director/WKFrameStats.h"

struct wmMat4;

namespace wick {

class WKActionManager;
class WKAccelerometer;
class WKArray;
class WKEGLViewProtocol;
class WKGamepadDispatcher;
class WKKeyboardDispatcher;
class WKMouseDispatcher;
class WKTextInputDispatcher;
class WKKeypadDispatcher;
class WKLabelAtlas;
class WKNode;
class WKScene;
class WKRenderTexture;
class WKScheduler;
class WKTouchDispatcher;

// Projection kinds.
typedef enum {
    kWKDirectorProjection2D = 0,
    kWKDirectorProjection3D = 1,
    kWKDirectorProjectionCustom = 2,
    kWKDirectorProjectionDefault = kWKDirectorProjection3D,
} wkDirectorProjection;

// The process-wide owner of the running game. It owns the scheduler and the
// action manager, holds the running scene and a stack of scenes, and runs
// one frame per main-loop call:
//   0. the keyboard's and pads' polled state taken,
//   1. delta time since the previous frame (from HostClock::current(); never
//      negative; measured from the last resume or animation start),
//   2. unless paused, the scheduler's update: the fixed steps due, the
//      per-frame updates, the timers,
//   3. clear, then the switch to the next scene if one was set,
//   4. push the model-view matrix, visit the running scene, statistics, pop,
//   5. present through the GL view, then drain the autorelease pool.
// Scene switches requested during a frame happen at step 3 of the next one.
// The director reaches the platform only through neutral interfaces that
// the platform's launcher (or a test) hands it: the clock (HostClock), the
// view (WKEGLViewProtocol) and the application (WKApplicationProtocol).
// Main thread only.
class WKDirector : public WKObject, public TypeInfo {
public:
    // The first call makes the director, publishes it, then runs init (so
    // init may itself ask for the shared director).
    static WKDirector* sharedDirector();

    WKDirector();
    ~WKDirector() override;

    virtual bool init();
    // A hash of the type name, computed once.
    long getClassTypeInfo() override;

    // The frame loop, implemented by the concrete director.
    virtual void setAnimationInterval(double dValue) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    // Setters retain the new object and release the old one.
    virtual WKScheduler* getScheduler();
    virtual void setScheduler(WKScheduler* pScheduler);
    virtual WKActionManager* getActionManager();
    virtual void setActionManager(WKActionManager* pActionManager);
    // NULL until touch, keypad and accelerometer dispatch are attached.
    virtual WKTouchDispatcher* getTouchDispatcher();
    virtual WKKeypadDispatcher* getKeypadDispatcher();
    // Keys and pads; their polled state is taken at the start of each frame.
    virtual WKKeyboardDispatcher* getKeyboardDispatcher();
    virtual WKGamepadDispatcher* getGamepadDispatcher();
    // The mouse (its polled state taken with the keys'), and text typed
    // with no text field.
    virtual WKMouseDispatcher* getMouseDispatcher();
    virtual WKTextInputDispatcher* getTextInputDispatcher();
    virtual WKAccelerometer* getAccelerometer();
    virtual float getDeltaTime();
    // The world's fixed step in seconds (kWKDefaultFixedStep, 1/60 s, at
    // start), and how far past the last step the world's clock stands, as
    // a fraction of a step (0 to below 1): drawing between the last two
    // steps by it keeps motion smooth at any frame rate. Both are the
    // scheduler's (WKScheduler::setFixedStep, getFixedStepAlpha).
    void setFixedStep(float seconds);
    float getFixedStep();
    float getFixedStepAlpha();

    WKScene* getRunningScene() { return m_pRunningScene; }
    // Scenes on the stack, the running (or about to run) one on top.
    unsigned int getSceneCount();
    // The scene at `index` of the stack (0 at the bottom); null past the top.
    WKScene* getSceneAt(unsigned int index);
    bool isSendCleanupToScene() { return m_bSendCleanupToScene; }

    double getAnimationInterval() { return m_dAnimationInterval; }
    bool isDisplayStats() { return m_bDisplayStats; }
    void setDisplayStats(bool bDisplayStats) { m_bDisplayStats = bDisplayStats; }
    float getSecondsPerFrame() { return m_fSecondsPerFrame; }
    float getFrameRate() { return m_fFrameRate; }
    bool isPaused() { return m_bPaused; }
    unsigned int getTotalFrames() { return m_uTotalFrames; }

    WKEGLViewProtocol* getOpenGLView() { return m_pobOpenGLView; }
    // Nothing when the view is the current one (or NULL, which is logged).
    // Otherwise probes the GPU, deletes the previous view, takes the window
    // size from the view's design resolution, applies the GL defaults and
    // makes the touch dispatcher the view's touch delegate, dispatching on.
    // The view's context must be current. Frames are presented through it;
    // without a view they are drawn but shown nowhere.
    void setOpenGLView(WKEGLViewProtocol* pobOpenGLView);

    wkDirectorProjection getProjection() { return m_eProjection; }
    void setProjection(wkDirectorProjection kProjection);
    // Blending (GL_ONE, GL_ONE_MINUS_SRC_ALPHA), no depth test, the current
    // projection, black clear colour.
    void setGLDefaultValues();

    // In points: the design resolution.
    WKSize getWinSize();
    WKSize getWinSizeInPixels();
    // The window size the view's design resolution dictates.
    void setWinSize(const WKSize& size) { m_obWinSizeInPoints = size; }
    float getContentScaleFactor() { return m_fContentScaleFactor; }
    // The view's pixels to a point of the window (2 on a display of twice
    // the density; 1 with no view): text and curves are made for that many
    // pixels, so they stay sharp and round on a dense display.
    float getPixelsPerPoint();

    // A point with y growing downwards from the top of the design area to
    // GL coordinates through the current projection and model-view.
    WKPoint convertToGL(const WKPoint& obPoint);
    // A pointer's place (the mouse's or a touch's, in points, y down from the
    // top of the design area) in GL coordinates. Under the 2-D or 3-D
    // projection as setProjection made it, the design point itself (y up),
    // exact at every pixel: the 3-D eye distance would otherwise move it up
    // to 0.16 % toward the centre. Under stacks the program set, convertToGL.
    WKPoint convertPointerToGL(const WKPoint& uiPoint);

    // Pushes the scene onto the empty stack and starts the loop; the scene
    // enters at the next frame. While a scene runs (or waits to), a log
    // line says so and the scene replaces it (replaceScene).
    void runWithScene(WKScene* pScene);
    // Replaces the top of the stack; the switch happens at the next frame and
    // the old scene is cleaned up. With an empty stack (no scene was run) it
    // only logs.
    void replaceScene(WKScene* pScene);

    // Frames keep being drawn while paused (4 per second), without updates.
    void pause();
    // The next frame's delta is measured from this moment.
    void resume();

    // Asks the next main-loop call to end the running scene and release the
    // engine's caches instead of drawing.
    void end() { m_bPurgeDirectorInNextLoop = true; }

    // One frame: updates, scene switch, visit, present. A render texture
    // still begun when the frame is shown is ended, with a line naming it
    // (WKRenderTexture::endBegunAbove).
    void drawScene();

    // Saves the frame last shown, as shown (bars included, at the frame's
    // pixels), as a PNG file named name in the data folder, written whole
    // or not at all. The path written; empty, with a line saying why, for a
    // name that is empty or holds a folder, no frame shown yet (or a window
    // keeping no copy of its frames, WKLaunchOptions::keepLastFrame), or a
    // file that cannot be written. Between frames (an update, a key's
    // handler), as the frame shown is the one before.
    std::string saveScreenshot(const char* name);

    // The frame statistics: the last frame's times by phase and its
    // drawing work, the mean and worst over the last second's frames, and
    // the state of the moment (textures, pages, sounds, saves, memory).
    // See WKFrameStats.h for each figure's meaning.
    WKFrameStatsReport getFrameStats();
    // The statistics panel over the scene (WKStatsOverlay): a graph of the
    // last frames' times by phase against the budget, and the figures.
    void setShowsFrameStats(bool shows);
    bool isShowingFrameStats();

    // Builds the statistics labels: frames per second, seconds per frame and
    // draw calls, character-map labels over the built-in digits image kept
    // in the texture cache under "wk_fps_images" (cells of 12 x 32 texture
    // pixels holding '.', '/' and '0' to '9'), scaled by the design height
    // over 320 and stacked in the bottom-left corner of the visible area.
    // Made again (image included) on every call.
    void createStatsLabel();
    // The statistics labels; NULL until a view is attached.
    // While statistics are on their texts are refreshed at most twice a
    // second: "%.1f" frames per second, "%.3f" seconds per frame and "%4lu"
    // draw calls of the frame.
    WKLabelAtlas* getFPSLabel() { return m_pFPSLabel; }
    WKLabelAtlas* getSPFLabel() { return m_pSPFLabel; }
    WKLabelAtlas* getDrawsLabel() { return m_pDrawsLabel; }

protected:
    // Projection x model-view, the tops of the two stacks.
    static void currentTransform(wmMat4* transform);
    void purgeDirector();
    void setNextScene();
    void showStats();
    void drawStatsOverlay();
    void calculateDeltaTime();
    void presentFrame();
    // Under kResolutionPixelPerfect, the texture of the design size the
    // scene is drawn into (made, or made anew for a new design size, here);
    // null under any other policy.
    WKRenderTexture* pixelPerfectTexture();
    // Shows that texture on the frame: black bars, then the picture at the
    // view's whole factor, nearest-filtered, in the view's viewport.
    void showPixelPerfect(WKRenderTexture* design);

    WKScheduler* m_pScheduler;
    WKActionManager* m_pActionManager;
    WKTouchDispatcher* m_pTouchDispatcher;
    WKKeypadDispatcher* m_pKeypadDispatcher;
    WKKeyboardDispatcher* m_pKeyboardDispatcher;
    WKGamepadDispatcher* m_pGamepadDispatcher;
    WKMouseDispatcher* m_pMouseDispatcher;
    WKTextInputDispatcher* m_pTextInputDispatcher;
    WKAccelerometer* m_pAccelerometer;
    float m_fDeltaTime;
    bool m_bPurgeDirectorInNextLoop;
    WKEGLViewProtocol* m_pobOpenGLView;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;
    bool m_bDisplayStats;
    float m_fAccumDt;
    float m_fFrameRate;
    WKLabelAtlas* m_pFPSLabel;
    WKLabelAtlas* m_pSPFLabel;
    WKLabelAtlas* m_pDrawsLabel;
    bool m_bPaused;
    unsigned int m_uTotalFrames;
    unsigned int m_uFrames;
    float m_fSecondsPerFrame;
    WKScene* m_pRunningScene;
    WKScene* m_pNextScene;  // not retained
    bool m_bSendCleanupToScene;
    WKArray* m_pobScenesStack;
    double m_dLastUpdate;  // HostClock seconds at the start of the last frame
    wkDirectorProjection m_eProjection;
    // Projection x model-view as setProjection made them for 2-D or 3-D
    // (empty for a custom projection): stacks still equal to them are the
    // default camera's.
    std::vector<float> m_projectionMade;
    WKSize m_obWinSizeInPoints;
    float m_fContentScaleFactor;
    char* m_pszFPS;
    WKRenderTexture* m_pPixelPerfectTexture = nullptr;
    // The design size GL could not make a texture of (said once).
    WKSize m_obPixelPerfectRefused;
};

// The director driven once per display refresh by the platform's frame
// driver. Stopped, its main loop does nothing.
class WKDisplayLinkDirector : public WKDirector {
public:
    WKDisplayLinkDirector() : m_bInvalid(false) {}

    // Restarts a running loop so the new interval takes effect.
    void setAnimationInterval(double dValue) override;
    void stopAnimation() override;
    // The next frame's delta is measured from this moment. Hands the
    // animation interval to the current application (its frame driver), if
    // any.
    void startAnimation() override;
    void mainLoop() override;

    bool isAnimating() { return !m_bInvalid; }

protected:
    bool m_bInvalid;
};

}  // namespace wick
