/*
 * Feeds a text field from the keyboard while keeping to a maximum length and, in password mode,
 * showing a mask instead of the text. onEnter makes the field its own delegate; the callbacks
 * raise flags for attach, detach, insert and delete, which stay up until their reader clears them.
 * insertText cuts the input before the engine's version sees it, and after an insertion or
 * deletion the mask is drawn again.
 */
#include "extensions/gui/widgets/UIWKTextField.h"

#include <cstring>

namespace wick {
namespace ui {

namespace {

inline bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The bytes of the first `count` UTF-8 characters of text, each character
// whole (its lead byte and its continuation bytes).
size_t bytesOfCharacters(const std::string& text, int count) {
    size_t end = 0;
    int characters = 0;
    while (end < text.size()) {
        if (!isContinuationByte(static_cast<unsigned char>(text[end]))) {
            // Only lead bytes are counted, and the stop comes at the one after the last wanted
            // character, so "aéb" with a count of 2 gives 3.
            if (characters == count) {
                break;
            }
            ++characters;
        }
        ++end;
    }
    return end;
}

}  // namespace

UIWKTextField::UIWKTextField()
    : m_bMaxLengthEnabled(false),
      m_nMaxLength(0),
      m_bPasswordEnabled(false),
      m_passwordStyleText("*"),
      m_bAttachWithIME(false),
      m_bDetachWithIME(false),
      m_bInsertText(false),
      m_bDeleteBackward(false) {}

UIWKTextField::~UIWKTextField() {}

UIWKTextField* UIWKTextField::create(const char* placeholder, const char* fontName, float fontSize) {
    UIWKTextField* field = new UIWKTextField();
    if (!field->initWithString("", fontName, fontSize)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (placeholder) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

void UIWKTextField::onEnter() {
    WKTextFieldTTF::onEnter();
    setDelegate(this);
}

int UIWKTextField::countUtf8Characters(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    int count = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (!isContinuationByte(*p)) {
            ++count;
        }
    }
    return count;
}

void UIWKTextField::insertText(const char* text, int len) {
    if (text == nullptr || len < 1) {
        return;
    }
    // Never read past the caller's terminator, whatever length it claims.
    std::string input(text, strnlen(text, static_cast<size_t>(len)));
    // A line feed bypasses the limit, so it reaches the engine's handling even when the field is
    // full.
    if (input != "\n" && m_bMaxLengthEnabled) {
        // Typed text replaces the selection: its characters make room.
        const int current = countUtf8Characters(getString()) - countUtf8Characters(getSelectedText().c_str());
        if (current >= m_nMaxLength) {
            if (m_bPasswordEnabled) {
                showMaskedText(getString());
            }
            return;
        }
        if (current + countUtf8Characters(input.c_str()) > m_nMaxLength) {
            // current is below the maximum here, so at least one character is kept. With a maximum
            // of 5, "abcd" with one character selected and input "xyz", current is 3 and "xy" is
            // left.
            input.erase(bytesOfCharacters(input, m_nMaxLength - current));
        }
    }
    WKTextFieldTTF::insertText(input.c_str(), static_cast<int>(input.size()));
    // With no characters left there is nothing to mask, and what the engine shows for an empty
    // field stays.
    if (m_bPasswordEnabled && getCharCount() > 0) {
        showMaskedText(getString());
    }
}

void UIWKTextField::deleteBackward() {
    WKTextFieldTTF::deleteBackward();
    if (m_bPasswordEnabled && getCharCount() > 0) {
        showMaskedText(getString());
    }
}

void UIWKTextField::setPasswordStyleText(const char* styleText) {
    if (styleText == nullptr || std::strlen(styleText) != 1) {
        return;
    }
    const unsigned char value = static_cast<unsigned char>(styleText[0]);
    // Visible ASCII without the space, one byte each, so the mask has one byte for each character
    // it hides.
    if (value < 33 || value > 126) {
        return;
    }
    m_passwordStyleText = styleText;
}

void UIWKTextField::showMaskedText(const char* text) {
    int count = countUtf8Characters(text);
    if (m_bMaxLengthEnabled && m_nMaxLength < count) {
        count = m_nMaxLength;
    }
    std::string masked;
    for (int i = 0; i < count; ++i) {
        masked += m_passwordStyleText;
    }
    // The display only: the input text stays the real text.
    WKLabelTTF::setString(masked.c_str());
}

bool UIWKTextField::onTextFieldAttachWithIME(WKTextFieldTTF* sender) {
    setAttachWithIME(true);
    return false;
}

bool UIWKTextField::onTextFieldDetachWithIME(WKTextFieldTTF* sender) {
    setDetachWithIME(true);
    return false;
}

bool UIWKTextField::onTextFieldInsertText(WKTextFieldTTF* sender, const char* text, int len) {
    if (len == 1 && std::strcmp(text, "\n") == 0) {
        return false;
    }
    setInsertText(true);
    // Selected characters do not count, as in insertText: 5 characters with 2 selected and a
    // maximum of 5 count as 3, which gives false.
    return m_bMaxLengthEnabled &&
           getCharCount() - countUtf8Characters(getSelectedText().c_str()) >= m_nMaxLength;
}

bool UIWKTextField::onTextFieldDeleteBackward(WKTextFieldTTF* sender, const char* delText, int len) {
    setDeleteBackward(true);
    return false;
}

}  // namespace ui
}  // namespace wick
