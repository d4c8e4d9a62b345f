/*
 * Maps between frame pixels and design units, and turns the platform's touch ids into WKTouch
 * objects for a delegate. setDesignResolutionSize works out the scales and the picture's rectangle
 * from the frame size and the policy; the viewport, scissor, visible-area and touch conversions
 * all read those results, so the frame size has to be set first. For touches, an id-to-slot map, a
 * slot mask and an array of touch objects describe the same state and must change together: begin
 * fills a slot, move looks it up, and end or cancel empties it.
 */
#include "engine/platform/WKEGLViewProtocol.h"

#include <cmath>
#include <cstring>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKInteger.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKSet.h"
#include "engine/director/WKDirector.h"
#include "engine/input/EGLTouchDelegate.h"
#include "engine/input/WKTouch.h"
#include "engine/platform/WKGL.h"
#include "engine/render/wkGLStateCache.h"

namespace wick {

namespace {

// The pixel-perfect scale: the largest whole factor that fits, or, for a
// design larger than the frame, one over the smallest whole divisor that
// fits (every divisor-th design pixel shown, still each on a whole pixel).
float pixelPerfectScale(const WKSize& frame, const WKSize& design) {
    const float fit = std::fmin(frame.width / design.width, frame.height / design.height);
    // A 2000 x 1200 frame and a 640 x 360 design fit 3.125 and 3.33 times; the smaller is floored,
    // giving 3.
    if (fit >= 1.0f) {
        return std::floor(fit);
    }
    // Guards the divisions below against a frame side of zero; being negated, the test catches NaN
    // as well.
    if (!(frame.width >= 1.0f && frame.height >= 1.0f)) {
        WKLog("WKEGLViewProtocol: pixel-perfect: a %g x %g frame has no pixel to show the %g x %g design on: "
              "left at 1x",
              static_cast<double>(frame.width), static_cast<double>(frame.height), static_cast<double>(design.width),
              static_cast<double>(design.height));
        return 1.0f;
    }
    // For a 1000 x 500 design on a 480 x 320 frame the ratios are about 2.08 and 1.56, so the
    // divisor is 3 and the scale 1/3. Rounding up is what keeps the longer side inside the frame.
    const float divisor = std::ceil(std::fmax(design.width / frame.width, design.height / frame.height));
    WKLog("WKEGLViewProtocol: pixel-perfect: the %g x %g design is larger than the %g x %g frame: shown at 1/%g "
          "(every %gth design pixel in each direction)",
          static_cast<double>(design.width), static_cast<double>(design.height), static_cast<double>(frame.width),
          static_cast<double>(frame.height), static_cast<double>(divisor), static_cast<double>(divisor));
    return 1.0f / divisor;
}

}  // namespace

WKEGLViewProtocol::WKEGLViewProtocol()
    : m_pDelegate(nullptr),
      m_fScaleX(1.0f),
      m_fScaleY(1.0f),
      m_eResolutionPolicy(kResolutionUnKnown),
      m_uSlotMask(0) {
    std::memset(m_szViewName, 0, sizeof(m_szViewName));
    for (int i = 0; i < WK_MAX_TOUCHES; ++i) {
        m_pTouches[i] = nullptr;
    }
    // Takes a platform touch id to its slot number, the index into m_pTouches and the bit in
    // m_uSlotMask.
    m_pTouchIdMap = new WKDictionary();
}

WKEGLViewProtocol::~WKEGLViewProtocol() {
    // Touches still down when the view goes away are held by the array, so they are released here.
    for (int i = 0; i < WK_MAX_TOUCHES; ++i) {
        WK_SAFE_RELEASE_NULL(m_pTouches[i]);
    }
    WK_SAFE_RELEASE(m_pTouchIdMap);
}

const WKSize& WKEGLViewProtocol::getFrameSize() const { return m_obFrameSize; }

void WKEGLViewProtocol::setFrameSize(float width, float height) {
    m_obFrameSize = WKSize(width, height);
    // The design size is overwritten as well, so a caller that wants to keep it must save it
    // first, as frameSizeChanged does. The scales and the viewport rectangle are not updated here.
    m_obDesignResolutionSize = m_obFrameSize;
}

WKSize WKEGLViewProtocol::getVisibleSize() const {
    // Under this policy part of the design lies outside the frame. A 480 x 480 design on a 960 x
    // 640 frame has scale 2, so 480 x 320 of it is visible.
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return WKSize(m_obFrameSize.width / m_fScaleX, m_obFrameSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

WKPoint WKEGLViewProtocol::getVisibleOrigin() const {
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        // Half of what is cut off lies on each side: in the same example (480 - 320) / 2 = 80,
        // giving the origin (0, 80).
        return WKPoint((m_obDesignResolutionSize.width - m_obFrameSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obFrameSize.height / m_fScaleY) / 2);
    }
    return WKPointZero;
}

void WKEGLViewProtocol::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    // A zero side would make the scale divisions below divide by zero; the previous settings stay
    // in force.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    m_obDesignResolutionSize.setSize(width, height);
    m_fScaleX = m_obFrameSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obFrameSize.height / m_obDesignResolutionSize.height;

    switch (resolutionPolicy) {
        case kResolutionNoBorder:
            // The larger scale covers the frame and lets the picture overhang: scales of 2 and
            // 1.33 become 2, and a 480 x 480 design fills 960 x 960 of a 960 x 640 frame.
            m_fScaleX = m_fScaleY = std::fmax(m_fScaleX, m_fScaleY);
            break;
        case kResolutionShowAll:
            // The smaller scale shows the whole design and leaves bars: the same sizes give a 640
            // x 640 picture with 160 pixels free at the left and right.
            m_fScaleX = m_fScaleY = std::fmin(m_fScaleX, m_fScaleY);
            break;
        case kResolutionFixedHeight:
            m_fScaleX = m_fScaleY;
            // The width asked for is replaced by what the frame can show: 480 x 320 on a 1136 x
            // 640 frame has scale 2 and becomes 568 x 320. Rounding up avoids an uncovered strip
            // at the edge.
            m_obDesignResolutionSize.width = std::ceil(m_obFrameSize.width / m_fScaleX);
            break;
        case kResolutionFixedWidth:
            m_fScaleY = m_fScaleX;
            // The mirror case: 320 x 480 on a 768 x 1024 frame has scale 2.4, and 1024 / 2.4 =
            // 426.67 becomes a height of 427.
            m_obDesignResolutionSize.height = std::ceil(m_obFrameSize.height / m_fScaleY);
            break;
        case kResolutionPixelPerfect:
            // Whole design pixels: a whole factor, and a picture on whole
            // frame pixels.
            m_obDesignResolutionSize.setSize(std::round(width), std::round(height));
            m_fScaleX = m_fScaleY = pixelPerfectScale(m_obFrameSize, m_obDesignResolutionSize);
            break;
        // Any other policy keeps the two scales independent, so the picture fills the frame and is
        // stretched when the proportions differ.
        default:
            break;
    }

    const float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    const float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    // Centres the picture. The origin is negative when the picture is larger than the frame, as
    // with a 960 high picture on a 640 high frame: -160.
    m_obViewPortRect.setRect((m_obFrameSize.width - viewPortW) / 2, (m_obFrameSize.height - viewPortH) / 2,
                             viewPortW, viewPortH);
    if (resolutionPolicy == kResolutionShowAll) {
        // The picture on whole pixels, so the two bars differ by at most
        // the odd pixel, and that one goes above (or right), as under
        // pixel-perfect.
        m_obViewPortRect.size = WKSize(std::round(viewPortW), std::round(viewPortH));
        m_obViewPortRect.origin = WKPoint(std::floor((m_obFrameSize.width - m_obViewPortRect.size.width) / 2),
                                          std::floor((m_obFrameSize.height - m_obViewPortRect.size.height) / 2));
    }
    m_nPixelPerfectFactor = 1;
    if (resolutionPolicy == kResolutionPixelPerfect) {
        // A whole scale such as 3 is kept as the factor; a reduced one such as 1/3 has no whole
        // factor and counts as 1.
        m_nPixelPerfectFactor = m_fScaleX >= 1.0f ? static_cast<int>(m_fScaleX) : 1;
        m_obViewPortRect.origin = WKPoint(std::floor(m_obViewPortRect.origin.x), std::floor(m_obViewPortRect.origin.y));
    }
    // Stored ahead of the director calls, so that anything they read back through this view
    // already follows the new policy.
    m_eResolutionPolicy = resolutionPolicy;

    WKDirector* pDirector = WKDirector::sharedDirector();
    pDirector->setWinSize(m_obDesignResolutionSize);
    pDirector->createStatsLabel();
    pDirector->setGLDefaultValues();
}

void WKEGLViewProtocol::frameSizeChanged(float width, float height) {
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    if (m_eResolutionPolicy == kResolutionUnKnown) {
        // No design resolution: the picture is the window, pixel for pixel,
        // whatever size it takes.
        setFrameSize(width, height);
        WKDirector* pDirector = WKDirector::sharedDirector();
        // Only the view the director is showing may change its window size; another view just
        // records its new frame.
        if (pDirector->getOpenGLView() == this) {
            pDirector->setWinSize(m_obDesignResolutionSize);
            pDirector->createStatsLabel();
            pDirector->setGLDefaultValues();
        }
        return;
    }
    // Copied because setFrameSize overwrites the design size. Under the fixed-height and
    // fixed-width policies the saved derived side belongs to the old frame, but
    // setDesignResolutionSize works it out again from the fixed one.
    const WKSize design = m_obDesignResolutionSize;
    const ResolutionPolicy policy = m_eResolutionPolicy;
    setFrameSize(width, height);
    setDesignResolutionSize(design.width, design.height, policy);
}

const WKSize& WKEGLViewProtocol::getDesignResolutionSize() const { return m_obDesignResolutionSize; }

void WKEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* pDelegate) { m_pDelegate = pDelegate; }

void WKEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h) {
    // In this mode the content scale factor replaces the view's scales and y is flipped. With
    // m_fOffscreenHigh 512 and a factor of 2, y = 100 and h = 50 give 512 - 150 * 2 = 212.
    if (m_fOffscreenHigh > 0.0f) {
        const float s = WKDirector::sharedDirector()->getContentScaleFactor();
        wkGLViewport(static_cast<GLint>(x * s), static_cast<GLint>(m_fOffscreenHigh - (y + h) * s),
                     static_cast<GLsizei>(w * s), static_cast<GLsizei>(h * s));
        return;
    }
    if (m_eResolutionPolicy == kResolutionShowAll && x == 0.0f && y == 0.0f &&
        w == m_obDesignResolutionSize.width && h == m_obDesignResolutionSize.height) {
        // The whole design area is the whole-pixel picture, whatever the
        // scale's last digits would truncate it to.
        wkGLViewport(static_cast<GLint>(m_obViewPortRect.origin.x), static_cast<GLint>(m_obViewPortRect.origin.y),
                     static_cast<GLsizei>(m_obViewPortRect.size.width),
                     static_cast<GLsizei>(m_obViewPortRect.size.height));
        return;
    }
    // Scales to pixels and shifts by the picture's origin. With scale 2 and an origin of -160, a
    // design y of 80 gives 80 * 2 - 160 = 0, the frame's edge.
    wkGLViewport(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
                 static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX),
                 static_cast<GLsizei>(h * m_fScaleY));
}

void WKEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h) {
    // Follows the same mapping as setViewPortInPoints in both modes, so that clipping lines up
    // with what is drawn. getScissorRect undoes it, and the two must be changed together.
    if (m_fOffscreenHigh > 0.0f) {
        const float s = WKDirector::sharedDirector()->getContentScaleFactor();
        wkGLScissor(static_cast<GLint>(x * s), static_cast<GLint>(m_fOffscreenHigh - (y + h) * s),
                    static_cast<GLsizei>(w * s), static_cast<GLsizei>(h * s));
        return;
    }
    wkGLScissor(static_cast<GLint>(x * m_fScaleX + m_obViewPortRect.origin.x),
                static_cast<GLint>(y * m_fScaleY + m_obViewPortRect.origin.y), static_cast<GLsizei>(w * m_fScaleX),
                static_cast<GLsizei>(h * m_fScaleY));
}

// Asks GL itself and keeps no flag of its own.
bool WKEGLViewProtocol::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE; }

WKRect WKEGLViewProtocol::getScissorRect() {
    GLfloat params[4] = {0, 0, 0, 0};
    glGetFloatv(GL_SCISSOR_BOX, params);
    if (m_fOffscreenHigh > 0.0f) {
        const float s = WKDirector::sharedDirector()->getContentScaleFactor();
        // Undoes the flip: a box at 212 that is 100 high gives (512 - 212 - 100) / 2 = 100, the y
        // that was set. Fractions cut off when the box was set do not come back.
        return WKRect(params[0] / s, (m_fOffscreenHigh - params[1] - params[3]) / s, params[2] / s, params[3] / s);
    }
    return WKRect((params[0] - m_obViewPortRect.origin.x) / m_fScaleX,
                  (params[1] - m_obViewPortRect.origin.y) / m_fScaleY, params[2] / m_fScaleX, params[3] / m_fScaleY);
}

