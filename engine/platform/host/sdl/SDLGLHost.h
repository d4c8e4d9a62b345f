#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/host/events/HostEvents.h"
#include "engine/platform/host/events/HostGamepadControl.h"
#include "engine/platform/host/sdl/SDLTouchIdMap.h"

struct SDL_Window;
union SDL_Event;

namespace wick {

// A real window from SDL2 with an OpenGL ES 2.0 context, and the
// window's event queue turned into host events:
// - the left mouse button and touch-screen fingers become touches (SDL's
//   synthetic copies between the two are switched off and ignored), with
//   small ids from a table;
// - typed text, Backspace, and Return or keypad Enter (as the text "\n")
//   reach the listener while text input is on;
// - every key the engine names, pressed and released, is reported by its
//   position (an engine key code) with SDL's repeat flag, with text input on
//   or off;
// - game controllers (SDL's game-controller mapping, so every known pad
//   shows the standard layout) become pads 0, 1, ... by a table like the
//   touches': one present at start or plugged in later is opened and
//   reported connected, one pulled out is closed and reported disconnected;
//   their names, ids, motors and added mappings are SDL's;
// - minimise/restore become background/foreground, losing and regaining
//   focus resign/become active; resigning cancels the live touches so none is
//   left held.
// Frames are not tied to the monitor unless asked (setVsync): the swap does
// not wait for vertical sync, the frame driver paces itself.
//
// The window's size: a resize, by the user or the program, and full screen
// on and off reach the listener as a resize with the drawable's size in
// pixels once SDL reports them. Full screen takes the desktop's size
// without changing the display's mode.
//
// The context is the cheapest the display offers: on X11 through GLX when
// the server has GLX_EXT_create_context_es2_profile, else through EGL (also
// on Wayland); which one is logged. A display that gives neither makes no
// host. The window's own framebuffer (0) has the depth and stencil asked
// for at creation (none unless asked), so a view can draw straight into it.
class SDLGLHost : public GLHost, public HostEventSource, public HostGamepadControl {
public:
    // NULL when there is no display or no GLES2 context (the reason is logged).
    static std::unique_ptr<SDLGLHost> create(const char* title, int width, int height, bool resizable = false,
                                             int depthBits = 0, int stencilBits = 0);
    ~SDLGLHost() override;

    bool makeCurrent() override;
    // Swaps the window's framebuffer (drawn into by the view); asks GL
    // nothing, so a steady frame pays for no query.
    bool present() override;
    // For whoever draws offscreen: the colour of the bound framebuffer drawn
    // into the window's back buffer, leaving the engine's GL state as it was
    // and the offscreen framebuffer bound again; true when framebuffer 0 is
    // bound, as there is nothing to do.
    bool drawBoundFramebufferIntoWindow();
    bool drawsToScreen() const override { return true; }
    // Whether the context came through EGL (else GLX).
    bool usesEGL() const { return m_usesEGL; }
    // Whether the context is desktop GL (asked for by WICK_GL_CONTEXT=desktop,
    // or taken where no GL ES context is offered) rather than GL ES 2.0.
    bool usesDesktopGL() const { return m_desktopGL; }
    // The drawable's size in pixels.
    int width() const override;
    int height() const override;
    unsigned int defaultFramebuffer() const override { return 0; }

    void pumpEvents(HostEventListener* listener) override;
    void setTextInputActive(bool active) override;
    bool isTextInputActive() const override { return m_textInput; }
    // The system's pointer over every window of the process (SDL has one).
    void setCursorVisible(bool visible) override;
    void setCursorShape(int shape) override;
    // SDL's relative mouse mode and the window's grab; the image cursor is
    // SDL's colour cursor, made for the window and freed when replaced.
    bool setRelativeMouse(bool relative) override;
    bool setMouseGrabbed(bool grabbed) override;
    bool setCursorImage(const unsigned char* rgba, int width, int height, int hotX, int hotY) override;
    bool relativeMouse() const;
    bool mouseGrabbed() const;
    bool hasCursorImage() const { return m_imageCursor != nullptr; }
    // The window's title, as SDL holds it.
    bool setTitle(const char* title) override;
    std::string title() const;
    std::string keyPrintedName(int keyCode) const override;
    // The same with no window: SDL's video is started for the question (and
    // stopped again when it was not running), so the answer needs a display;
    // empty without one.
    static std::string keyPrintedNameWithoutWindow(int keyCode);

