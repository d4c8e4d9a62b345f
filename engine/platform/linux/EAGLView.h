#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/WKGeometry.h"
#include "engine/input/WKIMEDelegate.h"
#include "engine/platform/WKInputHost.h"
#include "engine/platform/WKTextEntryHost.h"
#include "engine/platform/host/events/HostEvents.h"

namespace wick {

class GLHost;
class WKES2Renderer;

// Colour formats of the drawable.
#define kEAGLColorFormatRGB565 "EAGLColorFormat565"
#define kEAGLColorFormatRGBA8 "EAGLColorFormatRGBA8"
// GL_STENCIL_INDEX8: an 8-bit stencil and no depth, for a program whose
// clipping layouts are turned or skewed on screen.
#define kEAGLDepthFormatStencil8 0x8D48u

// The platform view the engine draws in, over a GL host (a window or the
// headless context) instead of a system view.
//
// Surface: it owns the GL ES 2 renderer and through it the framebuffers the
// engine draws into; it presents each finished frame through the host
// (resolving the multisample buffer first when there is one) and reports its
// size in pixels. The last view made successfully is the shared view the
// engine's WKEGLView talks to; destroying it clears the shared view. The
// host must outlive the view.
//
// Input: it is the frame driver's view listener. Host touches (at most ten
// per event, positions already in surface pixels, so the content scale is 1)
// go to WKEGLView's touch handlers; typed text, text being composed and
// Backspace go to the input-method dispatcher.
//
// Keys and pads go to the director's keyboard and gamepad dispatchers. The
// keyboard's auto-repeat goes as a repeat (the dispatcher delivers it only
// when asked to), and while a text field has the keyboard no key press
// reaches the dispatcher: the keys are the field's (Left and Right move its
// caret, with Shift held stretch its selection). The modifiers the host
// reports go to the keyboard dispatcher before the event they come with.
//
// The mouse goes to the director's mouse dispatcher, its pixels turned into
// GL design points as touches' are (the left button's touches take their
// own way, unchanged). Typed text goes to a text field that has the
// keyboard, else to the text-input dispatcher's layers; the host's text
// input is on while either wants it. The view is the shared WKInputHost:
// the pointer's look and the keys' printed names are asked of the host's
// event source. After the key delegates, Escape
// delivers the keypad dispatcher's back, and Menu or F10 its menu. Resigning
// active or entering the background releases every held key, mouse button
// and pad button and centres every pad axis, each delivered, so none stays
// held.
//
// Keyboard: the host has no on-screen keyboard. Becoming first responder
// (WKEGLView::setIMEKeyboardState(true)) turns the host's text input on and
// counts as showing the keyboard; resigning turns it off and hides it. Both
// send the will/did notifications to every input-method delegate at once,
// with an empty keyboard frame (a zero rectangle, before and after) and a
// zero duration; the will-show notice is kept for edit boxes to post again.
// While the keyboard is shown no new touch reaches the engine, but a touch
// that began before keeps reaching it until it ends, so no touch slot stays
// held; a touch that begins then makes the edit box's text entry that holds
// the keyboard give it up.
//
// Edit boxes: the view holds their text entries while they edit (not owned;
// each is told when it leaves the view or the view goes), and records the
// moves asked of it to clear the keyboard: with no on-screen keyboard the
// distance asked is 0, so the frame stays where it is.
//
// Main thread only.
class EAGLView : public HostEventListener, public WKTextEntryHost, public WKInputHost {
public:
    // NULL when no GL ES 2 renderer can be made on the host ("OpenGL ES 2.O
    // is required."). The events source, when given, is the one whose text
    // input the keyboard switches. Depth format 0 (the default) means
    // neither depth nor stencil; GL_STENCIL_INDEX8 a stencil alone.
    static std::unique_ptr<EAGLView> create(GLHost* host, HostEventSource* events,
                                            const char* pixelFormat = kEAGLColorFormatRGB565,
                                            unsigned int depthFormat = 0,
                                            bool preserveBackbuffer = false,
                                            bool multiSampling = false, unsigned int numberOfSamples = 0);
    ~EAGLView() override;

    // The last view made, or NULL.
    static EAGLView* sharedEGLView();
    // Whether a view has been made in this process (a launcher opened):
    // false only before the first.
    static bool anyMade();

    // "EAGLColorFormat565" -> GL_RGB565; anything else (NULL too) -> GL_RGBA8_OES.
    static unsigned int convertPixelFormat(const char* pixelFormat);

    // The drawable's size in pixels.
    int getWidth() const;
    int getHeight() const;
    // Backing size as the renderer last reported it.
    WKSize surfaceSize() const { return m_size; }
    const char* pixelFormat() const { return m_pixelFormat.c_str(); }
    unsigned int depthFormat() const { return m_depthFormat; }
    GLHost* context() const { return m_host; }
    WKES2Renderer* renderer() const { return m_renderer; }
    bool multiSampling() const { return m_multiSampling; }
    void setMultiSampling(bool multiSampling) { m_multiSampling = multiSampling; }
    // A serial number, new for every view made.
    unsigned int serial() const { return m_serial; }

