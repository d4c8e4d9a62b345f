/*
 * Stands between the host (a GL surface and its event source) and the engine's dispatchers.
 * handle() takes a host event, checks it against the view's state and passes it on as touches,
 * keys, pointer, pads or text. Whether a field is first responder and whether the scene wants text
 * decide where typed text goes, and a shown keyboard keeps new touches and key presses from the
 * scene. Size changes mark the layout as due; layoutIfNeeded() then applies them, tells the engine
 * and the application, and draws. create() makes the renderer the drawing methods rely on, so it
 * comes first.
 */
#include "engine/platform/linux/EAGLView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/base/WKLog.h"
#include "engine/director/WKDirector.h"
#include "engine/input/WKGamepadDispatcher.h"
#include "engine/input/WKIMEDispatcher.h"
#include "engine/input/WKKeyboardDispatcher.h"
#include "engine/input/WKKeypadDispatcher.h"
#include "engine/input/WKMouse.h"
#include "engine/input/WKMouseDispatcher.h"
#include "engine/input/WKTextInputDispatcher.h"
#include "engine/platform/WKGL.h"
#include "engine/platform/WKTextEntry.h"
#include "engine/platform/host/gl/GLHost.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"
#include "engine/platform/linux/WKApplication.h"
#include "engine/platform/linux/WKEGLView.h"
#include "engine/platform/linux/WKES2Renderer.h"
#include "engine/support/wkUTF8.h"

