#include "engine/input/WKMouse.h"

#include <vector>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKImage.h"
#include "engine/platform/WKInputHost.h"
#include "engine/render/wkGLStateCache.h"
#include "engine/textures/WKTexture2D.h"

namespace wick {

namespace {

bool s_cursorVisible = true;
WKSystemCursor s_cursor = kWKSystemCursorArrow;
bool s_relative = false;
bool s_grabbed = false;
// The cursor image in use (empty for a system shape), kept for later views.
std::vector<unsigned char> s_cursorPixels;
int s_cursorWidth = 0;
int s_cursorHeight = 0;
int s_hotX = 0;
int s_hotY = 0;

WKMouseDispatcher* dispatcher() {
    WKDirector* director = WKDirector::sharedDirector();
    return director ? director->getMouseDispatcher() : nullptr;
}

}  // namespace

WKPoint WKMouse::position() {
    WKMouseDispatcher* d = dispatcher();
    return d ? d->position() : WKPoint();
}

bool WKMouse::isDown(WKMouseButton button) {
    WKMouseDispatcher* d = dispatcher();
    return d && d->isButtonDown(button);
}

bool WKMouse::wasPressed(WKMouseButton button) {
    WKMouseDispatcher* d = dispatcher();
    return d && d->wasPressed(button);
}

bool WKMouse::wasReleased(WKMouseButton button) {
    WKMouseDispatcher* d = dispatcher();
    return d && d->wasReleased(button);
}

WKPoint WKMouse::wheelThisFrame() {
    WKMouseDispatcher* d = dispatcher();
    return d ? d->wheelThisFrame() : WKPoint();
}

void WKMouse::setCursorVisible(bool visible) {
    s_cursorVisible = visible;
    if (WKInputHost* host = WKInputHost::shared()) {
        host->setCursorVisible(visible);
    }
}

bool WKMouse::isCursorVisible() { return s_cursorVisible; }

void WKMouse::setCursor(WKSystemCursor cursor) {
    if (cursor < 0 || cursor >= kWKSystemCursorCount) {
        return;
    }
    s_cursor = cursor;
    s_cursorPixels.clear();
    if (WKInputHost* host = WKInputHost::shared()) {
        host->setSystemCursor(cursor);
    }
}

WKSystemCursor WKMouse::cursor() { return s_cursor; }

// ---- the mouse held and drawn ----------------------------------------------

namespace {

// Asks the host, when there is one: false (and the state unchanged) when it
// cannot; with none the state waits for the first view.
bool hold(bool* state, bool value, bool (WKInputHost::*apply)(bool), const char* what) {
    WKInputHost* host = WKInputHost::shared();
    if (host && !(host->*apply)(value)) {
        WKLog("WKMouse::%s(%s): refused by the system; the mouse is as it was", what, value ? "true" : "false");
        return false;
    }
    *state = value;
    return true;
}

// Premultiplied RGBA to straight, as the system's cursors take it.
void straightenAlpha(std::vector<unsigned char>* rgba) {
    for (size_t i = 0; i + 3 < rgba->size(); i += 4) {
        const unsigned int alpha = (*rgba)[i + 3];
        for (size_t c = 0; c < 3 && alpha != 0 && alpha != 255; ++c) {
            const unsigned int straight = ((*rgba)[i + c] * 255u + alpha / 2) / alpha;
            (*rgba)[i + c] = static_cast<unsigned char>(straight > 255u ? 255u : straight);
        }
    }
}

// A texture's pixels as RGBA, top row first, straight alpha; false when GL
// cannot read it.
bool readTexture(WKTexture2D* texture, int width, int height, std::vector<unsigned char>* rgba) {
    GLint oldFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    wkGLBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        GLint oldAlignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &oldAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        rgba->assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        // The texture's first row is the image's top, and GL reads it first.
        wkGLReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
        glPixelStorei(GL_PACK_ALIGNMENT, oldAlignment);
    }
    wkGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFramebuffer));
    glDeleteFramebuffers(1, &framebuffer);
    if (complete && texture->hasPremultipliedAlpha()) {
        straightenAlpha(rgba);
    }
    return complete;
}

