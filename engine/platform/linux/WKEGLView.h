#pragma once

#include "engine/platform/WKEGLViewProtocol.h"

namespace wick {

// Posted (HostNotificationCenter::defaultCenter, the object the platform
// view) when the window's pixels to a point changed: the window moved to a
// display of another density, or the display's scale changed. Labels have
// been rendered again at the new density by then; WKEGLView::pixelsPerPoint
// gives it.
constexpr const char kScreenScaleChangedNotification[] = "WKScreenScaleChanged";

// The engine's view on this platform: one process-wide object that hands
// presentation, keyboard and teardown requests to the shared platform view
// (EAGLView). With no platform view those requests do nothing.
//
// It is made on first use with frame size and design resolution size both
// the platform view's size in pixels. When a newer platform view has replaced
// the one it was made for, the next sharedOpenGLView takes the new view's
// size the same way (policy unknown, scales 1). It is destroyed at process
// exit, or earlier by whoever deletes it (the director deletes a view it is
// replacing); the next sharedOpenGLView then makes a new one.
class WKEGLView : public WKEGLViewProtocol {
public:
    static WKEGLView* sharedOpenGLView();
    ~WKEGLView() override;

    // Ends the frame driver, then takes the platform view off the screen.
    void end() override;
    // Whether a platform view exists.
    bool isOpenGLReady() override;
    void swapBuffers() override;
    // From the host: headless, the frame read back on this ask; in a window,
    // the copy kept when frames are kept (WKLaunchOptions::keepLastFrame).
    bool readShownFrame(std::vector<unsigned char>* rgba, int* width, int* height) override;
    // Shows (true) or hides the keyboard.
    void setIMEKeyboardState(bool bOpen) override;
    // The platform view, when there is one.
    WKTextEntryHost* getTextEntryHost() override;

    // Full screen at the desktop's size (no change of display mode), or
    // back to the window's size from before; false where the platform view
    // cannot (none, or a host without it). Asked before the window exists,
    // it is refused with a line pointing to the launch option
    // (WKLaunchOptions::fullscreen, --fullscreen). The new size applies before the
    // next frame: the design resolution is fitted into it by its policy and
    // the application hears it (applicationScreenSizeChanged).
    bool setFullscreen(bool fullscreen);
    bool isFullscreen() const;
    // See WKEGLViewProtocol: in a page the browser's full screen and
    // orientation lock, on the desktop setFullscreen(true).
    bool requestFullscreenFromInput(FullscreenOrientation orientation) override;

    // The window's title, icon and vertical sync while the program runs;
    // each false where there is no window yet (the launch options choose
    // them: WKLaunchOptions::title, icon, vsync) or the system cannot. An
    // icon is scaled down to WKWindowIcon::kShownSide a side; a file is read
    // as --icon's is (a PNG), and one that cannot be is said in a line
    // naming it and why, the icon unchanged.
    bool setTitle(const char* title);
    bool setIcon(const char* file);
    bool setIcon(const unsigned char* rgba, int width, int height);
    bool setVsync(bool vsync);

    // Points and pixels: a window is sized in points, its drawable in
    // pixels (the frame size, what design resolutions, touches, screenshots
    // and render textures use), and pixelsPerPoint() is the scale between
    // (2 on a display of twice the density, 1 offscreen or with no view).
    // Asked of the window each time: it follows the window to another
    // display.
    float pixelsPerPoint() const override;
    WKSize getWindowSizeInPoints() const;

    // The frame's size is the window's: with no window yet (before the
    // launcher opens it) a size set here would be replaced by the window's,
    // a design resolution fitted into no frame would be lost the same way,
    // and the frame reads 0 x 0. Each is named in one line, once in the
    // process (the launch options choose the size: WKLaunchOptions::width
    // and height, --size; a design resolution is set from the
    // application's applicationDidFinishLaunching on).
    const WKSize& getFrameSize() const override;
    void setFrameSize(float width, float height) override;
    void setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy) override;

    // Both scales = factor, then the platform view lays itself out. Only
    // before a design resolution is set (false, logged in every build,
    // otherwise).
    bool setContentScaleFactor(float contentScaleFactor);

protected:
    WKEGLView();

private:
    // Frame and design size from the platform view, fresh scales and policy.
    void followPlatformView();

    unsigned int m_uPlatformSerial;
};

}  // namespace wick
