/*
 * Passes the engine's view calls on to the shared platform view, which is looked up afresh in each
 * method that needs it, so no pointer to it is held between calls. What is kept here is the serial
 * of the platform view whose size was last taken; sharedOpenGLView compares it and starts over
 * when another view has come. The window calls go through windowHost, which logs and yields null
 * without a window. The size calls ask hasWindowToSize before they reach the base class, where the
 * sizes and the policy live.
 */
#include "engine/platform/linux/WKEGLView.h"

#include <string>

#include "engine/base/WKLog.h"
#include "engine/platform/WKLaunchCheck.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/linux/EAGLView.h"
#include "engine/platform/linux/WKDirectorCaller.h"
#include "engine/platform/linux/WKWindowIcon.h"

namespace wick {

namespace {

// Owned here. The destructor clears it, so a view deleted elsewhere is neither handed out again
// nor deleted twice at exit.
WKEGLView* s_pEglView = nullptr;

// Deletes the shared view at process exit.
struct SharedViewReaper {
    ~SharedViewReaper() { delete s_pEglView; }
};
SharedViewReaper s_reaper;

}  // namespace

WKEGLView* WKEGLView::sharedOpenGLView() {
    if (!s_pEglView) {
        s_pEglView = new WKEGLView();
        s_pEglView->followPlatformView();
    } else {
        // With no platform view at the moment, the last size, scales and policy stay as they are;
        // only a view with a different serial resets them.
        EAGLView* platformView = EAGLView::sharedEGLView();
        if (platformView && platformView->serial() != s_pEglView->m_uPlatformSerial) {
            s_pEglView->followPlatformView();
        }
    }
    return s_pEglView;
}

WKEGLView::WKEGLView() : m_uPlatformSerial(0) {}

WKEGLView::~WKEGLView() {
    if (s_pEglView == this) {
        s_pEglView = nullptr;
    }
}

// Stores serial 0 when there is no platform view, so the first one with another serial is picked
// up by the next sharedOpenGLView.
void WKEGLView::followPlatformView() {
    EAGLView* platformView = EAGLView::sharedEGLView();
    m_uPlatformSerial = platformView ? platformView->serial() : 0;
    const float width = platformView ? static_cast<float>(platformView->getWidth()) : 0.0f;
    const float height = platformView ? static_cast<float>(platformView->getHeight()) : 0.0f;
    // Calls the base directly: the override here refuses a size before any window was made and
    // would name the call as a mistake, while this 0 x 0 is the regular start.
    WKEGLViewProtocol::setFrameSize(width, height);
    // A design resolution fitted into the old frame means nothing in the new one. The unknown
    // policy also lets setContentScaleFactor work again.
    m_fScaleX = m_fScaleY = 1.0f;
    m_obViewPortRect = WKRectZero;
    m_eResolutionPolicy = kResolutionUnKnown;
}

void WKEGLView::end() {
    // When this is called from inside a frame, destroy only marks the driver, and the loop deletes
    // it after that frame. The rest of the frame therefore still runs with the platform view
    // already off the screen.
    WKDirectorCaller::destroy();
    if (EAGLView* platformView = EAGLView::sharedEGLView()) {
        platformView->removeFromSuperview();
    }
}

bool WKEGLView::isOpenGLReady() {
    return EAGLView::sharedEGLView() != nullptr;
}

void WKEGLView::swapBuffers() {
    if (EAGLView* platformView = EAGLView::sharedEGLView()) {
        platformView->swapBuffers();
    }
}

bool WKEGLView::readShownFrame(std::vector<unsigned char>* rgba, int* width, int* height) {
    EAGLView* platformView = EAGLView::sharedEGLView();
    // Without a view or a context the answer is false and the three outputs are left untouched.
    return platformView && platformView->context() && platformView->context()->shownFrame(rgba, width, height);
}

void WKEGLView::setIMEKeyboardState(bool bOpen) {
    EAGLView* platformView = EAGLView::sharedEGLView();
    if (!platformView) {
        return;
    }
    if (bOpen) {
        platformView->becomeFirstResponder();
    } else {
        platformView->resignFirstResponder();
    }
}

WKTextEntryHost* WKEGLView::getTextEntryHost() {
    return EAGLView::sharedEGLView();
}

bool WKEGLView::setFullscreen(bool fullscreen) {
    EAGLView* platformView = EAGLView::sharedEGLView();
    // Only a request to turn full screen on is reported without a window; leaving it then just
    // returns false.
    WKGuard(platformView || !fullscreen,
            "WKEGLView::setFullscreen: there is no window yet; to start in full screen, set "
            "WKLaunchOptions::fullscreen (or give --fullscreen) before the launcher runs");
    return platformView && platformView->setFullscreen(fullscreen);
}

namespace {

// The platform view's host, when there is a view.
GLHost* windowHost(const char* call) {
    // call is the bare method name, put into the log line so that one message serves every caller.
    EAGLView* platformView = EAGLView::sharedEGLView();
    if (!platformView || !platformView->context()) {
        WKLog("WKEGLView::%s: there is no window yet; the launch options choose it (WKLaunchOptions)", call);
        return nullptr;
    }
    return platformView->context();
}

}  // namespace

bool WKEGLView::setTitle(const char* title) {
    GLHost* host = windowHost("setTitle");
    return host && host->setTitle(title ? title : "");
}

bool WKEGLView::setIcon(const char* file) {
    // The host is looked up before the file is read, so without a window the only message is the
    // one about the window.
    GLHost* host = windowHost("setIcon");
    if (!host) {
        return false;
    }
    WKWindowIcon icon;
    std::string problem;
    if (!icon.load(file ? file : "", &problem)) {
        WKLog("WKEGLView::setIcon: %s cannot be the icon: %s", HostQuote::quoted(file ? file : "").c_str(),
              problem.c_str());
        return false;
    }
    return host->setIcon(icon.pixels(), icon.width(), icon.height());
}

bool WKEGLView::setIcon(const unsigned char* rgba, int width, int height) {
    GLHost* host = windowHost("setIcon");
    // The length of rgba is not passed and cannot be checked: the caller must supply all width x
    // height pixels.
    if (!host || !rgba || width <= 0 || height <= 0) {
        return false;
    }
    WKWindowIcon icon;
    icon.take(rgba, width, height);
    return host->setIcon(icon.pixels(), icon.width(), icon.height());
}

bool WKEGLView::setVsync(bool vsync) {
    GLHost* host = windowHost("setVsync");
    return host && host->setVsync(vsync);
}

float WKEGLView::pixelsPerPoint() const {
    const EAGLView* platformView = EAGLView::sharedEGLView();
    const float scale = platformView && platformView->context() ? platformView->context()->contentScale() : 1.0f;
    // A scale of 0, a negative one or NaN fails the comparison and becomes 1, so
    // getWindowSizeInPoints can divide by the result.
    return scale > 0.0f ? scale : 1.0f;
}

WKSize WKEGLView::getWindowSizeInPoints() const {
    // The frame size is the stored one, the scale is asked of the host now: 2560 x 1440 pixels at
    // scale 2 give 1280 x 720 points.
    const WKSize pixels = getFrameSize();
    const float scale = pixelsPerPoint();
    return WKSize(pixels.width / scale, pixels.height / scale);
}

namespace {

// Whether the window is there to size; a call before it is named once.
bool hasWindowToSize(const char* call, const char* what) {
    // After a launcher closed its window the call is no mistake of order.
    if (EAGLView::sharedEGLView() || EAGLView::anyMade()) {
        return true;
    }
    // what completes the sentence after "so", and the text that follows the colon is the same for
    // each caller.
    WKLaunchCheck::nameBeforeLauncher(
        call, std::string("there is no window yet (the launcher opens it when it runs), so ") + what +
                  ": the launch options choose the window's size (WKLaunchOptions::width and height, --size), and "
                  "the design resolution is set from the application's applicationDidFinishLaunching on");
    return false;
}

}  // namespace

const WKSize& WKEGLView::getFrameSize() const {
    // The answer is ignored, as the call is made for its message alone; the stored size is
    // returned either way.
    hasWindowToSize("WKEGLView::getFrameSize", "the frame reads 0 x 0");
    return WKEGLViewProtocol::getFrameSize();
}

void WKEGLView::setFrameSize(float width, float height) {
    if (!hasWindowToSize("WKEGLView::setFrameSize", "the size is not kept")) {
        return;
    }
    WKEGLViewProtocol::setFrameSize(width, height);
}

void WKEGLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) {
    // A refused call leaves the policy as it was, so a later call with a window starts from the
    // same state.
    if (!hasWindowToSize("WKEGLView::setDesignResolutionSize", "the design resolution is not kept")) {
        return;
    }
    WKEGLViewProtocol::setDesignResolutionSize(width, height, resolutionPolicy);
}

