/*
 * Puts a text input widget in front of a UIWKTextField renderer, which holds the text, the limits
 * and the keyboard state. The setters forward to the renderer, and those for text, placeholder and
 * font also run fitRendererToSize, which reconciles the label with the widget's size. Keyboard
 * activity travels the other way: the renderer raises flags, and update, scheduled in onEnter,
 * turns them into listener events and clears them. The renderer is made in initRenderer, so the
 * text methods need an initialised widget.
 */
#include "extensions/gui/widgets/TextField.h"

#include <algorithm>
#include <climits>

#include "engine/input/WKIMEDispatcher.h"
#include "engine/support/wkTruncatedInt.h"
#include "engine/textures/WKTextBudget.h"
#include "extensions/gui/widgets/Label.h"
#include "extensions/gui/widgets/UIWKTextField.h"

namespace wick {
namespace ui {

namespace {

// A UTF-8 continuation byte has the bit pattern 10xxxxxx; other bytes start a character.
inline bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The first `count` UTF-8 characters of text, each whole; nothing for a
// count of 0 or less.
std::string firstCharacters(const std::string& text, int count) {
    // A negative count would never equal characters below, and the whole text would come back.
    if (count <= 0) {
        return std::string();
    }
    size_t end = 0;
    int characters = 0;
    while (end < text.size()) {
        if (!isContinuationByte(static_cast<unsigned char>(text[end]))) {
            // The stop comes at the lead byte after the last wanted character, so that character's
            // continuation bytes are kept. With "aéb" (61 C3 A9 62) and a count of 2, the loop
            // ends at 62 with end at 3.
            if (characters == count) {
                break;
            }
            ++characters;
        }
        ++end;
    }
    return text.substr(0, end);
}

}  // namespace

TextField::TextField()
    : m_pTextFieldRenderer(nullptr),
      m_touchWidth(0.0f),
      m_touchHeight(0.0f),
      m_useTouchArea(false),
      m_pTextFieldEventListener(nullptr),
      m_pfnTextFieldEventSelector(nullptr) {}

TextField::~TextField() {
    // The renderer may outlive the widget (anyone may retain it).
    if (m_pTextFieldRenderer) {
        // The log name's lambda holds this widget's address, so it must go before the widget does.
        m_pTextFieldRenderer->setLogName(nullptr);
    }
    m_pTextFieldEventListener = nullptr;
    m_pfnTextFieldEventSelector = nullptr;
}

TextField* TextField::create() {
    TextField* field = new TextField();
    if (field->init()) {
        field->autorelease();
        return field;
    }
    delete field;
    return nullptr;
}

WKObject* TextField::createInstance() { return TextField::create(); }

bool TextField::init() {
    if (!Widget::init()) {
        return false;
    }
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer() {
    m_pTextFieldRenderer = UIWKTextField::create("input words here", "Thonburi", 20);
    m_pTextFieldRenderer->setLogName([this] { return "TextField \"" + std::string(getName()) + "\""; });
    WKNode::addChildWithZTag(m_pTextFieldRenderer, -1, -1);
}

void TextField::onEnter() {
    Widget::onEnter();
    // Without the scheduled update the renderer's flags would be raised but no listener would hear
    // of them.
    scheduleUpdate();
}

void TextField::onExit() {
    // A field that leaves the screen must not keep the keyboard: touches stay
    // blocked while it shows, and nothing visible would take the text.
    if (WKIMEDispatcher::sharedDispatcher()->getAttachedDelegate() == m_pTextFieldRenderer) {
        onDeselected();
    }
    Widget::onExit();
}

// ---- text ----

void TextField::setText(const std::string& text) {
    std::string content = text;
    // Characters are counted, not bytes: with a maximum of 3, "aéb" passes uncut although it takes
    // 4 bytes.
    if (isMaxLengthEnabled() && UIWKTextField::countUtf8Characters(content.c_str()) > getMaxLength()) {
        content = firstCharacters(content, getMaxLength());
    }
    if (isPasswordEnabled()) {
        m_pTextFieldRenderer->showMaskedText(content.c_str());
        // insertText adds to the text already there, so the old text is emptied first. It then
        // masks the display again itself; for an empty content it returns at once and the field
        // stays empty.
        m_pTextFieldRenderer->setString("");
        m_pTextFieldRenderer->insertText(content.c_str(), static_cast<int>(content.size()));
    } else {
        m_pTextFieldRenderer->setString(content.c_str());
    }
    fitRendererToSize();
}

const char* TextField::getText() const { return m_pTextFieldRenderer->getString(); }

void TextField::setPlaceHolder(const std::string& value) {
    m_pTextFieldRenderer->setPlaceHolder(value.c_str());
    fitRendererToSize();
}

const char* TextField::getPlaceHolder() const { return m_pTextFieldRenderer->getPlaceHolder(); }

void TextField::setFontSize(int size) {
    m_pTextFieldRenderer->setFontSize(static_cast<float>(size));
    fitRendererToSize();
}

void TextField::setFontName(const std::string& name) {
    m_pTextFieldRenderer->setFontName(name.c_str());
    fitRendererToSize();
}

// fitRendererToSize sets the dimensions itself, so this box lasts until the next refit, such as
// the one after setText or an insertion.
void TextField::setTextAreaSize(const WKSize& size) { m_pTextFieldRenderer->setDimensions(size); }

void TextField::setTextHorizontalAlignment(int alignment) { m_pTextFieldRenderer->setHorizontalAlignment(alignment); }

void TextField::setTextVerticalAlignment(int alignment) { m_pTextFieldRenderer->setVerticalAlignment(alignment); }

void TextField::setTouchSize(const WKSize& size) {
    m_touchWidth = size.width;
    m_touchHeight = size.height;
}

WKSize TextField::getTouchSize() const { return WKSize(m_touchWidth, m_touchHeight); }

// Does not go through setText, unlike setMaxLength; call this first and setMaxLength second to
// have the present text cut.
void TextField::setMaxLengthEnabled(bool enable) { m_pTextFieldRenderer->setMaxLengthEnabled(enable); }

bool TextField::isMaxLengthEnabled() const { return m_pTextFieldRenderer->isMaxLengthEnabled(); }

void TextField::setMaxLength(int length) {
    m_pTextFieldRenderer->setMaxLength(length);
    // The std::string parameter copies the renderer's text before setText replaces it.
    setText(getText());
}

int TextField::getMaxLength() const { return m_pTextFieldRenderer->getMaxLength(); }

void TextField::setPasswordEnabled(bool enable) {
    m_pTextFieldRenderer->setPasswordEnabled(enable);
    // Setting the same text again redraws it in the new mode, masked or plain.
    setText(getText());
}

bool TextField::isPasswordEnabled() const { return m_pTextFieldRenderer->isPasswordEnabled(); }

void TextField::setPasswordStyleText(const char* styleText) {
    m_pTextFieldRenderer->setPasswordStyleText(styleText);
    m_passwordStyleText = styleText ? styleText : "";
    setText(getText());
}

bool TextField::getAttachWithIME() const { return m_pTextFieldRenderer->getAttachWithIME(); }

void TextField::setAttachWithIME(bool attach) { m_pTextFieldRenderer->setAttachWithIME(attach); }

bool TextField::getDetachWithIME() const { return m_pTextFieldRenderer->getDetachWithIME(); }

void TextField::setDetachWithIME(bool detach) { m_pTextFieldRenderer->setDetachWithIME(detach); }

bool TextField::getInsertText() const { return m_pTextFieldRenderer->getInsertText(); }

void TextField::setInsertText(bool insertText) { m_pTextFieldRenderer->setInsertText(insertText); }

bool TextField::getDeleteBackward() const { return m_pTextFieldRenderer->getDeleteBackward(); }

void TextField::setDeleteBackward(bool deleteBackward) { m_pTextFieldRenderer->setDeleteBackward(deleteBackward); }

// ---- events ----

void TextField::setTextFieldEventListener(WKObject* target, SEL_WidgetEvent selector) {
    m_pTextFieldEventListener = target;
    m_pfnTextFieldEventSelector = target ? selector : nullptr;
}

void TextField::sendTextFieldEvent(int eventType) {
    if (m_pTextFieldEventListener && m_pfnTextFieldEventSelector) {
        (m_pTextFieldEventListener->*m_pfnTextFieldEventSelector)(this, eventType);
    }
}

void TextField::sendAttachWithIMEEvent() { sendTextFieldEvent(kTextFieldEventAttachWithIME); }

void TextField::sendDetachWithIMEEvent() { sendTextFieldEvent(kTextFieldEventDetachWithIME); }

void TextField::sendInsertTextEvent() { sendTextFieldEvent(kTextFieldEventInsertText); }

void TextField::sendDeleteBackwardEvent() { sendTextFieldEvent(kTextFieldEventDeleteBackward); }

// The flags are polled in a fixed order, so an attach and a detach within one frame are reported
// attach first, whichever came first. Three insertions between two updates give one event.
void TextField::update(float dt) {
    if (getAttachWithIME()) {
        sendAttachWithIMEEvent();
        setAttachWithIME(false);
    }
    if (getDetachWithIME()) {
        sendDetachWithIMEEvent();
        setDetachWithIME(false);
    }
    if (getInsertText()) {
        sendInsertTextEvent();
        setInsertText(false);
        // Done after the listener's call, so a text the listener changed is fitted too.
        fitRendererToSize();
    }
    if (getDeleteBackward()) {
        sendDeleteBackwardEvent();
        setDeleteBackward(false);
        fitRendererToSize();
    }
}

// The renderer is only told to let go; the listener hears of it when update next finds the detach
// flag.
void TextField::onDeselected() { m_pTextFieldRenderer->detachWithIME(); }

// ---- touch ----

bool TextField::hitTest(const WKPoint& point) {
    if (!m_useTouchArea) {
        return Widget::hitTest(point);
    }
    const WKPoint local = convertToNodeSpace(point);
    const WKPoint& anchor = getAnchorPoint();
    // The node-space origin stands for the anchor. A touch size of 200 by 60 with anchor (0.5,
    // 0.5) gives x from -100 to 100 and y from -30 to 30, edges included.
    const float left = -m_touchWidth * anchor.x;
    const float bottom = -m_touchHeight * anchor.y;
    return local.x >= left && local.x <= left + m_touchWidth && local.y >= bottom &&
           local.y <= bottom + m_touchHeight;
}

bool TextField::onTouchBegan(WKTouch* touch, WKEvent* event) {
    const bool pass = Widget::onTouchBegan(touch, event);
    if (m_hit) {
        m_pTextFieldRenderer->attachWithIME();
    }
    return pass;
}

// ---- fitting ----

void TextField::fitRendererToSize() {
    if (m_ignoreSize) {
        // Drops the box and scale left from a fixed size, so the size measured below is the text's
        // own.
        m_pTextFieldRenderer->setDimensions(WKSizeZero);
        m_pTextFieldRenderer->setScale(1.0f);
        // Written straight to the member: going through a size setter could lead back here by
        // onSizeChanged.
        m_size = getContentSize();
        return;
    }
    // As a label's: a larger box would render a bitmap no screen shows; the
    // text is scaled up to the widget's size instead.
    m_pTextFieldRenderer->setDimensions(
        WKSize(std::min(m_size.width, Label::kMaxTextSide), std::min(m_size.height, Label::kMaxTextSide)));
    const WKSize& textSize = m_pTextFieldRenderer->getContentSize();
    // An empty side would make the divisions below divide by zero.
    if (textSize.width <= 0.0f || textSize.height <= 0.0f) {
        m_pTextFieldRenderer->setScale(1.0f);
        return;
    }
    // A widget of 300 by 40 over a text of 150 by 40 is scaled by 2 across and 1 up, so the text
    // can be stretched unequally.
    m_pTextFieldRenderer->setScaleX(m_size.width / textSize.width);
    m_pTextFieldRenderer->setScaleY(m_size.height / textSize.height);
}

void TextField::onSizeChanged() {
    Widget::onSizeChanged();
    // As a label's: a text its file's budget held back stays held back when
    // the size changes, until the program sets a text.
    const WKTextBudget::HoldBack heldBack(getTextBudget() > 0 && m_pTextFieldRenderer->isTextHeldBack());
    fitRendererToSize();
}

const WKSize& TextField::getContentSize() { return m_pTextFieldRenderer->getContentSize(); }

void TextField::setAnchorPoint(const WKPoint& anchorPoint) {
    Widget::setAnchorPoint(anchorPoint);
    // The pointer is null until initRenderer has run, and the anchor may be set before that.
    if (m_pTextFieldRenderer) {
        m_pTextFieldRenderer->setAnchorPoint(anchorPoint);
    }
}

WKNode* TextField::getVirtualRenderer() { return m_pTextFieldRenderer; }

std::string TextField::getDescription() const { return "TextField"; }

void TextField::updateRendererColor() { applyColorToRenderer(m_pTextFieldRenderer); }

void TextField::updateRendererOpacity() { applyOpacityToRenderer(m_pTextFieldRenderer); }

void TextField::updateRendererRGBA() { applyRGBAToRenderer(m_pTextFieldRenderer); }

// ---- cloning ----

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copySpecialProperties(Widget* widget) {
    TextField* model = dynamic_cast<TextField*>(widget);
    if (model == nullptr) {
        return;
    }
    // A text that a budget held back (past its file's budget) is not
    // rendered again: the clone keeps it and shows nothing, as the model.
    const WKTextBudget::HoldBack heldBack(model->m_pTextFieldRenderer->isTextHeldBack());
    setText(model->getText());
    setPlaceHolder(model->getPlaceHolder());
    setFontSize(truncatedInt(model->m_pTextFieldRenderer->getFontSize()));
    setFontName(model->m_pTextFieldRenderer->getFontName());
    // The switch is copied before the number, because setMaxLength re-applies the text and cuts it
    // only when the limit is on.
    setMaxLengthEnabled(model->isMaxLengthEnabled());
    setMaxLength(model->getMaxLength());
    setPasswordEnabled(model->isPasswordEnabled());
    setPasswordStyleText(model->m_passwordStyleText.c_str());
    // The four flags come last, after the setText calls, which may raise the insert flag. One
    // still pending in the model is then pending in the clone too, and the clone's own update
    // reports it.
    setAttachWithIME(model->getAttachWithIME());
    setDetachWithIME(model->getDetachWithIME());
    setInsertText(model->getInsertText());
    setDeleteBackward(model->getDeleteBackward());
}

}  // namespace ui
}  // namespace wick