    // Makes the host's context current with the engine's framebuffer bound.
    bool makeContextCurrent();
    // Gives an offscreen surface the size the last resize event asked (one
    // rebuild for all the resizes of a frame's events), then rebuilds the
    // framebuffer storage at the host's size and, when the
    // director has a view, draws a frame at once so no stale frame shows.
    // When the size changed, the engine's view fits its design resolution
    // into the new frame by its policy (WKEGLViewProtocol::frameSizeChanged)
    // before that frame, and the application hears the new size in pixels
    // (WKApplication::applicationScreenSizeChanged). When the host's pixels
    // to a point changed since the last layout (the window moved to a
    // display of another density, or the display's scale changed), the
    // labels of the running scene are rendered again at the new density and
    // the program hears it: WKApplication::applicationScreenScaleChanged and
    // the notification kScreenScaleChangedNotification.
    void layoutSubviews();
    // The surface's size, asked in pixels, and full screen: through the
    // host, where it can (false where it cannot); the layout follows before
    // the next frame. Toggled twice between frames, full screen ends as the
    // last call left it and the program hears of no size it did not keep.
    bool resizeSurface(int width, int height);
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // Full screen from the player's input (GLHost::requestFullscreenFromInput).
    bool requestFullscreenFromInput(bool landscape);
    // Asks for a layout before the next frame (the frame driver runs it).
    void setNeedsLayout() { m_needsLayout = true; }
    void layoutIfNeeded();
    // Presents the frame drawn into the engine's framebuffer.
    void swapBuffers();
    // The view leaves the screen: host events no longer reach the engine
    // through it and the keyboard is hidden.
    void removeFromSuperview();
    bool isInWindow() const { return m_inWindow; }

    // Keyboard. becomeFirstResponder shows it, resignFirstResponder hides it.
    bool canBecomeFirstResponder();
    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const { return m_isFirstResponder; }
    bool isKeyboardShown() const override { return m_isKeyboardShown; }

    // Edit boxes.
    void addTextEntry(WKTextEntry* entry) override;
    void removeTextEntry(WKTextEntry* entry) override;
    bool containsTextEntry(const WKTextEntry* entry) const override;
    // Drawable pixels per view point: 1 unless set (touches arrive in pixels).
    float getContentScaleFactor() const override { return m_contentScaleFactor; }
    void setContentScaleFactor(float factor) { m_contentScaleFactor = factor; }
    // The frame moves up by distance x the engine view's vertical scale /
    // the content scale factor (when not 0); negative distances count as 0.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) override;
    void doAnimationWhenAnotherEditBeClicked() override;
    // The view's frame in points (y down), moved by the last keyboard move,
    // and that move's duration.
    WKRect frame() const;
    float keyboardMoveDuration() const { return m_keyboardMoveDuration; }

    // Text input.
    bool hasText() const { return false; }
    // Drops text being composed; the text goes to the attached delegate.
    void insertText(const char* text, int length);
    void deleteBackward();
    // Holds text being composed; nothing reaches the engine yet.
    void setMarkedText(const char* text, int length);
    // Commits the text being composed, if any.
    void unmarkText();
    const std::string& markedText() const { return m_markedText; }

    // Host events (forwarded by the frame driver): each kind goes to its
    // dispatcher from one switch. A window reports its size after it
    // changed; an offscreen surface has nobody else to size it, so a resize
    // pushed to its queue sizes it. A move's distance reaches the mouse
    // dispatcher as design points.
    void handle(const HostEvent& event) override;

    // WKInputHost, through the events source (none: nothing happens).
    void setCursorVisible(bool visible) override;
    void setSystemCursor(WKSystemCursor cursor) override;
    std::string keyPrintedName(WKKeyCode code) const override;
    void setTextInputWanted(bool wanted) override;
    bool setRelativeMouse(bool relative) override;
    bool setMouseGrabbed(bool grabbed) override;
    bool setCursorImage(const unsigned char* rgba, int width, int height, int hotX, int hotY) override;

    // Touches of one event reported to the engine at most.
    static const int kMaxTouchesPerEvent = 10;

private:
    EAGLView(GLHost* host, HostEventSource* events);
    // The kinds that take more than a line of handle().
    void touches(HostTouchPhase phase, const std::vector<HostTouchPoint>& points);
    void keyDown(int keyCode, bool repeat);
    void typedText(const std::string& text);
    void composedText(const std::string& text);
    void surfaceResized(int width, int height);
    bool setupSurface();
    // A touch began while the keyboard shows: the first text entry that
    // holds the keyboard gives it up.
    void handleTouchesAfterKeyboardShow();
    void showKeyboard(bool show);
    // Every key and pad button up, every axis centred.
    void releaseHeldInput();
    // Host ids the engine follows (their begin was passed on).
    bool isFollowed(int id) const;
    void follow(int id);
    void unfollow(int id);
    // Surface pixels (y down) to GL design points.
    static WKPoint mousePoint(float x, float y);
    // The host's text input: on while a field has the keyboard or a layer
    // wants typed text.
    void updateTextInput();

    GLHost* m_host;
    HostEventSource* m_events;
    WKES2Renderer* m_renderer;
    std::string m_pixelFormat;
    unsigned int m_depthFormat;
    bool m_preserveBackbuffer;
    WKSize m_size;
    unsigned int m_requestedSamples;
    bool m_isUseUITextField;
    bool m_hasMarkedText;
    std::string m_markedText;
    bool m_isKeyboardShown;
    bool m_isFirstResponder;
    bool m_multiSampling;
    bool m_needsLayout;
    // The size the last resize event asked of an offscreen surface, made at
    // the next layout: of many resizes in one frame's events only the last
    // rebuilds the surface.
    bool m_resizePending = false;
    int m_pendingWidth = 0;
    int m_pendingHeight = 0;
    bool m_inWindow;
    unsigned int m_serial;
    std::vector<int> m_followed;
    std::vector<WKTextEntry*> m_textEntries;
    float m_contentScaleFactor;
    // The host's pixels to a point at the last layout.
    float m_pixelsPerPoint = 1.0f;
    bool m_hasKeyboardShowInfo;
    WKIMEKeyboardNotificationInfo m_keyboardShowInfo;
    float m_keyboardMoveDistance;
    float m_keyboardMoveDuration;
    bool m_textInputWanted = false;

    static EAGLView* s_sharedView;
};

}  // namespace wick