bool WKEGLView::requestFullscreenFromInput(FullscreenOrientation orientation) {
    EAGLView* platformView = EAGLView::sharedEGLView();
    WKGuard(platformView, "WKEGLView::requestFullscreenFromInput: there is no window yet");
    // The platform view takes a plain flag: landscape gives true, any other orientation false.
    return platformView && platformView->requestFullscreenFromInput(orientation == kFullscreenLandscape);
}

bool WKEGLView::isFullscreen() const {
    const EAGLView* platformView = EAGLView::sharedEGLView();
    return platformView && platformView->isFullscreen();
}

bool WKEGLView::setContentScaleFactor(float contentScaleFactor) {
    if (m_eResolutionPolicy != kResolutionUnKnown) {
        WKGuard(false, "WKEGLView::setContentScaleFactor: refused: only before a design resolution is set");
        return false;
    }
    // Kept even without a platform view, but followPlatformView sets both scales back to 1 when a
    // new one is taken up.
    m_fScaleX = m_fScaleY = contentScaleFactor;
    if (EAGLView* platformView = EAGLView::sharedEGLView()) {
        // Only asks for the layout; the driver's doCaller carries it out through layoutIfNeeded
        // before the next frame.
        platformView->setNeedsLayout();
    }
    return true;
}

}  // namespace wick
