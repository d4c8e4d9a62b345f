/*
 * Answers mouse polling by forwarding to the director's mouse dispatcher, which is looked up again
 * on each call. With no director or dispatcher, buttons read as up and points as a default
 * WKPoint. The cursor's look takes another path: it is kept in this file's two variables and
 * passed to the input host when there is one.
 */
#include "engine/input/WKMouse.h"

#include "engine/director/WKDirector.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/platform/WKInputHost.h"

namespace wick {

namespace {

bool s_cursorVisible = true;
WKSystemCursor s_cursor = kWKSystemCursorArrow;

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
    // Stored before the host is looked up, so isCursorVisible reports the requested value even
    // with no host.
    s_cursorVisible = visible;
    if (WKInputHost* host = WKInputHost::shared()) {
        host->setCursorVisible(visible);
    }
}

bool WKMouse::isCursorVisible() { return s_cursorVisible; }

void WKMouse::setCursor(WKSystemCursor cursor) {
    // Checked before storing, so cursor() never returns a shape that was refused.
    if (cursor < 0 || cursor >= kWKSystemCursorCount) {
        return;
    }
    s_cursor = cursor;
    if (WKInputHost* host = WKInputHost::shared()) {
        host->setSystemCursor(cursor);
    }
}

WKSystemCursor WKMouse::cursor() { return s_cursor; }

}  // namespace wick