// Takes the pixels as the cursor, when they fit; what names the source.
bool useCursorPixels(std::vector<unsigned char>* rgba, int width, int height, const WKPoint& hotspot,
                     const std::string& what) {
    const int hotX = static_cast<int>(hotspot.x);
    const int hotY = static_cast<int>(hotspot.y);
    if (!(hotspot.x >= 0.0f && hotspot.y >= 0.0f) || hotX >= width || hotY >= height) {
        WKLog("WKMouse::setCursorImage: the hotspot (%g, %g) is outside the %d x %d image of %s", hotspot.x,
              hotspot.y, width, height, what.c_str());
        return false;
    }
    WKInputHost* host = WKInputHost::shared();
    if (host && !host->setCursorImage(rgba->data(), width, height, hotX, hotY)) {
        WKLog("WKMouse::setCursorImage: the system made no cursor of %s", what.c_str());
        return false;
    }
    s_cursorPixels.swap(*rgba);
    s_cursorWidth = width;
    s_cursorHeight = height;
    s_hotX = hotX;
    s_hotY = hotY;
    return true;
}

bool fitsCursor(int width, int height, const std::string& what) {
    if (width > WKMouse::kLargestCursorSide || height > WKMouse::kLargestCursorSide) {
        WKLog("WKMouse::setCursorImage: %s is %d x %d, larger than a cursor may be (%d a side)", what.c_str(),
              width, height, WKMouse::kLargestCursorSide);
        return false;
    }
    return true;
}

}  // namespace

bool WKMouse::setRelativeMode(bool relative) {
    return hold(&s_relative, relative, &WKInputHost::setRelativeMouse, "setRelativeMode");
}

bool WKMouse::isRelativeMode() { return s_relative; }

bool WKMouse::setGrabbed(bool grabbed) { return hold(&s_grabbed, grabbed, &WKInputHost::setMouseGrabbed, "setGrabbed"); }

bool WKMouse::isGrabbed() { return s_grabbed; }

WKPoint WKMouse::delta() {
    WKMouseDispatcher* d = dispatcher();
    return d ? d->deltaThisFrame() : WKPoint();
}

bool WKMouse::setCursorImage(WKTexture2D* texture, const WKPoint& hotspot) {
    if (!texture) {
        WKLog("WKMouse::setCursorImage: no texture; the pointer is as it was");
        return false;
    }
    const WKSize size = texture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    const std::string what = "the texture";
    if (width <= 0 || height <= 0 || !fitsCursor(width, height, what)) {
        return false;
    }
    std::vector<unsigned char> rgba;
    if (!readTexture(texture, width, height, &rgba)) {
        WKLog("WKMouse::setCursorImage: the texture's pixels cannot be read; the pointer is as it was");
        return false;
    }
    return useCursorPixels(&rgba, width, height, hotspot, what);
}

bool WKMouse::setCursorImage(const char* file, const WKPoint& hotspot) {
    const std::string what = HostQuote::quoted(file ? file : "");
    WKImage* image = new WKImage();
    if (!file || !image->initWithImageFile(file, WKImage::kFmtUnknown)) {
        WKLog("WKMouse::setCursorImage: %s is not an image that can be read; the pointer is as it was", what.c_str());
        image->release();
        return false;
    }
    const int width = image->getWidth();
    const int height = image->getHeight();
    bool done = false;
    if (fitsCursor(width, height, what)) {
        std::vector<unsigned char> rgba(image->getData(), image->getData() + image->getDataLen());
        if (image->isPremultipliedAlpha()) {
            straightenAlpha(&rgba);
        }
        done = useCursorPixels(&rgba, width, height, hotspot, what);
    }
    image->release();
    return done;
}

bool WKMouse::hasCursorImage() { return !s_cursorPixels.empty(); }

void WKMouse::holdOn(WKInputHost* host) {
    if (!host) {
        return;
    }
    if (s_relative) host->setRelativeMouse(true);
    if (s_grabbed) host->setMouseGrabbed(true);
    if (!s_cursorPixels.empty()) {
        host->setCursorImage(s_cursorPixels.data(), s_cursorWidth, s_cursorHeight, s_hotX, s_hotY);
    }
}

}  // namespace wick