void WKEGLViewProtocol::setViewName(const char* pszViewName) {
    // A null or empty name leaves the current one in place; one too long for the buffer is cut.
    if (pszViewName && pszViewName[0] != '\0') {
        std::strncpy(m_szViewName, pszViewName, sizeof(m_szViewName) - 1);
        // strncpy writes no terminator when the source fills the space it is given.
        m_szViewName[sizeof(m_szViewName) - 1] = '\0';
    }
}

WKPoint WKEGLViewProtocol::convertToDesign(float x, float y) const {
    if (m_eResolutionPolicy == kResolutionPixelPerfect) {
        // y counts down from the top bar, which the whole-pixel picture may
        // have left a pixel taller than the bottom one.
        const float topBar = m_obFrameSize.height - m_obViewPortRect.origin.y - m_obViewPortRect.size.height;
        // With a 640 high picture on a 641 high frame, the origin is floored to 0 and the top bar
        // is 1, so a touch at y = 1 is design row 0.
        return WKPoint((x - m_obViewPortRect.origin.x) / m_fScaleX, (y - topBar) / m_fScaleY);
    }
    // y still counts down from the top here. With scale 2 and an origin of (0, -160), a touch at
    // (100, 50) becomes (50, 105).
    return WKPoint((x - m_obViewPortRect.origin.x) / m_fScaleX, (y - m_obViewPortRect.origin.y) / m_fScaleY);
}

int WKEGLViewProtocol::getLiveTouchCount() const {
    int n = 0;
    for (int i = 0; i < WK_MAX_TOUCHES; ++i) {
        // Each slot needs a bit of its own, so WK_MAX_TOUCHES must not exceed the number of bits
        // in the mask.
        if (m_uSlotMask & (1u << i)) {
            ++n;
        }
    }
    return n;
}

// The live touch of a platform id's slot: -1 when the id is not live.
static int slotOf(WKDictionary* pMap, int id) {
    WKInteger* pSlot = static_cast<WKInteger*>(pMap->objectForKey(static_cast<intptr_t>(id)));
    // Slot 0 is a valid answer, so callers have to compare with 0 and not test for nonzero.
    return pSlot ? pSlot->getValue() : -1;
}

void WKEGLViewProtocol::handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]) {
    WKSet* pSet = new WKSet();
    for (int i = 0; i < num; ++i) {
        // A second begin for an id that is already down is ignored, or it would take up two slots.
        if (slotOf(m_pTouchIdMap, ids[i]) >= 0) {
            continue;
        }
        int nSlot = -1;
        // Takes the lowest free slot, so numbers are reused: with slots 0 and 2 busy, the next
        // touch gets 1.
        for (int s = 0; s < WK_MAX_TOUCHES; ++s) {
            if (!(m_uSlotMask & (1u << s))) {
                nSlot = s;
                break;
            }
        }
        // With all slots busy the touch is dropped. Its id never enters the map, so its later
        // moves and its end are skipped as well.
        if (nSlot < 0) {
            continue;
        }
        m_uSlotMask |= 1u << nSlot;
        WKTouch* pTouch = new WKTouch();
        // The array keeps the reference from new until the touch ends or the view is destroyed.
        m_pTouches[nSlot] = pTouch;
        const WKPoint p = convertToDesign(xs[i], ys[i]);
        pTouch->setTouchInfo(nSlot, p.x, p.y);
        WKInteger* pSlot = new WKInteger(nSlot);
        m_pTouchIdMap->setObject(pSlot, static_cast<intptr_t>(ids[i]));
        // The map holds the number from here on, so the local reference is dropped.
        pSlot->release();
        pSet->addObject(pTouch);
    }
    if (pSet->count() > 0 && m_pDelegate) {
        m_pDelegate->touchesBegan(pSet, nullptr);
    }
    pSet->release();
}

