#pragma once

#include <vector>

#include "engine/base/WKGeometry.h"

namespace wick {

class EGLTouchDelegate;
class WKDictionary;
class WKTextEntryHost;
class WKSet;
class WKTouch;

// How the design resolution is fitted into the frame.
enum ResolutionPolicy {
    // Both axes stretched independently to fill the frame.
    kResolutionExactFit = 0,
    // One uniform scale that fills the frame; the overflow is cropped.
    kResolutionNoBorder = 1,
    // One uniform scale that shows the whole design area, letterboxed: the
    // picture on whole pixels, its bars even but for the odd pixel, which
    // goes above (or to the right).
    kResolutionShowAll = 2,
    // The design height fills the frame; the design width follows the frame.
    kResolutionFixedHeight = 3,
    // The design width fills the frame; the design height follows the frame.
    kResolutionFixedWidth = 4,
    kResolutionUnKnown = 5,
    // The whole scene drawn at the design size into a texture, shown scaled
    // by the largest whole factor that fits the frame, each design pixel a
    // solid square, centred with black bars (see WKDirector). A design
    // larger than the frame is shown at one over the smallest whole divisor
    // that fits (every second, third, ... design pixel), with a line.
    kResolutionPixelPerfect = 6,
};

// Maximum number of touches followed at once.
#define WK_MAX_TOUCHES 5

// The engine's view of the screen, platform-neutral.
//
// It maps the fixed design resolution (the space scenes are laid out in) onto
// the frame of the GL surface (pixels) by a resolution policy, places the GL
// viewport and scissor box from design points, and turns raw touches (platform
// ids, positions in surface pixels, y down) into WKTouch objects in design
// points, handed to the touch delegate as one set per event.
//
// At most five touches are live at once. Each live touch holds a slot 0 to 4
// (the lowest free one when it begins) and that slot is its WKTouch id. A
// touch that begins while all slots are taken is ignored for its whole life.
// Events for ids that are not live are skipped.
class WKEGLViewProtocol {
public:
    WKEGLViewProtocol();
    virtual ~WKEGLViewProtocol();

    // Platform duties.
    virtual void end() = 0;
    virtual bool isOpenGLReady() = 0;
    virtual void swapBuffers() = 0;
    // The frame the last swap showed, RGBA with the bottom row first, and
    // its size in pixels; false (the default) where the platform keeps none.
    virtual bool readShownFrame(std::vector<unsigned char>* rgba, int* width, int* height) {
        (void)rgba;
        (void)width;
        (void)height;
        return false;
    }
    virtual void setIMEKeyboardState(bool bOpen) = 0;
    // The platform view that holds edit boxes' text entries; null (the
    // default) where the platform has none.
    virtual WKTextEntryHost* getTextEntryHost() { return nullptr; }
    // Pixels of the frame to a point of the window: 2 on a display of twice
    // the density, 1 (the default) where the platform has no such display.
    // Text is rendered at its size in points times this (WKLabelTTF).
    virtual float pixelsPerPoint() const { return 1.0f; }
    // The screen's orientation a full screen asked by the player keeps.
    enum FullscreenOrientation {
        // As the player holds it.
        kFullscreenAsHeld = 0,
        // Sideways, where the screen can be locked (a phone's browser).
        kFullscreenLandscape = 1,
    };
    // Full screen asked by the player: call it from the handler of the
    // player's touch, click or key (a settings screen's button), as a
    // browser grants full screen only to a page the player has just
    // touched. In a page the page goes full screen and, with
    // kFullscreenLandscape, the screen is locked sideways where the
    // browser allows it; a lock the browser refuses (a desktop browser, a
    // headless one: NotSupportedError) is named in one line, once a page,
    // and the game goes on in full screen as the screen is held. Asked
    // with no recent input of the player's, the page asks at the player's
    // next touch, click or key, in one line. On the desktop the window
    // goes full screen (no lock: a desktop does not turn). False where
    // nothing could be asked (no window, a browser without full screen:
    // one line), true once asked (the browser answers later: the new size
    // comes as a resize).
    virtual bool requestFullscreenFromInput(FullscreenOrientation orientation) {
        (void)orientation;
        return false;
    }