namespace wick {

EAGLView* EAGLView::s_sharedView = nullptr;

namespace {

// The constructor takes one serial per view, so the first view gets 1 and leaves 2 here. anyMade()
// reads that: above 1 means a view was constructed at some time, even if it is gone or its surface
// failed.
unsigned int s_nextSerial = 1;

// Text that is not well-formed UTF-8 is never handed on.
bool isUTF8(const char* text, int length) {
    if (!text || length < 0) {
        return false;
    }
    const UTF8* p = reinterpret_cast<const UTF8*>(text);
    return isLegalUTF8String(&p, p + length);
}

// Checked before a host's int becomes an enum that cannot hold it.
bool isKeyCode(int code) { return code > kWKKeyUnknown && code < kWKKeyCount; }
// Takes 0, unlike isKeyCode(): a button the engine does not name arrives as -1, while for keys 0
// itself is the unknown code.
bool isGamepadButton(int button) { return button >= 0 && button < kWKGamepadButtonCount; }
bool isMouseButton(int button) { return button >= 0 && button < kWKMouseButtonCount; }

}  // namespace

std::unique_ptr<EAGLView> EAGLView::create(GLHost* host, HostEventSource* events, const char* pixelFormat,
                                           unsigned int depthFormat, bool preserveBackbuffer, bool multiSampling,
                                           unsigned int numberOfSamples) {
    std::unique_ptr<EAGLView> view(new EAGLView(host, events));
    view->m_pixelFormat = pixelFormat ? pixelFormat : kEAGLColorFormatRGB565;
    view->m_depthFormat = depthFormat;
    view->m_preserveBackbuffer = preserveBackbuffer;
    view->m_multiSampling = multiSampling;
    view->m_requestedSamples = numberOfSamples;
    // setupSurface() reads the fields filled in above, so they must be set by now. The view is
    // made shared after it succeeds; on failure the half-made view is destroyed and the previous
    // shared view stays in place.
    if (!view->setupSurface()) {
        return nullptr;
    }
    s_sharedView = view.get();
    WKInputHost::setShared(view.get());
    // The pointer keeps the look the program gave it over every view.
    view->setCursorVisible(WKMouse::isCursorVisible());
    view->setSystemCursor(WKMouse::cursor());
    WKMouse::holdOn(view.get());
    // The scene may have asked for text before this view existed. Without taking that over here,
    // the host's text input would stay off until the wish was next set.
    if (WKDirector* director = WKDirector::sharedDirector()) {
        view->m_textInputWanted = director->getTextInputDispatcher()->isTextInputWanted();
        view->updateTextInput();
    }
    return view;
}

EAGLView::EAGLView(GLHost* host, HostEventSource* events)
    : m_host(host),
      m_events(events),
      m_renderer(nullptr),
      m_depthFormat(0),
      m_preserveBackbuffer(false),
      m_requestedSamples(0),
      m_isUseUITextField(true),
      m_hasMarkedText(false),
      m_isKeyboardShown(false),
      m_isFirstResponder(false),
      m_multiSampling(false),
      m_needsLayout(false),
      m_inWindow(true),
      m_serial(s_nextSerial++),
      m_contentScaleFactor(1.0f),
      m_hasKeyboardShowInfo(false),
      m_keyboardShowInfo{WKRectZero, WKRectZero, 0.0f},
      m_keyboardMoveDistance(0.0f),
      m_keyboardMoveDuration(0.0f) {
    // The density the view starts at is no change.
    if (m_host && m_host->contentScale() > 0.0f) {
        m_pixelsPerPoint = m_host->contentScale();
    }
}

EAGLView::~EAGLView() {
    // A newer view may have taken over as the shared one; its pointer must survive the end of this
    // view.
    if (s_sharedView == this) {
        s_sharedView = nullptr;
    }
    if (WKInputHost::shared() == this) {
        WKInputHost::setShared(nullptr);
    }
    // The entries hold on to this view until told it is gone.
    std::vector<WKTextEntry*> entries;
    // Swapped into a local first: an entry that calls removeTextEntry() from its callback finds
    // the list empty, is not told twice, and cannot disturb the loop.
    entries.swap(m_textEntries);
    for (WKTextEntry* entry : entries) {
        entry->didRemoveFromHost();
    }
    delete m_renderer;
    m_renderer = nullptr;
}

EAGLView* EAGLView::sharedEGLView() {
    return s_sharedView;
}

bool EAGLView::anyMade() {
    return s_nextSerial > 1;
}

// Compares the text, not the pointer. create() turns a null format into RGB565 before it gets
// here, whereas a null passed straight in gives RGBA8, as does any other name.
unsigned int EAGLView::convertPixelFormat(const char* pixelFormat) {
    if (pixelFormat && std::strcmp(pixelFormat, kEAGLColorFormatRGB565) == 0) {
        return GL_RGB565;
    }
    return GL_RGBA8_OES;
}

bool EAGLView::setupSurface() {
    m_renderer = WKES2Renderer::create(m_host, m_depthFormat, convertPixelFormat(m_pixelFormat.c_str()),
                                       m_multiSampling, m_requestedSamples);
    if (!m_renderer) {
        WKGuard(false, "OpenGL ES 2.O is required.");
        return false;
    }
    // The drawable's storage exists from the start; on the system view the
    // first layout made it before anything was drawn.
    m_renderer->resizeFromHost();
    m_size = m_renderer->backingSize();
    // An error is reported but does not fail the setup: once the renderer exists, the view counts
    // as made.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        std::printf("OpenGL error 0x%04X in %s %d\n", error, "EAGLView::setupSurface", __LINE__);
    }
    return true;
}

// Asks the host for its present size. m_size is the renderer's backing size as of the last layout,
// so the two can differ between a resize and the layout that follows it.
int EAGLView::getWidth() const {
    return m_host ? m_host->width() : 0;
}

int EAGLView::getHeight() const {
    return m_host ? m_host->height() : 0;
}

bool EAGLView::makeContextCurrent() {
    if (!m_host || !m_host->makeCurrent()) {
        return false;
    }
    // Something else on the context (a render target, another view) may have
    // left its own framebuffer bound.
    m_renderer->bindForDrawing();
    return true;
}

