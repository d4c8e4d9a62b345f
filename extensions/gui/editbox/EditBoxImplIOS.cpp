/*
 * Carries editing events between a hidden text field and an edit box's implementation. Opening the
 * keyboard puts the field into its host and makes it first responder; the field then asks this
 * object, as its delegate, before editing begins, before a text change and before editing ends.
 * Those callbacks update the edit state, tell the listener and then send the matching script
 * event. Closing the keyboard, the return key and the destructor all end an edit by resigning the
 * field, which leads to textFieldShouldEndEditing. The implementation pointer may be null, so the
 * callbacks test it before use.
 */
#include "extensions/gui/editbox/EditBoxImplIOS.h"

#include "engine/base/WKScriptEngineManager.h"
#include "engine/director/WKDirector.h"
#include "engine/platform/WKEGLViewProtocol.h"
#include "engine/platform/WKTextEntryHost.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "extensions/gui/editbox/CustomUITextField.h"
#include "extensions/gui/editbox/WKEditBox.h"
#include "extensions/gui/editbox/WKEditBoxImpl.h"
#include "extensions/gui/editbox/WKEditBoxListener.h"

namespace wick {
namespace extension {

namespace {

// Looked up at each use and not kept, so a replaced view is never used stale. Null without a view;
// callers test the result.
WKTextEntryHost* currentHost() {
    WKEGLViewProtocol* view = WKDirector::sharedDirector()->getOpenGLView();
    return view ? view->getTextEntryHost() : nullptr;
}

}  // namespace

EditBoxImplIOS::EditBoxImplIOS(const WKRect& frame, WKEditBoxImpl* editBox)
    : m_pTextField(nullptr), m_pEditBox(nullptr), m_bEditState(false) {
    // create returns an autoreleased field; the reference setTextField takes is what keeps it
    // alive.
    setTextField(CustomUITextField::create(frame));
    m_pTextField->setTextColor(wkWHITE);
    // A frame 30 points high gives a font size of 20.
    m_pTextField->setFontSize(frame.size.height * 2.0f / 3.0f);
    m_pTextField->setDelegate(this);
    m_pTextField->setHidden(true);
    m_pTextField->addTarget(this, static_cast<SEL_ControlEvent>(&EditBoxImplIOS::textChanged),
                            kUIControlEventEditingChanged);
    m_pEditBox = editBox;
}

EditBoxImplIOS::~EditBoxImplIOS() {
    // Resigning comes while this object is still the field's delegate, so an edit in progress
    // still gets its ended events; setTextField(nullptr) cuts that link.
    if (m_pTextField) {
        m_pTextField->resignFirstResponder();
        m_pTextField->removeFromSuperview();
    }
    setTextField(nullptr);
}

void EditBoxImplIOS::setTextField(CustomUITextField* textField) {
    // The same field must return here, since the code below would clear its delegate and targets.
    if (textField == m_pTextField) {
        return;
    }
    WK_SAFE_RETAIN(textField);
    if (m_pTextField) {
        // A field that lives on elsewhere must not call back into this bridge.
        if (m_pTextField->getDelegate() == this) {
            m_pTextField->setDelegate(nullptr);
            m_pTextField->removeAllTargets();
        }
        m_pTextField->release();
    }
    m_pTextField = textField;
}

void EditBoxImplIOS::setPosition(const WKPoint& pos) {
    WKRect frame = m_pTextField->getFrame();
    frame.origin = pos;
    m_pTextField->setFrame(frame);
}

void EditBoxImplIOS::setContentSize(const WKSize& size) {
    WKRect frame = m_pTextField->getFrame();
    frame.size = size;
    m_pTextField->setFrame(frame);
}

// ---- the keyboard ----

void EditBoxImplIOS::openKeyboard() {
    // The field enters the host before it asks for the keyboard; closeKeyboard undoes the two
    // steps in reverse.
    m_pTextField->addToHost();
    m_pTextField->becomeFirstResponder();
}

void EditBoxImplIOS::closeKeyboard() {
    m_pTextField->resignFirstResponder();
    m_pTextField->removeFromSuperview();
}

void EditBoxImplIOS::doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) {
    if (WKTextEntryHost* host = currentHost()) {
        host->doAnimationWhenKeyboardMoveWithDuration(duration, distance);
    }
}

void EditBoxImplIOS::animationSelector() {
    if (WKTextEntryHost* host = currentHost()) {
        host->doAnimationWhenAnotherEditBeClicked();
    }
}

// ---- the field's delegate ----

bool EditBoxImplIOS::textFieldShouldBeginEditing(CustomUITextField* textField) {
    m_bEditState = true;
    WKTextEntryHost* host = currentHost();
    if (host && host->isKeyboardShown()) {
        // On the next pass of the main loop, as a delayed call would run;
        // the bridge stays alive until then.
        retain();
        HostMainQueue::post([this]() {
            animationSelector();
            // Balances the retain made before posting, and comes last because it may destroy this
            // object.
            release();
        });
    }
    if (m_pEditBox && m_pEditBox->getDelegate()) {
        m_pEditBox->getDelegate()->onEditingBegan(m_pEditBox->getWKEditBox());
    }
    sendScriptEvent("began");
    return true;
}

// m_pEditBox is tested again at each step because a callback may have cleared it through
// setEditBox.
bool EditBoxImplIOS::textFieldShouldEndEditing(CustomUITextField* textField) {
    m_bEditState = false;
    if (m_pEditBox) {
        // Copied first: the text may live in the implementation's own storage.
        const char* current = m_pEditBox->getText();
        const std::string text = current ? current : "";
        m_pEditBox->setText(text.c_str());
    }
    if (m_pEditBox && m_pEditBox->getDelegate()) {
        // Kept in a local, so onReturn goes to the same listener even if onEditingEnded sets
        // another.
        WKEditBoxListener* listener = m_pEditBox->getDelegate();
        listener->onEditingEnded(m_pEditBox->getWKEditBox());
        listener->onReturn(m_pEditBox->getWKEditBox());
    }
    sendScriptEvent("ended");
    sendScriptEvent("return");
    if (m_pEditBox) {
        m_pEditBox->finishEditing();
    }
    return true;
}

bool EditBoxImplIOS::textFieldShouldReturn(CustomUITextField* textField) {
    // Sends no return event itself: resigning runs textFieldShouldEndEditing, which does.
    if (textField == m_pTextField) {
        textField->resignFirstResponder();
    }
    return false;
}

// Compares the length the text would have after the change with the limit. With a limit of 10 and
// 9 units of text, appending one character beyond the basic plane gives 9 - 0 + 2 = 11 and is
// refused, while a plain letter gives 10 and passes.
bool EditBoxImplIOS::textFieldShouldChangeCharactersInRange(CustomUITextField* textField, int location, int length,
                                                            const std::string& replacement) {
    if (m_pEditBox == nullptr) {
        return true;
    }
    const int maxLength = m_pEditBox->getMaxLength();
    if (maxLength < 0) {
        return true;
    }
    // A change past the limit is refused whole: a paste is not cut to fit.
    const int length16 = CustomUITextField::utf16Length(textField->getText()) - length +
                         CustomUITextField::utf16Length(replacement);
    return length16 <= maxLength;
}

void EditBoxImplIOS::textChanged() {
    if (m_pEditBox && m_pEditBox->getDelegate()) {
        // A std::string cannot be built from null, so a null text is reported as an empty one.
        const char* current = m_pEditBox->getText();
        m_pEditBox->getDelegate()->onTextChanged(m_pEditBox->getWKEditBox(), current ? current : "");
    }
    sendScriptEvent("changed");
}

void EditBoxImplIOS::sendScriptEvent(const char* eventName) {
    if (m_pEditBox == nullptr) {
        return;
    }
    WKEditBox* box = m_pEditBox->getWKEditBox();
    if (box == nullptr) {
        return;
    }
    const int handler = box->getScriptEditBoxHandler();
    if (handler == 0) {
        return;
    }
    // Nothing installs a script engine unless a script binding does.
    WKScriptEngineProtocol* engine = WKScriptEngineManager::sharedManager()->getScriptEngine();
    if (engine == nullptr) {
        return;
    }
    engine->executeNamedEvent(handler, eventName, box, nullptr);
}

}  // namespace extension
}  // namespace wick