    // The window's size in pixels (points times the content scale); full
    // screen at the desktop's size; each true once SDL has it asked of the
    // window manager.
    bool resizeSurface(int width, int height) override;
    bool setFullscreen(bool fullscreen) override;
    bool isFullscreen() const override;
    // Whether the swap waits for the display's vertical blank; false where
    // the driver cannot (the swap then does not wait).
    bool setVsync(bool vsync) override;
    // The refresh rate of the display the window is on, in frames a
    // second; 0 when the display does not say.
    double displayRefreshRate() const;
    // The window's icon from RGBA pixels (straight alpha, top row first),
    // handed to the window system as given.
    bool setIcon(const uint8_t* rgba, int width, int height) override;

    // Pads, through SDL's game controllers.
    std::string gamepadName(int pad) const override;
    std::string gamepadGUID(int pad) const override;
    bool addGamepadMapping(const std::string& line, std::string* problem) override;
    bool rumbleGamepad(int pad, float low, float high, float seconds) override;

    // Drawable pixels per window point (1 without high-DPI scaling).
    float contentScale() const override;
    uint32_t windowID() const;
    SDL_Window* window() const { return m_window; }

    // A window's frame is gone once swapped, and reading it back waits for
    // the whole frame to be drawn (most of a frame's time on a software
    // rasteriser or in a page), so a present copies the bound framebuffer's
    // frame at the window's size (RGBA, bottom row first) only when it is
    // wanted: every frame with keeping on, the one after keepNextFrame, or
    // one the wanted check, asked just before the swap, answers true for.
    void setKeepsFrames(bool keep) { m_keepFrames = keep; }
    void keepNextFrame() { m_keepNext = true; }
    void setFrameWanted(std::function<bool()> wanted) { m_frameWanted = std::move(wanted); }
    // The copy of the frame last presented; empty when that frame was not
    // read back (an older copy is never passed off as it).
    const std::vector<uint8_t>& lastFrame() const;
    int lastFrameWidth() const { return m_lastFrameRead ? m_lastFrameWidth : 0; }
    int lastFrameHeight() const { return m_lastFrameRead ? m_lastFrameHeight : 0; }
    bool saveLastFrame(const std::string& path) const;
    // How many presented frames were read back.
    unsigned int readBackCount() const { return m_readBackCount; }
    // The copy; false when the frame last presented was not read back.
    bool shownFrame(std::vector<uint8_t>* rgba, int* width, int* height) override;

private:
    SDLGLHost();
    bool init(const char* title, int width, int height, bool resizable, int depthBits, int stencilBits);
    void handleEvent(const SDL_Event& event, HostEventListener* listener);
    void touchEvent(HostTouchPhase phase, int id, float x, float y, HostEventListener* listener);
    void cancelLiveTouches(HostEventListener* listener);
    void resignActive(HostEventListener* listener);
    void gamepadEvent(const SDL_Event& event, HostEventListener* listener);
    // The mouse beyond the left button's touches.
    void mouseEvent(const SDL_Event& event, float scale, HostEventListener* listener);
    // Tells the listener of the modifiers held (SDL's state), when they
    // changed since last told.
    void reportModifiers(int sdlMod, HostEventListener* listener);
    void boundFramebufferSize(int* width, int* height) const;
    bool drawIntoWindow(unsigned int framebuffer, int width, int height);

    SDL_Window* m_window;
    void* m_context;
    bool m_usesEGL;
    bool m_desktopGL;
    void* (*m_glxGetCurrentContext)();
    bool m_textInput;
    bool m_active;
    bool m_background;
    SDLTouchIdMap m_touchIds;
    float m_lastX[SDLTouchIdMap::kCapacity];
    float m_lastY[SDLTouchIdMap::kCapacity];
    // Open controllers by pad number; the table maps SDL's instance ids.
    SDLTouchIdMap m_padIds;
    void* m_pads[SDLTouchIdMap::kCapacity];

    // Objects of the window resolve, made on first use.
    unsigned int m_resolveProgram;
    unsigned int m_resolveTexture;
    unsigned int m_resolveBuffer;
    unsigned int m_resolveVertexArray;
    int m_resolveTextureWidth;
    int m_resolveTextureHeight;

    bool m_keepFrames;
    bool m_keepNext = false;
    std::function<bool()> m_frameWanted;
    // Whether the frame last presented was read into m_lastFrame.
    bool m_lastFrameRead = false;
    unsigned int m_readBackCount = 0;
    int m_modifiers = 0;
    // The system cursors made so far, by WKSystemCursor value.
    static const int kCursorShapes = 16;
    void* m_cursors[kCursorShapes] = {};
    void* m_imageCursor = nullptr;
    // The pointer's last place outside relative mode (pixels): held, the
    // mouse reports it while its motion comes as distances, as SDL moves
    // its own idea of the place with every distance.
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    std::vector<uint8_t> m_lastFrame;
    int m_lastFrameWidth;
    int m_lastFrameHeight;
};

}  // namespace wick