void EAGLView::layoutSubviews() {
    // Cleared before the work, not after: a resize asked for by a callback or by the scene drawn
    // below then marks a new layout instead of being wiped out.
    m_needsLayout = false;
    if (m_resizePending) {
        m_resizePending = false;
        // Calls the host directly, since this view's own resizeSurface() would mark another
        // layout. A pending size equal to the present one is dropped, which spares the host a
        // needless resize.
        if (m_pendingWidth != m_host->width() || m_pendingHeight != m_host->height()) {
            m_host->resizeSurface(m_pendingWidth, m_pendingHeight);
        }
    }
    const WKSize oldSize = m_size;
    m_renderer->resizeFromHost();
    m_size = m_renderer->backingSize();
    WKDirector* director = WKDirector::sharedDirector();
    // A minimised window reports no size and keeps the old one.
    const bool resized = s_sharedView == this && !m_size.equals(oldSize) && m_size.width > 0 && m_size.height > 0;
    // The engine's view hears of the size before the application does, so the application's
    // callback runs with the view already updated.
    if (resized && director->getOpenGLView()) {
        WKEGLView::sharedOpenGLView()->frameSizeChanged(m_size.width, m_size.height);
    }
    if (resized) {
        if (WKApplication* application = WKApplication::sharedApplicationIfAny()) {
            application->applicationScreenSizeChanged(static_cast<int>(m_size.width), static_cast<int>(m_size.height));
        }
    }
    const float density = m_host ? m_host->contentScale() : 1.0f;
    // Announced once per change: going from 1.0 to 2.0 passes here, and the next layout at 2.0
    // does not. The new value is stored before the callbacks, so a layout started from one of them
    // does not announce it again.
    if (s_sharedView == this && density > 0.0f && density != m_pixelsPerPoint) {
        // Each label renders its text again at its next visit (it compares
        // the density it was rendered at).
        m_pixelsPerPoint = density;
        if (WKApplication* application = WKApplication::sharedApplicationIfAny()) {
            application->applicationScreenScaleChanged(density);
        }
        HostNotificationCenter::defaultCenter()->postNotification(kScreenScaleChangedNotification, this);
    }
    // Draws within the layout, so the surface shows the scene at its new size without waiting for
    // the next frame. Before the director has a view there is nothing to draw into.
    if (director->getOpenGLView()) {
        director->drawScene();
    }
}

void EAGLView::layoutIfNeeded() {
    // Several size changes between two calls end in a single layout, which takes the size as it is
    // then.
    if (m_needsLayout) {
        layoutSubviews();
    }
}

bool EAGLView::resizeSurface(int width, int height) {
    // When the host refuses, nothing has changed, so no layout is marked and the caller sees
    // false. The two fullscreen requests below keep the same rule.
    if (!m_host || !m_host->resizeSurface(width, height)) {
        return false;
    }
    setNeedsLayout();
    return true;
}

bool EAGLView::setFullscreen(bool fullscreen) {
    if (!m_host || !m_host->setFullscreen(fullscreen)) {
        return false;
    }
    setNeedsLayout();
    return true;
}

bool EAGLView::requestFullscreenFromInput(bool landscape) {
    if (!m_host || !m_host->requestFullscreenFromInput(landscape)) {
        return false;
    }
    setNeedsLayout();
    return true;
}

bool EAGLView::isFullscreen() const { return m_host && m_host->isFullscreen(); }

void EAGLView::surfaceResized(int width, int height) {
    // A host that does not draw to the screen has no window that resizes its surface, so the size
    // is kept for layoutSubviews() to apply. The last one wins: 800x600 and then 1024x768 before a
    // layout leaves just 1024x768.
    if (m_host && !m_host->drawsToScreen()) {
        m_resizePending = true;
        m_pendingWidth = width;
        m_pendingHeight = height;
    }
    setNeedsLayout();
}

void EAGLView::swapBuffers() {
    // Asking for multisampling is not enough; the renderer must also have it. The resolve comes
    // before the present, which takes the default framebuffer, and the drawing framebuffer is
    // bound again afterwards for what is drawn next.
    const bool resolve = m_multiSampling && m_renderer->isMultiSampling();
    if (resolve) {
        m_renderer->resolveMultisample();
    }
    m_host->presentFrom(m_renderer->defaultFrameBuffer());
    if (resolve) {
        m_renderer->bindForDrawing();
    }
}

void EAGLView::removeFromSuperview() {
    // The keyboard is put away first, while the view still counts as in the window. From then on
    // touches, presses and pointer moves are dropped, and forgetting the followed ids keeps an old
    // touch from passing the keyboard filter later.
    resignFirstResponder();
    m_inWindow = false;
    m_followed.clear();
}

