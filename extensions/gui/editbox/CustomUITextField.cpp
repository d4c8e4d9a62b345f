#include "extensions/gui/editbox/CustomUITextField.h"

#include <cstring>

#include "engine/director/WKDirector.h"
#include "engine/input/WKIMEDispatcher.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKTextShaper.h"
#include "engine/platform/WKTextEntryHost.h"
#include "extensions/gui/editbox/CustomUITextFieldDelegate.h"

namespace wick {
namespace extension {

namespace {

// How far the text stands in from the field's edges, in design points.
const float kTextInset = 5.0f;

inline bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

WKEGLViewProtocol* directorView() { return WKDirector::sharedDirector()->getOpenGLView(); }

WKTextEntryHost* currentHost() {
    WKEGLViewProtocol* view = directorView();
    return view ? view->getTextEntryHost() : nullptr;
}

void setKeyboardOpen(bool open) {
    if (WKEGLViewProtocol* view = directorView()) {
        view->setIMEKeyboardState(open);
    }
}

// Keeps an object alive across calls out to code that may release it.
class RetainScope {
public:
    explicit RetainScope(WKObject* object) : m_object(object) { m_object->retain(); }
    ~RetainScope() { m_object->release(); }

private:
    RetainScope(const RetainScope&) = delete;
    RetainScope& operator=(const RetainScope&) = delete;
    WKObject* m_object;
};

}  // namespace

CustomUITextField::CustomUITextField(const WKRect& frame)
    : m_frame(frame),
      m_textColor(wkBLACK),
      m_fontSize(17.0f),
      m_hidden(false),
      m_pDelegate(nullptr),
      m_bFirstResponder(false),
      m_bResigning(false),
      m_pHost(nullptr) {}

CustomUITextField::~CustomUITextField() {
    if (m_pHost) {
        m_pHost->removeTextEntry(this);
    }
    // Leaving while attached would keep the keyboard up with nothing to type into.
    WKIMEDispatcher* dispatcher = WKIMEDispatcher::sharedDispatcher();
    if (dispatcher->getAttachedDelegate() == static_cast<WKIMEDelegate*>(this)) {
        dispatcher->removeDelegate(this);
        setKeyboardOpen(false);
    }
}

CustomUITextField* CustomUITextField::create(const WKRect& frame) {
    CustomUITextField* field = new CustomUITextField(frame);
    field->autorelease();
    return field;
}

void CustomUITextField::addTarget(WKObject* target, SEL_ControlEvent action, unsigned int controlEvents) {
    if (target && action) {
        m_targets.push_back(Target{target, action, controlEvents});
    }
}

void CustomUITextField::removeAllTargets() { m_targets.clear(); }

// ---- geometry ----

WKRect CustomUITextField::textRectForBounds(const WKRect& bounds) const {
    WKEGLViewProtocol* view = directorView();
    WKTextEntryHost* host = currentHost();
    const float scaleX = view ? view->getScaleX() : 1.0f;
    const float contentScale = host ? host->getContentScaleFactor() : 1.0f;
    float inset = kTextInset * scaleX;
    if (contentScale > 0.0f) {
        inset /= contentScale;
    }
    return WKRect(bounds.origin.x + inset, bounds.origin.y + inset, bounds.size.width - 2.0f * inset,
                  bounds.size.height - 2.0f * inset);
}

WKRect CustomUITextField::editingRectForBounds(const WKRect& bounds) const { return textRectForBounds(bounds); }

// ---- the view ----

void CustomUITextField::addToHost() {
    WKTextEntryHost* host = currentHost();
    if (host == nullptr || host == m_pHost) {
        return;
    }
    if (m_pHost) {
        m_pHost->removeTextEntry(this);
    }
    host->addTextEntry(this);
    m_pHost = host;
}

void CustomUITextField::removeFromSuperview() {
    if (m_pHost) {
        m_pHost->removeTextEntry(this);
    }
    m_pHost = nullptr;
}

void CustomUITextField::didRemoveFromHost() { m_pHost = nullptr; }

// ---- the keyboard ----

bool CustomUITextField::becomeFirstResponder() {
    if (m_bFirstResponder) {
        return true;
    }
    RetainScope alive(this);
    WKIMEDispatcher* dispatcher = WKIMEDispatcher::sharedDispatcher();
    if (!dispatcher->attachDelegateWithIME(this)) {
        return false;
    }
    m_bFirstResponder = true;
    if (m_pDelegate && !m_pDelegate->textFieldShouldBeginEditing(this)) {
        m_bFirstResponder = false;
        dispatcher->detachDelegateWithIME(this);
        return false;
    }
    // The delegate may have ended the editing it was asked to begin.
    if (m_bFirstResponder) {
        setKeyboardOpen(true);
    }
    return m_bFirstResponder;
}

bool CustomUITextField::resignFirstResponder() {
    // A delegate that resigns the field while asked whether it may has its answer.
    if (!m_bFirstResponder || m_bResigning) {
        return true;
    }
    RetainScope alive(this);
    m_bResigning = true;
    const bool mayEnd = m_pDelegate == nullptr || m_pDelegate->textFieldShouldEndEditing(this);
    m_bResigning = false;
    if (!mayEnd) {
        return false;
    }
    m_bFirstResponder = false;
    WKIMEDispatcher* dispatcher = WKIMEDispatcher::sharedDispatcher();
    // Only the holder closes the keyboard: another delegate may have it now.
    if (dispatcher->getAttachedDelegate() == static_cast<WKIMEDelegate*>(this)) {
        dispatcher->detachDelegateWithIME(this);
        setKeyboardOpen(false);
    }
    return true;
}

void CustomUITextField::didDetachWithIME() {
    if (!m_bFirstResponder) {
        return;
    }
    // Another delegate took the keyboard: editing ends here, and the
    // keyboard stays up for the new holder.
    RetainScope alive(this);
    m_bFirstResponder = false;
    if (m_pDelegate) {
        m_pDelegate->textFieldShouldEndEditing(this);
    }
}

// ---- editing ----

int CustomUITextField::utf16Length(const std::string& text) {
    int units = 0;
    for (unsigned char c : text) {
        if (isContinuationByte(c)) {
            continue;
        }
        // A four-byte sequence lies beyond the basic plane: a surrogate pair.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

bool CustomUITextField::shouldChange(int location, int length, const std::string& replacement) {
    return m_pDelegate == nullptr ||
           m_pDelegate->textFieldShouldChangeCharactersInRange(this, location, length, replacement);
}

void CustomUITextField::sendEditingChanged() {
    const std::vector<Target> targets = m_targets;
    for (const Target& t : targets) {
        if (t.events & kUIControlEventEditingChanged) {
            (t.target->*t.action)();
        }
    }
}

void CustomUITextField::insertText(const char* text, int len) {
    if (text == nullptr || len < 1) {
        return;
    }
    RetainScope alive(this);
    // Never read past the caller's terminator, whatever length it claims.
    std::string piece(text, strnlen(text, static_cast<size_t>(len)));
    const size_t lineFeed = piece.find('\n');
    const bool isReturn = lineFeed != std::string::npos;
    if (isReturn) {
        piece.erase(lineFeed);
    }
    if (!piece.empty() && shouldChange(utf16Length(m_text), 0, piece)) {
        m_text += piece;
        sendEditingChanged();
    }
    if (isReturn && m_pDelegate) {
        m_pDelegate->textFieldShouldReturn(this);
    }
}

void CustomUITextField::deleteBackward() {
    if (m_text.empty()) {
        return;
    }
    RetainScope alive(this);
    // One character as a reader sees it: a letter with its marks, a
    // Devanagari syllable's signs, an emoji sequence.
    const size_t start = WKTextShaper::lastGraphemeStart(m_text);
    const int removed = utf16Length(m_text.substr(start));
    if (!shouldChange(utf16Length(m_text) - removed, removed, std::string())) {
        return;
    }
    m_text.erase(start);
    sendEditingChanged();
}

}  // namespace extension
}  // namespace wick