void WKEGLViewProtocol::handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]) {
    WKSet* pSet = new WKSet();
    bool bBroken = false;
    for (int i = 0; i < num; ++i) {
        const int nSlot = slotOf(m_pTouchIdMap, ids[i]);
        // Ids that never got a slot, or have already ended, are passed over without stopping the
        // rest.
        if (nSlot < 0) {
            continue;
        }
        WKTouch* pTouch = m_pTouches[nSlot];
        if (!pTouch) {
            // A mapped id with no touch object means the records disagree, so the delegate is not
            // told of this event at all, although touches handled earlier in the loop keep their
            // new positions.
            bBroken = true;
            break;
        }
        const WKPoint p = convertToDesign(xs[i], ys[i]);
        pTouch->setTouchInfo(nSlot, p.x, p.y);
        pSet->addObject(pTouch);
    }
    if (!bBroken && pSet->count() > 0 && m_pDelegate) {
        m_pDelegate->touchesMoved(pSet, nullptr);
    }
    pSet->release();
}

void WKEGLViewProtocol::getSetOfTouchesEndOrCancel(WKSet* set, int num, const int ids[], const float xs[],
                                                   const float ys[]) {
    for (int i = 0; i < num; ++i) {
        const int nSlot = slotOf(m_pTouchIdMap, ids[i]);
        if (nSlot < 0) {
            continue;
        }
        WKTouch* pTouch = m_pTouches[nSlot];
        if (!pTouch) {
            return;
        }
        const WKPoint p = convertToDesign(xs[i], ys[i]);
        // The final position is recorded before the touch leaves its slot, so the delegate sees
        // where the finger was lifted.
        pTouch->setTouchInfo(nSlot, p.x, p.y);
        set->addObject(pTouch);
        // The set keeps the touch alive until the dispatch returns.
        pTouch->release();
        // Pointer, mask bit and map entry are cleared together. A bit left set would lose the slot
        // for good, and an entry left in the map would make the next begin with that id be
        // ignored.
        m_pTouches[nSlot] = nullptr;
        m_uSlotMask &= ~(1u << nSlot);
        m_pTouchIdMap->removeObjectForKey(static_cast<intptr_t>(ids[i]));
    }
}

void WKEGLViewProtocol::handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]) {
    WKSet* pSet = new WKSet();
    // The slots are already free when the delegate runs, so getLiveTouchCount called from the
    // callback no longer counts these touches.
    getSetOfTouchesEndOrCancel(pSet, num, ids, xs, ys);
    // Unlike begin and move, this does not check for an empty set, so the delegate can be called
    // with no touches in it.
    if (m_pDelegate) {
        m_pDelegate->touchesEnded(pSet, nullptr);
    }
    // Gives up this view's last hold on the ended touches; a delegate that wants one for longer
    // must retain it during the callback.
    pSet->release();
}

void WKEGLViewProtocol::handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]) {
    WKSet* pSet = new WKSet();
    // Cancelled touches are removed exactly as ended ones are; only the callback differs, so the
    // delegate can tell an interrupted gesture from a finished one.
    getSetOfTouchesEndOrCancel(pSet, num, ids, xs, ys);
    if (m_pDelegate) {
        m_pDelegate->touchesCancelled(pSet, nullptr);
    }
    pSet->release();
}

}  // namespace wick