// Keyboard --------------------------------------------------------------

bool EAGLView::canBecomeFirstResponder() {
    // Asking has a side effect: a composition in progress is discarded, whatever the answer.
    m_hasMarkedText = false;
    m_markedText.clear();
    return !m_isUseUITextField;
}

bool EAGLView::becomeFirstResponder() {
    // Must come before the question below, which answers with the negation of this flag.
    m_isUseUITextField = false;
    if (!canBecomeFirstResponder()) {
        return false;
    }
    // Already the first responder: true, without a second round of keyboard messages.
    if (m_isFirstResponder) {
        return true;
    }
    // Set before showKeyboard(), which compares this flag with its argument to notice a delegate
    // that reversed the change. For the same reason the flag is what is returned: a callback may
    // have resigned in the meantime.
    m_isFirstResponder = true;
    showKeyboard(true);
    return m_isFirstResponder;
}

bool EAGLView::resignFirstResponder() {
    // Set even when the view is not first responder, so canBecomeFirstResponder() says no until
    // becomeFirstResponder() clears it.
    m_isUseUITextField = true;
    if (!m_isFirstResponder) {
        return true;
    }
    m_isFirstResponder = false;
    showKeyboard(false);
    return true;
}

void EAGLView::showKeyboard(bool show) {
    if (m_events) {
        // Closing a field does not switch the host's text input off while the scene still wants
        // text.
        m_events->setTextInputActive(show || m_textInputWanted);
    }
    WKIMEDispatcher* dispatcher = WKIMEDispatcher::sharedDispatcher();
    // No keyboard is drawn on this host: it takes no room and does not move.
    WKIMEKeyboardNotificationInfo info = {WKRectZero, WKRectZero, 0.0f};
    // The will and did messages get separate copies, so whatever a delegate does to the first, the
    // second starts from the plain values.
    WKIMEKeyboardNotificationInfo willInfo = info;
    if (show) {
        // Kept for doAnimationWhenAnotherEditBeClicked(), which sends it again when the user moves
        // to another field.
        m_keyboardShowInfo = info;
        m_hasKeyboardShowInfo = true;
        dispatcher->dispatchKeyboardWillShow(willInfo);
    } else {
        dispatcher->dispatchKeyboardWillHide(willInfo);
    }
    // A delegate may have turned the keyboard around from its callback; the
    // nested call has then already finished the opposite change.
    if (m_isFirstResponder != show) {
        return;
    }
    WKIMEKeyboardNotificationInfo didInfo = info;
    if (show) {
        dispatcher->dispatchKeyboardDidShow(didInfo);
    } else {
        dispatcher->dispatchKeyboardDidHide(didInfo);
    }
    // Asked a second time because the did callbacks may reverse the change too. If a delegate
    // resigns during did-show, the nested call has set the shown flag to false, and this outer
    // call must not put it back to true. Until this point touches() and keyDown() still go by the
    // old flag.
    if (m_isFirstResponder == show) {
        m_isKeyboardShown = show;
        // The keys held go up now: while the field types, a held W is text,
        // not a key the scene behind it should still see down.
        if (show) {
            WKDirector::sharedDirector()->getKeyboardDispatcher()->releaseAllKeys();
        }
    }
}

void EAGLView::handleTouchesAfterKeyboardShow() {
    for (WKTextEntry* entry : m_textEntries) {
        if (entry->isFirstResponder()) {
            // Resigning may take the entry (and others) out of the list.
            entry->resignFirstResponder();
            return;
        }
    }
}

// Edit boxes ------------------------------------------------------------

void EAGLView::addTextEntry(WKTextEntry* entry) {
    // Null and repeated entries are ignored, so one removal is enough to take an entry out.
    if (entry && !containsTextEntry(entry)) {
        m_textEntries.push_back(entry);
    }
}

