#pragma once

#include <cstdint>

#include "engine/base/WKAffineTransform.h"
#include "engine/base/WKGeometry.h"
#include "engine/nodes/WKNode.h"

namespace wick {

class WKTouch;

// A 2-D view over a world: the camera's children are the world, drawn so that
// the camera's position (a world point) shows at the centre of the screen plus
// an offset, zoomed and turned about that point. What the scene holds beside
// the camera (a heads-up display, a pause screen) stays on the screen.
//
// Unlike WKCamera (a per-node eye/centre/up matrix), this camera is a node of
// its own; its position, rotation and zoom mean the view's, not a placement
// in its parent. Screen points are the scene's design points (y up).
//
// Motion happens on the world's fixed steps (WKDirector::setFixedStep): a
// followed node is chased there, with a dead zone it moves in freely and a
// smoothing time constant, so the camera goes through the same positions at
// any frame rate; a frame draws it between its last two steps by the step
// alpha. Limits keep the view inside a world rectangle. A shake is an
// offset on the screen that decays to nothing in its time, drawn from a
// random source the program seeds: a replay shakes the same.
//
// Under kResolutionPixelPerfect the drawn translation is rounded to whole
// design pixels, so a smoothed camera moves every sprite of the world by the
// same whole pixels and nothing shimmers; setSubPixelMotion(true) lets it
// move by fractions where a game wants that.
//
// A camera that stays still costs one comparison a frame: the view matrix is
// rebuilt only when what is drawn changed (getViewBuilds counts it).
//
// A value the camera cannot use (a zoom of 0, below or not a number, NaN
// anywhere, a point beyond a billion world points, a turn beyond a billion
// degrees, a negative smoothing,
// limits of no size) is refused: the camera
// keeps what it had and says the mistake in one line, once for each kind of
// mistake a camera makes (NaN, infinite, below 0, too small). Nothing given to it can make the world vanish.
class WKCamera2D : public WKNode {
public:
    WKCamera2D();
    ~WKCamera2D() override;
    // Looking at the world origin, zoom 1, following nothing; autoreleased.
    static WKCamera2D* create();
    bool init() override;

    // The world point shown at the view's centre; jumps there (no smoothing,
    // within the limits).
    void setPosition(const WKPoint& position) override;
    void setPositionXY(float x, float y) override;
    // How many screen points one world point takes; a zoom outside a
    // millionth to a million (0, below 0, NaN) is refused.
    void setZoom(float zoom);
    float getZoom() const { return m_fZoom; }
    // The world shows turned by degrees about the view's centre, clockwise
    // positive as a node turns.
    void setRotation(float degrees) override;
    // The view's turn too (setRotation sets it).
    void setRotationX(float degrees) override;
    // Where on the screen, from its centre, the camera's position shows.
    void setOffset(const WKPoint& offset);
    const WKPoint& getOffset() const { return m_obOffset; }

    // Follows a node (retained; null stops following): its anchor point, in
    // the camera's world when the node is under the camera, else its
    // position taken as a world point.
    void follow(WKNode* target);
    WKNode* getFollowed() const { return m_pFollowed; }
    // A rectangle in screen points, relative to the view's centre, in which
    // the followed point moves without the camera moving (zero: none).
    void setDeadZone(const WKRect& zone);
    const WKRect& getDeadZone() const { return m_obDeadZone; }
    // The time constant of the chase in seconds: the camera covers 63% of
    // the way left in that time and lands exactly once within a hundredth
    // of a point. 0 (the default) sticks to the target.
    void setSmoothing(float seconds);
    float getSmoothing() const { return m_fSmoothing; }

    // A world rectangle the view never leaves, whatever the offset (a view
    // wider than it is centred on it, said once); a shake still moves the
    // view by up to its amplitude about that, so it is felt at an edge too.
    // Not turned with the view. Limits of a negative or not finite size
    // are refused.
    void setLimits(const WKRect& world);
    void clearLimits();
    bool hasLimits() const { return m_bHasLimits; }