    virtual const WKSize& getFrameSize() const;
    // Sets the frame size and, with it, the design resolution size.
    virtual void setFrameSize(float width, float height);
    // The part of the design area that shows (smaller than the design area
    // only with kResolutionNoBorder).
    virtual WKSize getVisibleSize() const;
    virtual WKPoint getVisibleOrigin() const;
    // Nothing when either size is 0. Otherwise computes the scales and the
    // viewport for the policy and makes the shared director's window size the
    // (possibly adjusted) design size, re-applying its GL defaults.
    virtual void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy);
    virtual const WKSize& getDesignResolutionSize() const;
    // The frame took a new size (a window resized, full screen on or off):
    // the design resolution is fitted into it again by the policy it was
    // set with (show-all keeps its aspect, with bars), as
    // setDesignResolutionSize would. With no design resolution set, the
    // frame, the design size and the shared director's window size all
    // become the new size: the whole window is drawn, pixel for pixel.
    virtual void frameSizeChanged(float width, float height);
    // Not owned.
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate);
    // A rectangle in design points to the viewport / scissor box in pixels,
    // each value truncated toward zero; sprites drawn before keep the box
    // they were drawn in (the pending run is drawn first, see wkGLStateCache.h).
    // While a render texture is drawn into (see setOffscreenTarget), the
    // pixels are the texture's.
    virtual void setViewPortInPoints(float x, float y, float w, float h);
    virtual void setScissorInPoints(float x, float y, float w, float h);
    virtual bool isScissorEnabled();
    // The GL scissor box mapped back to design points.
    virtual WKRect getScissorRect();
    // NULL or empty names are ignored; longer names are cut to 49 characters.
    virtual void setViewName(const char* pszViewName);
    const char* getViewName() const { return m_szViewName; }

    // One platform event each: count touches as parallel arrays of platform
    // ids and positions in surface pixels (y down).
    virtual void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    virtual void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    virtual void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    virtual void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);

    const WKRect& getViewPortRect() const { return m_obViewPortRect; }
    float getScaleX() const { return m_fScaleX; }
    float getScaleY() const { return m_fScaleY; }
    ResolutionPolicy getResolutionPolicy() const { return m_eResolutionPolicy; }

    // A surface position in design points (y still down). With
    // kResolutionPixelPerfect, through the shown picture: its factor and
    // its bars (the bar above may be a pixel taller than the one below).
    WKPoint convertToDesign(float x, float y) const;
    // The whole factor kResolutionPixelPerfect shows the design area at (1
    // under any other policy, and for a design shown scaled down: see
    // getScaleX).
    int getPixelPerfectFactor() const { return m_nPixelPerfectFactor; }

    // Where design points land while a render texture is drawn into rather
    // than the frame: pixelsHigh is its height in pixels (0: the frame
    // again). There a point is content-scale-factor pixels from the
    // texture's bottom left, drawn upside down (see WKRenderTexture).
    void setOffscreenTarget(float pixelsHigh) { m_fOffscreenHigh = pixelsHigh; }
    // Number of live touches.
    int getLiveTouchCount() const;

protected:
    // Collects the touches of an ended or cancelled event and frees their slots.
    void getSetOfTouchesEndOrCancel(WKSet* set, int num, const int ids[], const float xs[], const float ys[]);

    EGLTouchDelegate* m_pDelegate;
    WKSize m_obFrameSize;
    WKSize m_obDesignResolutionSize;
    WKRect m_obViewPortRect;
    char m_szViewName[50];
    float m_fScaleX;
    float m_fScaleY;
    ResolutionPolicy m_eResolutionPolicy;
    int m_nPixelPerfectFactor = 1;
    float m_fOffscreenHigh = 0.0f;

    WKTouch* m_pTouches[WK_MAX_TOUCHES];
    unsigned int m_uSlotMask;
    // Platform id -> WKInteger slot.
    WKDictionary* m_pTouchIdMap;
};

}  // namespace wick