void EAGLView::removeTextEntry(WKTextEntry* entry) {
    const auto found = std::find(m_textEntries.begin(), m_textEntries.end(), entry);
    if (found == m_textEntries.end()) {
        return;
    }
    // Taken out before it is told, so a callback that asks for the removal again finds nothing and
    // ends there.
    m_textEntries.erase(found);
    entry->didRemoveFromHost();
}

bool EAGLView::containsTextEntry(const WKTextEntry* entry) const {
    return std::find(m_textEntries.begin(), m_textEntries.end(), entry) != m_textEntries.end();
}

void EAGLView::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
    // A negative distance counts as none. With a vertical scale of 2 and a content scale of 1, a
    // distance of 100 becomes 200, and frame() then reports y as -200; a content scale of 2 brings
    // it back to 100. A content scale of 0 skips the division.
    float d = (distance < 0.0f ? 0.0f : distance) * WKEGLView::sharedOpenGLView()->getScaleY();
    if (m_contentScaleFactor != 0.0f) {
        d /= m_contentScaleFactor;
    }
    // No window animation here: the move is recorded and the frame follows at once.
    m_keyboardMoveDistance = d;
    m_keyboardMoveDuration = duration;
}

void EAGLView::doAnimationWhenAnotherEditBeClicked() {
    // Nothing to repeat before the keyboard was first shown. Hiding does not clear the flag, so
    // the last values remain available. Just the will-show message is sent, and the shown state
    // stays as it is.
    if (!m_hasKeyboardShowInfo) {
        return;
    }
    WKIMEKeyboardNotificationInfo info = m_keyboardShowInfo;
    WKIMEDispatcher::sharedDispatcher()->dispatchKeyboardWillShow(info);
}

WKRect EAGLView::frame() const {
    return WKRect(0.0f, -m_keyboardMoveDistance, m_size.width, m_size.height);
}

// Text ------------------------------------------------------------------

void EAGLView::insertText(const char* text, int length) {
    // Inserted text ends the composition, and it does so before the check: malformed text is
    // dropped, but the marked text is gone as well.
    m_hasMarkedText = false;
    m_markedText.clear();
    if (!isUTF8(text, length)) {
        return;
    }
    WKIMEDispatcher::sharedDispatcher()->dispatchInsertText(text, length);
}

void EAGLView::deleteBackward() {
    m_hasMarkedText = false;
    m_markedText.clear();
    WKIMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
}

void EAGLView::setMarkedText(const char* text, int length) {
    // Null or a negative length drops the composition. Other text is stored unchecked;
    // unmarkText() tests it for valid UTF-8 when it commits it.
    if (!text || length < 0) {
        m_hasMarkedText = false;
        m_markedText.clear();
        return;
    }
    m_hasMarkedText = true;
    m_markedText.assign(text, static_cast<size_t>(length));
}

void EAGLView::unmarkText() {
    if (!m_hasMarkedText) {
        return;
    }
    // Copied and cleared before the dispatch, so a delegate that starts a new composition from its
    // callback does not have it wiped out afterwards.
    const std::string text = m_markedText;
    m_hasMarkedText = false;
    m_markedText.clear();
    if (isUTF8(text.data(), static_cast<int>(text.size()))) {
        WKIMEDispatcher::sharedDispatcher()->dispatchInsertText(text.data(), static_cast<int>(text.size()));
    }
}

// Touches ---------------------------------------------------------------

bool EAGLView::isFollowed(int id) const {
    return std::find(m_followed.begin(), m_followed.end(), id) != m_followed.end();
}

void EAGLView::follow(int id) {
    // An id is listed once, however often it begins.
    if (!isFollowed(id)) {
        m_followed.push_back(id);
    }
}

void EAGLView::unfollow(int id) {
    m_followed.erase(std::remove(m_followed.begin(), m_followed.end(), id), m_followed.end());
}