    // Shakes the view by up to amplitude screen points, a new direction
    // frequency times a second (at most once a step), decaying to nothing
    // in seconds. A value below 0 or not finite is refused; an amplitude or
    // time of 0 shakes nothing.
    void shake(float amplitude, float seconds, float frequency = 30.0f);
    bool isShaking() const { return m_fShakeLeft > 0.0f; }
    // Ends a shake at once.
    void stopShake();
    // Seeds the shake's random source (1 unless set).
    void setShakeSeed(uint32_t seed);

    // True: the drawn view moves by fractions of a design pixel also under
    // kResolutionPixelPerfect. False by default.
    void setSubPixelMotion(bool subPixel);
    bool isSubPixelMotion() const { return m_bSubPixel; }

    // True (the default): a frame draws the camera between its last two
    // steps by the step alpha, smooth at any frame rate, a step behind the
    // world's latest. False: at its last step, as a world whose sprites are
    // drawn where their last step put them wants (no lag between the two).
    void setDrawnBetweenSteps(bool between) { m_bBetweenSteps = between; }
    bool isDrawnBetweenSteps() const { return m_bBetweenSteps; }

    // The view as drawn this frame.
    WKPoint worldToScreen(const WKPoint& world);
    WKPoint screenToWorld(const WKPoint& screen);
    // Under this camera: the mouse (WKMouse::position) and a touch.
    WKPoint mouseWorldPosition();
    WKPoint touchWorldPosition(WKTouch* touch);
    // The world rectangle the view shows (without turn or shake).
    WKRect visibleWorldRect();

    // The drawn camera position this frame; the position after the last step.
    WKPoint getDrawnPosition();
    WKPoint getShakeOffset() const { return m_obShake; }

    // The view matrix.
    WKAffineTransform nodeToParentTransform() override;
    WKAffineTransform parentToNodeTransform() override;
    // Steps the follow, the limits and the shake.
    void fixedUpdate(float step) override;
    void onEnter() override;
    void onExit() override;

    // The camera last entered that still runs (sound is heard from its
    // centre); null when none runs.
    static WKCamera2D* running();
    // The world point at the centre of the screen after the last step (no
    // shake, not drawn between steps): the same at any frame rate.
    WKPoint getCentre() const;
    // A world point as seen from the screen's centre after the last step, in
    // screen points (turned and zoomed, no shake).
    WKPoint stepOffsetOnScreen(const WKPoint& world) const;

    // Counted work: how many times the view matrix was built.
    unsigned long long getViewBuilds() const { return m_uViewBuilds; }

    // What the view matrix is built from, for layers that follow the camera.
    struct View {
        WKPoint position;
        WKPoint screenShift;  // offset and shake, screen points
        float zoom;
        float rotation;
        bool snap;
        bool operator==(const View& other) const;
    };
    View drawnView();
    // The matrix of a view on a screen of the given size.
    static WKAffineTransform viewTransform(const View& view, const WKSize& screen);

private:
    WKPoint followedPoint();
    WKPoint goalFor(const WKPoint& target) const;
    WKPoint withinLimits(const WKPoint& position) const;
    void stepShake(float step);
    float nextRandom();
    float drawnAlpha() const;
    // The view's centre held inside the limits (the offset taken into account).
    WKPoint centreWithinLimits(const WKPoint& centre) const;
    // False, said once, for a turn NaN or beyond a billion degrees.
    bool turnable(float degrees);
    // Says a refused value, once for each kind and class of value.
    void refuse(unsigned int kind, const char* what, double value, const char* then = "refused") ;

    WKPoint m_obPrevious;
    WKPoint m_obOffset;
    float m_fZoom;
    WKNode* m_pFollowed;
    WKRect m_obDeadZone;
    float m_fSmoothing;
    WKRect m_obLimits;
    bool m_bHasLimits;
    bool m_bSubPixel;
    bool m_bBetweenSteps;

    float m_fShakeAmplitude;
    float m_fShakeSeconds;
    float m_fShakeLeft;
    float m_fShakePeriod;
    float m_fShakePhase;
    WKPoint m_obShakeFrom;
    WKPoint m_obShakeTo;
    WKPoint m_obShake;
    WKPoint m_obPreviousShake;
    uint32_t m_uRandom;

    bool m_bViewBuilt;
    View m_sBuiltView;
    WKSize m_obBuiltScreen;
    WKAffineTransform m_sView;
    unsigned long long m_uViewBuilds;
    uint64_t m_uSaid;
};

}  // namespace wick
