#include "engine/nodes/WKCamera2D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKMouse.h"
#include "engine/input/WKTouch.h"
#include "engine/platform/WKEGLViewProtocol.h"

namespace wick {

namespace {

const float kDegToRad = 0.01745329252f;
// A chase closer than this (world points) lands: smoothing would otherwise
// creep on forever in steps too small to see.
const float kLanding = 0.01f;

WKPoint lerp(const WKPoint& from, const WKPoint& to, float t) {
    return WKPoint(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
}

// How far from the origin a world point, a size or a shake may reach: past
// it a view's matrix would overflow to infinity (the world vanishing) once
// zoomed, so a value beyond it is refused as NaN is.
const float kFarthest = 1e9f;
// The zooms a view can be drawn at.
const float kLeastZoom = 1e-6f;
const float kMostZoom = 1e6f;

bool reachable(float value) {
    return value >= -kFarthest && value <= kFarthest;  // false for NaN
}

// The first of two values that is not reachable (the one to name).
float worst(float a, float b) {
    return reachable(a) ? b : a;
}

bool reachable(const WKPoint& point) {
    return reachable(point.x) && reachable(point.y);
}

bool reachable(const WKRect& rect) {
    return reachable(rect.origin) && reachable(rect.size.width) && reachable(rect.size.height);
}

// The kinds of value a camera says a mistake in; each kind is said once
// for each class of value (NaN, infinite, below 0, other): a value set
// wrong every frame is one line, a different mistake in it another.
enum Said : unsigned int {
    kSaidZoom,
    kSaidPosition,
    kSaidRotation,
    kSaidOffset,
    kSaidSmoothing,
    kSaidDeadZone,
    kSaidLimits,
    kSaidSmallLimits,
    kSaidShake,
    kSaidFollowed,
};

// The cameras that run, in the order they entered.
std::vector<WKCamera2D*>& runningCameras() {
    static std::vector<WKCamera2D*>* s_cameras = new std::vector<WKCamera2D*>();
    return *s_cameras;
}

bool pixelPerfect() {
    WKEGLViewProtocol* view = WKDirector::sharedDirector()->getOpenGLView();
    return view && view->getResolutionPolicy() == kResolutionPixelPerfect;
}

}  // namespace

bool WKCamera2D::View::operator==(const View& other) const {
    return position.x == other.position.x && position.y == other.position.y &&
           screenShift.x == other.screenShift.x && screenShift.y == other.screenShift.y && zoom == other.zoom &&
           rotation == other.rotation && snap == other.snap;
}

WKCamera2D::WKCamera2D()
    : m_fZoom(1.0f),
      m_pFollowed(nullptr),
      m_fSmoothing(0.0f),
      m_bHasLimits(false),
      m_bSubPixel(false),
      m_bBetweenSteps(true),
      m_fShakeAmplitude(0.0f),
      m_fShakeSeconds(0.0f),
      m_fShakeLeft(0.0f),
      m_fShakePeriod(0.0f),
      m_fShakePhase(0.0f),
      m_uRandom(1),
      m_bViewBuilt(false),
      m_sBuiltView(),
      m_sView(WKAffineTransformMakeIdentity()),
      m_uViewBuilds(0),
      m_uSaid(0) {}

WKCamera2D::~WKCamera2D() {
    std::vector<WKCamera2D*>& cameras = runningCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
    if (m_pFollowed) {
        m_pFollowed->release();
    }
}

WKCamera2D* WKCamera2D::create() {
    WKCamera2D* camera = new WKCamera2D();
    if (camera->init()) {
        camera->autorelease();
        return camera;
    }
    delete camera;
    return nullptr;
}

bool WKCamera2D::init() {
    if (!WKNode::init()) {
        return false;
    }
    // The view is the whole transform: no anchor, no placement of its own.
    WKNode::setAnchorPoint(WKPointZero);
    return true;
}

void WKCamera2D::refuse(unsigned int kind, const char* what, double value, const char* then) {
    const unsigned int type = std::isnan(value) ? 0 : std::isinf(value) ? 1 : value < 0 ? 2 : 3;
    const uint64_t bit = uint64_t{1} << (kind * 4 + type);
    if ((m_uSaid & bit) == 0) {
        m_uSaid |= bit;
        WKLog("WKCamera2D: %s %g: %s (said once)", what, value, then);
    }
}

void WKCamera2D::setPosition(const WKPoint& position) {
    if (!reachable(position)) {
        refuse(kSaidPosition, "setPosition: a position of", worst(position.x, position.y),
               "refused (NaN or beyond a billion points), the camera stays where it is");
        return;
    }
    const WKPoint inside = withinLimits(position);
    m_obPrevious = inside;
    WKNode::setPosition(inside);
}

void WKCamera2D::setPositionXY(float x, float y) { setPosition(WKPoint(x, y)); }

void WKCamera2D::setZoom(float zoom) {
    if (!(zoom >= kLeastZoom && zoom <= kMostZoom)) {
        refuse(kSaidZoom, "setZoom: a zoom of", zoom,
               "refused (a zoom is above 0, from a millionth to a million), the zoom stays as it was");
        return;
    }
    m_fZoom = zoom;
    setPosition(m_obPosition);  // the limits for the new view size
}

bool WKCamera2D::turnable(float degrees) {
    // A layer turns by the camera's turn times its factor: a turn finite
    // alone could overflow there, so a turn is held to a billion degrees
    // as a point is to a billion points.
    if (!reachable(degrees)) {
        refuse(kSaidRotation, "setRotation: a turn of", degrees,
               "refused (NaN or beyond a billion degrees), the turn stays as it was");
        return false;
    }
    return true;
}

void WKCamera2D::setRotation(float degrees) {
    if (turnable(degrees)) {
        WKNode::setRotation(degrees);
    }
}

void WKCamera2D::setRotationX(float degrees) {
    if (turnable(degrees)) {
        WKNode::setRotationX(degrees);
    }
}

void WKCamera2D::setOffset(const WKPoint& offset) {
    if (!reachable(offset)) {
        refuse(kSaidOffset, "setOffset: an offset of", worst(offset.x, offset.y),
               "refused (NaN or beyond a billion points), the offset stays as it was");
        return;
    }
    m_obOffset = offset;
    setPosition(m_obPosition);  // the limits for the view's new place
}

void WKCamera2D::follow(WKNode* target) {
    if (target) {
        target->retain();
    }
    if (m_pFollowed) {
        m_pFollowed->release();
    }
    m_pFollowed = target;
}

void WKCamera2D::setDeadZone(const WKRect& zone) {
    if (!reachable(zone) || zone.size.width < 0.0f || zone.size.height < 0.0f) {
        refuse(kSaidDeadZone, "setDeadZone: a dead zone of width", zone.size.width,
               "refused (NaN, beyond a billion points or a negative size), the dead zone stays as it was");
        return;
    }
    m_obDeadZone = zone;
}

void WKCamera2D::setSmoothing(float seconds) {
    if (!(seconds >= 0.0f)) {
        refuse(kSaidSmoothing, "setSmoothing: a smoothing of", seconds,
               "refused (seconds, 0 or more), the smoothing stays as it was");
        return;
    }
    m_fSmoothing = seconds;
}

void WKCamera2D::setLimits(const WKRect& world) {
    if (!reachable(world) || world.size.width < 0.0f || world.size.height < 0.0f) {
        refuse(kSaidLimits, "setLimits: limits of width", world.size.width,
               "refused (NaN, beyond a billion points or a negative size), the limits stay as they were");
        return;
    }
    const WKSize screen = WKDirector::sharedDirector()->getWinSize();
    if (world.size.width < screen.width / m_fZoom || world.size.height < screen.height / m_fZoom) {
        refuse(kSaidSmallLimits, "setLimits: limits smaller than the view, of width", world.size.width,
               "the view is centred on them");
    }
    m_obLimits = world;
    m_bHasLimits = true;
    setPosition(m_obPosition);
}

void WKCamera2D::clearLimits() { m_bHasLimits = false; }

void WKCamera2D::shake(float amplitude, float seconds, float frequency) {
    const float values[] = {amplitude, seconds, frequency};
    for (float value : values) {
        if (!(value >= 0.0f) || !std::isfinite(value) || !reachable(amplitude)) {
            refuse(kSaidShake, "shake: a value of", reachable(amplitude) ? value : amplitude,
                   "refused (amplitude, seconds and frequency are finite, 0 or more, the amplitude within a "
                   "billion points), the shake is not started");
            return;
        }
    }
    if (amplitude == 0.0f || seconds == 0.0f) {
        return;
    }
    m_fShakeAmplitude = amplitude;
    m_fShakeSeconds = seconds;
    m_fShakeLeft = seconds;
    m_fShakePeriod = 1.0f / frequency;
    m_fShakePhase = 0.0f;
    m_obShakeFrom = m_obShake;
    m_obShakeTo = WKPoint(nextRandom(), nextRandom());
}

void WKCamera2D::stopShake() {
    m_fShakeLeft = 0.0f;
    m_obShake = m_obPreviousShake = WKPointZero;
}

void WKCamera2D::setShakeSeed(uint32_t seed) { m_uRandom = seed != 0 ? seed : 1; }

void WKCamera2D::setSubPixelMotion(bool subPixel) { m_bSubPixel = subPixel; }

// xorshift32: the same seed gives the same shake on every machine.
float WKCamera2D::nextRandom() {
    m_uRandom ^= m_uRandom << 13;
    m_uRandom ^= m_uRandom >> 17;
    m_uRandom ^= m_uRandom << 5;
    return static_cast<float>(m_uRandom >> 8) / 8388607.5f - 1.0f;
}

void WKCamera2D::onEnter() {
    WKNode::onEnter();
    scheduleFixedUpdate();
    runningCameras().push_back(this);
}

void WKCamera2D::onExit() {
    std::vector<WKCamera2D*>& cameras = runningCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
    unscheduleFixedUpdate();
    WKNode::onExit();
}

WKCamera2D* WKCamera2D::running() {
    const std::vector<WKCamera2D*>& cameras = runningCameras();
    return cameras.empty() ? nullptr : cameras.back();
}

WKPoint WKCamera2D::getCentre() const {
    // The screen's centre is where the view shifted by the offset shows:
    // that far back, turned and unzoomed into the world.
    const float radians = m_fRotationX * kDegToRad;
    const float c = std::cos(radians) / m_fZoom;
    const float s = std::sin(radians) / m_fZoom;
    return WKPoint(m_obPosition.x - (c * m_obOffset.x - s * m_obOffset.y),
                   m_obPosition.y - (s * m_obOffset.x + c * m_obOffset.y));
}

WKPoint WKCamera2D::stepOffsetOnScreen(const WKPoint& world) const {
    const float radians = -m_fRotationX * kDegToRad;
    const float c = std::cos(radians) * m_fZoom;
    const float s = std::sin(radians) * m_fZoom;
    const float x = world.x - m_obPosition.x;
    const float y = world.y - m_obPosition.y;
    return WKPoint(m_obOffset.x + c * x - s * y, m_obOffset.y + s * x + c * y);
}

WKPoint WKCamera2D::followedPoint() {
    WKPoint point = m_pFollowed->getPosition();
    WKNode* node = m_pFollowed->getParent();
    while (node && node != this) {
        point = WKPointApplyAffineTransform(point, node->nodeToParentTransform());
        node = node->getParent();
    }
    return node == this ? point : m_pFollowed->getPosition();
}

WKPoint WKCamera2D::goalFor(const WKPoint& target) const {
    // The dead zone's edges in world points from the camera's position; a
    // target past one puts the camera where that edge is on the target.
    const float left = m_obDeadZone.getMinX() / m_fZoom;
    const float right = m_obDeadZone.getMaxX() / m_fZoom;
    const float bottom = m_obDeadZone.getMinY() / m_fZoom;
    const float top = m_obDeadZone.getMaxY() / m_fZoom;
    WKPoint goal = m_obPosition;
    if (target.x < m_obPosition.x + left) {
        goal.x = target.x - left;
    } else if (target.x > m_obPosition.x + right) {
        goal.x = target.x - right;
    }
    if (target.y < m_obPosition.y + bottom) {
        goal.y = target.y - bottom;
    } else if (target.y > m_obPosition.y + top) {
        goal.y = target.y - top;
    }
    return goal;
}

WKPoint WKCamera2D::withinLimits(const WKPoint& position) const {
    if (!m_bHasLimits) {
        return position;
    }
    // The limits bound what the screen shows, whose centre is the offset
    // away from the camera's position.
    const WKPoint shift(m_obOffset.x / m_fZoom, m_obOffset.y / m_fZoom);
    const WKPoint centre = centreWithinLimits(WKPoint(position.x - shift.x, position.y - shift.y));
    return WKPoint(centre.x + shift.x, centre.y + shift.y);
}

WKPoint WKCamera2D::centreWithinLimits(const WKPoint& position) const {
    const WKSize screen = WKDirector::sharedDirector()->getWinSize();
    const float halfWidth = screen.width * 0.5f / m_fZoom;
    const float halfHeight = screen.height * 0.5f / m_fZoom;
    const auto clamp = [](float value, float low, float high, float half) {
        if (high - low <= 2.0f * half) {
            return (low + high) * 0.5f;
        }
        return value < low + half ? low + half : (value > high - half ? high - half : value);
    };
    return WKPoint(clamp(position.x, m_obLimits.getMinX(), m_obLimits.getMaxX(), halfWidth),
                   clamp(position.y, m_obLimits.getMinY(), m_obLimits.getMaxY(), halfHeight));
}

void WKCamera2D::fixedUpdate(float step) {
    m_obPrevious = m_obPosition;
    m_obPreviousShake = m_obShake;
    WKPoint position = m_obPosition;
    const WKPoint target = m_pFollowed ? followedPoint() : WKPointZero;
    if (m_pFollowed && !reachable(target)) {
        // A followed node that went to NaN is not chased there.
        refuse(kSaidFollowed, "follow: the followed node is at", worst(target.x, target.y),
               "not followed there, the camera stays where it is");
    } else if (m_pFollowed) {
        const WKPoint goal = goalFor(target);
        if (m_fSmoothing > 0.0f) {
            position = lerp(position, goal, 1.0f - std::exp(-step / m_fSmoothing));
        } else {
            position = goal;
        }
        if (std::fabs(goal.x - position.x) < kLanding && std::fabs(goal.y - position.y) < kLanding) {
            position = goal;
        }
    }
    WKNode::setPosition(withinLimits(position));
    stepShake(step);
}

void WKCamera2D::stepShake(float step) {
    if (m_fShakeLeft <= 0.0f) {
        m_obShake = WKPointZero;
        return;
    }
    m_fShakeLeft -= step;
    // Within half a step of the end is the end: the shake lasts the same
    // whole number of steps however its seconds round.
    if (m_fShakeLeft <= step * 0.5f) {
        m_fShakeLeft = 0.0f;
        m_obShake = WKPointZero;
        return;
    }
    m_fShakePhase += step;
    if (m_fShakePhase >= m_fShakePeriod) {
        // A new direction at most once a step: however high the frequency,
        // the step draws one and ends.
        m_fShakePhase = m_fShakePeriod > step ? std::fmod(m_fShakePhase, m_fShakePeriod) : 0.0f;
        m_obShakeFrom = m_obShakeTo;
        m_obShakeTo = WKPoint(nextRandom(), nextRandom());
    }
    const WKPoint direction =
        m_fShakePeriod > 0.0f ? lerp(m_obShakeFrom, m_obShakeTo, m_fShakePhase / m_fShakePeriod) : m_obShakeTo;
    const float size = m_fShakeAmplitude * (m_fShakeLeft / m_fShakeSeconds);  // the ratio first: no overflow
    m_obShake = WKPoint(direction.x * size, direction.y * size);
}

float WKCamera2D::drawnAlpha() const {
    return m_bBetweenSteps ? WKDirector::sharedDirector()->getFixedStepAlpha() : 1.0f;
}

WKPoint WKCamera2D::getDrawnPosition() { return lerp(m_obPrevious, m_obPosition, drawnAlpha()); }

WKCamera2D::View WKCamera2D::drawnView() {
    const float alpha = drawnAlpha();
    View view;
    view.position = lerp(m_obPrevious, m_obPosition, alpha);
    const WKPoint shake = lerp(m_obPreviousShake, m_obShake, alpha);
    view.screenShift = WKPoint(m_obOffset.x + shake.x, m_obOffset.y + shake.y);
    view.zoom = m_fZoom;
    view.rotation = m_fRotationX;
    view.snap = !m_bSubPixel && pixelPerfect();
    return view;
}

WKAffineTransform WKCamera2D::viewTransform(const View& view, const WKSize& screen) {
    const float radians = -view.rotation * kDegToRad;
    const float c = std::cos(radians) * view.zoom;
    const float s = std::sin(radians) * view.zoom;
    float tx = screen.width * 0.5f + view.screenShift.x - (c * view.position.x - s * view.position.y);
    float ty = screen.height * 0.5f + view.screenShift.y - (s * view.position.x + c * view.position.y);
    if (view.snap) {
        // Every sprite of the world moves by the same whole pixels.
        tx = std::round(tx);
        ty = std::round(ty);
    }
    return WKAffineTransformMake(c, s, -s, c, tx, ty);
}

WKAffineTransform WKCamera2D::nodeToParentTransform() {
    const View view = drawnView();
    const WKSize screen = WKDirector::sharedDirector()->getWinSize();
    if (!m_bViewBuilt || !(view == m_sBuiltView) || screen.width != m_obBuiltScreen.width ||
        screen.height != m_obBuiltScreen.height) {
        m_sView = viewTransform(view, screen);
        m_sBuiltView = view;
        m_obBuiltScreen = screen;
        m_bViewBuilt = true;
        ++m_uViewBuilds;
    }
    return m_sView;
}

WKAffineTransform WKCamera2D::parentToNodeTransform() { return WKAffineTransformInvert(nodeToParentTransform()); }

WKPoint WKCamera2D::worldToScreen(const WKPoint& world) {
    return WKPointApplyAffineTransform(world, nodeToWorldTransform());
}

WKPoint WKCamera2D::screenToWorld(const WKPoint& screen) {
    return WKPointApplyAffineTransform(screen, WKAffineTransformInvert(nodeToWorldTransform()));
}

WKPoint WKCamera2D::mouseWorldPosition() { return screenToWorld(WKMouse::position()); }

WKPoint WKCamera2D::touchWorldPosition(WKTouch* touch) { return screenToWorld(touch->getLocation()); }

WKRect WKCamera2D::visibleWorldRect() {
    const WKSize screen = WKDirector::sharedDirector()->getWinSize();
    const WKPoint centre = getDrawnPosition();
    const float width = screen.width / m_fZoom;
    const float height = screen.height / m_fZoom;
    return WKRect(centre.x - width * 0.5f - m_obOffset.x / m_fZoom, centre.y - height * 0.5f - m_obOffset.y / m_fZoom,
                  width, height);
}

}  // namespace wick