void EAGLView::touches(HostTouchPhase phase, const std::vector<HostTouchPoint>& points) {
    if (!m_inWindow || points.empty()) {
        return;
    }
    // With the keyboard up, a new touch closes the field and goes no further: the scene does not
    // get it, and its id is not followed. If the field stays open, the filter below holds back the
    // touch's moves and end too.
    if (phase == kHostTouchBegan && m_isKeyboardShown) {
        handleTouchesAfterKeyboardShow();
        return;
    }
    // Gathers the points that may pass, up to the arrays' size; points beyond that are dropped.
    // With the keyboard shown and id 0 followed, a move of ids 0 and 1 leaves n at 1 and hands on
    // id 0 alone.
    int capturedIds[kMaxTouchesPerEvent];
    float capturedXs[kMaxTouchesPerEvent];
    float capturedYs[kMaxTouchesPerEvent];
    int n = 0;
    for (size_t i = 0; i < points.size() && n < kMaxTouchesPerEvent; ++i) {
        // With the keyboard shown only touches the engine already follows
        // get through: their moves and, above all, their end.
        if (m_isKeyboardShown && !isFollowed(points[i].id)) {
            continue;
        }
        capturedIds[n] = points[i].id;
        capturedXs[n] = points[i].x;
        capturedYs[n] = points[i].y;
        ++n;
    }
    if (n == 0) {
        return;
    }

    WKEGLView* view = WKEGLView::sharedOpenGLView();
    switch (phase) {
        case kHostTouchBegan:
            // Followed before the handler runs, because the handler may open a text field. The
            // keyboard is then shown, and the end of this very touch passes the filter just
            // because its id is listed.
            for (int i = 0; i < n; ++i) {
                follow(capturedIds[i]);
            }
            view->handleTouchesBegin(n, capturedIds, capturedXs, capturedYs);
            break;
        case kHostTouchMoved:
            view->handleTouchesMove(n, capturedIds, capturedXs, capturedYs);
            break;
        case kHostTouchEnded:
        case kHostTouchCancelled:
            // Taken off the list before the handler runs; the ids and positions it needs are
            // already in the arrays, and the same id may begin again for a new touch.
            for (int i = 0; i < n; ++i) {
                unfollow(capturedIds[i]);
            }
            if (phase == kHostTouchEnded) {
                view->handleTouchesEnd(n, capturedIds, capturedXs, capturedYs);
            } else {
                view->handleTouchesCancel(n, capturedIds, capturedXs, capturedYs);
            }
            break;
    }
}

// Events -----------------------------------------------------------------

void EAGLView::handle(const HostEvent& event) {
    WKDirector* director = WKDirector::sharedDirector();
    switch (event.type) {
        case HostEvent::kTouches:
            touches(event.phase, event.touches);
            break;
        case HostEvent::kInsertText:
            typedText(event.text);
            break;
        case HostEvent::kMarkedText:
            composedText(event.text);
            break;
        case HostEvent::kDeleteBackward:
            // Without a field, Backspace is a key like the others.
            if (m_isFirstResponder || !m_textInputWanted) {
                deleteBackward();
            }
            break;
        case HostEvent::kKeyDown:
            keyDown(event.code, event.repeat);
            break;
        case HostEvent::kKeyUp:
            // Not held back while a field has the keyboard: a key pressed
            // before it opened must still come up.
            if (m_inWindow && isKeyCode(event.code)) {
                director->getKeyboardDispatcher()->dispatchKeyReleased(static_cast<WKKeyCode>(event.code));
            }
            break;
        case HostEvent::kModifiers:
            // Followed out of the window as well, so the state is right when keyDown() reads Shift
            // from it.
            director->getKeyboardDispatcher()->setModifiers(event.code);
            break;
        // Plugging in and pulling out are followed even out of the window:
        // the pads' state must match the pads.
        case HostEvent::kGamepadConnected:
            director->getGamepadDispatcher()->dispatchConnected(event.pad);
            break;
        case HostEvent::kGamepadDisconnected:
            director->getGamepadDispatcher()->dispatchDisconnected(event.pad);
            break;
        case HostEvent::kGamepadButtonDown:
            if (m_inWindow && isGamepadButton(event.code)) {
                director->getGamepadDispatcher()->dispatchButtonPressed(event.pad,
                                                                        static_cast<WKGamepadButton>(event.code));
            }
            break;
        case HostEvent::kGamepadButtonUp:
            if (m_inWindow && isGamepadButton(event.code)) {
                director->getGamepadDispatcher()->dispatchButtonReleased(event.pad,
                                                                         static_cast<WKGamepadButton>(event.code));
            }
            break;
        case HostEvent::kGamepadAxis:
            if (m_inWindow && event.code >= 0 && event.code < kWKGamepadAxisCount) {
                director->getGamepadDispatcher()->dispatchAxisMoved(event.pad, static_cast<WKGamepadAxis>(event.code),
                                                                    event.value);
            }
            break;
        case HostEvent::kMouseMoved:
            if (m_inWindow) {
                WKMouseDispatcher* mouse = director->getMouseDispatcher();
                const WKPoint at = mousePoint(event.x, event.y);
                mouse->dispatchMoved(at);
                // The movement is the difference of two converted points, so any shift in the
                // conversion cancels and its scale remains. If it halved and then added 20, x 100
                // with dx 10 would give 75 - 70 = 5. An event without movement sends just the
                // position.
                if (event.dx != 0.0f || event.dy != 0.0f) {
                    mouse->dispatchMovedBy(mousePoint(event.x + event.dx, event.y + event.dy) - at);
                }
            }
            break;
        case HostEvent::kMouseButtonDown:
            if (m_inWindow && isMouseButton(event.code)) {
                director->getMouseDispatcher()->dispatchPressed(static_cast<WKMouseButton>(event.code),
                                                                mousePoint(event.x, event.y));
            }
            break;
        case HostEvent::kMouseButtonUp:
            // As keys: a button pressed before the view left must still come up.
            if (isMouseButton(event.code)) {
                director->getMouseDispatcher()->dispatchReleased(static_cast<WKMouseButton>(event.code),
                                                                 mousePoint(event.x, event.y));
            }
            break;
        case HostEvent::kMouseWheel:
            if (m_inWindow) {
                // Unlike the pointer's position, the wheel's x and y are amounts, so they go on
                // without mousePoint().
                director->getMouseDispatcher()->dispatchWheel(event.x, event.y);
            }
            break;
        case HostEvent::kWillResignActive:
        case HostEvent::kDidEnterBackground:
            // Once the window is inactive, the release of a held key or button may not arrive, and
            // the scene would see it down for good.
            releaseHeldInput();
            break;
        case HostEvent::kSurfaceResized:
            surfaceResized(event.width, event.height);
            break;
        // The frame driver and the application act on these.
        case HostEvent::kDidBecomeActive:
        case HostEvent::kWillEnterForeground:
        case HostEvent::kQuitRequested:
        case HostEvent::kTypeCount:
            break;
    }
}

void EAGLView::keyDown(int keyCode, bool repeat) {
    // While a text field has the keyboard, typing is text for it, and the
    // left and right arrows (held, too) move its caret, with Shift
    // stretching its selection.
    if (m_inWindow && m_isKeyboardShown && (keyCode == kWKKeyLeft || keyCode == kWKKeyRight)) {
        // Left is -1 and right is +1, and repeats take the same path, so holding the right arrow
        // for three events moves the caret by three. This branch must come before the next check,
        // which drops keys while the keyboard is shown.
        const int step = keyCode == kWKKeyLeft ? -1 : 1;
        WKIMEDispatcher* ime = WKIMEDispatcher::sharedDispatcher();
        if (WKDirector::sharedDirector()->getKeyboardDispatcher()->modifiers() & kWKModifierShift) {
            ime->dispatchExtendSelection(step);
        } else {
            ime->dispatchMoveCaret(step);
        }
        return;
    }
    // isKeyCode() also guards the cast below: an unknown key ends here and does not reach the
    // enum.
    if (!m_inWindow || m_isKeyboardShown || !isKeyCode(keyCode)) {
        return;
    }
    WKDirector* director = WKDirector::sharedDirector();
    const WKKeyCode code = static_cast<WKKeyCode>(keyCode);
    // Repeats go to the keyboard dispatcher alone, so holding Escape does not send the back
    // message again and again.
    if (repeat) {
        director->getKeyboardDispatcher()->dispatchKeyRepeated(code);
        return;
    }
    // The keypad's back and menu messages depend on this answer: when the dispatcher returns
    // false, the press ends here and no message follows.
    if (!director->getKeyboardDispatcher()->dispatchKeyPressed(code)) {
        return;
    }
    if (code == kWKKeyEscape) {
        director->getKeypadDispatcher()->dispatchKeypadMSGForKey(kTypeBackClicked, director->getKeyboardDispatcher());
    } else if (code == kWKKeyMenu || code == kWKKeyF10) {
        director->getKeypadDispatcher()->dispatchKeypadMSGForKey(kTypeMenuClicked, director->getKeyboardDispatcher());
    }
}

void EAGLView::releaseHeldInput() {
    WKDirector* director = WKDirector::sharedDirector();
    director->getKeyboardDispatcher()->releaseAllKeys();
    director->getMouseDispatcher()->releaseAllButtons();
    director->getGamepadDispatcher()->releaseAll();
}

// Mouse ------------------------------------------------------------------

WKPoint EAGLView::mousePoint(float x, float y) {
    // Two steps: the host's coordinates to the design's, then the director's conversion to GL.
    // Without an engine view the host's coordinates are taken as the design's.
    WKEGLView* view = WKEGLView::sharedOpenGLView();
    const WKPoint design = view ? view->convertToDesign(x, y) : WKPoint(x, y);
    return WKDirector::sharedDirector()->convertPointerToGL(design);
}

// Typed text ---------------------------------------------------------------

void EAGLView::typedText(const std::string& text) {
    const int length = static_cast<int>(text.size());
    // A field that is first responder gets the text first. Without one, the scene's text input
    // gets it if it is wanted, and otherwise it goes the field's way to the IME dispatcher. Out of
    // the window, text meant for the scene is dropped.
    if (m_isFirstResponder || !m_textInputWanted) {
        insertText(text.c_str(), length);
    } else if (m_inWindow) {
        WKDirector::sharedDirector()->getTextInputDispatcher()->dispatchText(text.c_str(), length);
    }
}

void EAGLView::composedText(const std::string& text) {
    const int length = static_cast<int>(text.size());
    // Follows the same choice as typedText(), so a composition and the text that ends it reach the
    // same receiver as long as neither flag changes in between.
    if (m_isFirstResponder || !m_textInputWanted) {
        setMarkedText(text.c_str(), length);
    } else if (m_inWindow) {
        WKDirector::sharedDirector()->getTextInputDispatcher()->dispatchComposition(text.c_str(), length);
    }
}

// Input host ---------------------------------------------------------------

void EAGLView::setCursorVisible(bool visible) {
    // A view may have no event source. The setters then do nothing, the requests below report
    // false, and a key's name is empty.
    if (m_events) {
        m_events->setCursorVisible(visible);
    }
}

void EAGLView::setSystemCursor(WKSystemCursor cursor) {
    if (m_events) {
        m_events->setCursorShape(cursor);
    }
}

bool EAGLView::setRelativeMouse(bool relative) { return m_events && m_events->setRelativeMouse(relative); }

bool EAGLView::setMouseGrabbed(bool grabbed) { return m_events && m_events->setMouseGrabbed(grabbed); }

bool EAGLView::setCursorImage(const unsigned char* rgba, int width, int height, int hotX, int hotY) {
    return m_events && m_events->setCursorImage(rgba, width, height, hotX, hotY);
}

std::string EAGLView::keyPrintedName(WKKeyCode code) const {
    return m_events ? m_events->keyPrintedName(code) : std::string();
}

void EAGLView::setTextInputWanted(bool wanted) {
    // Stored even without an event source, because the flag also steers typedText(),
    // composedText() and the Backspace case in handle().
    m_textInputWanted = wanted;
    updateTextInput();
}

void EAGLView::updateTextInput() {
    if (m_events) {
        // Either reason keeps the host's text input on, so a scene that stops wanting text does
        // not cut off an open field.
        m_events->setTextInputActive(m_isFirstResponder || m_textInputWanted);
    }
}

}  // namespace wick
