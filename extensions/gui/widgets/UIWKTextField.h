#pragma once

#include <string>

#include "engine/labels/WKTextFieldTTF.h"

namespace wick {
namespace ui {

// The editable label a TextField draws through, fed by the keyboard through
// the input-method dispatcher. It is its own text-field delegate.
//
// On top of the engine's field it adds a maximum length in UTF-8 characters
// (typed or pasted text beyond it is cut after whole characters, or refused
// once the field is full; a selection it replaces makes room), a password mode that shows one style character
// per character while the input text stays the real text, and four flags
// that record keyboard activity (attach, detach, insert, delete) for the
// widget to report once per frame. A lone line feed from the keyboard ends
// the input (the field detaches) and raises no insert flag.
class UIWKTextField : public WKTextFieldTTF, public WKTextFieldDelegate {
public:
    UIWKTextField();
    ~UIWKTextField() override;

    // Empty text in the font at the size, with the placeholder (null for
    // none); autoreleased, null on failure.
    static UIWKTextField* create(const char* placeholder, const char* fontName, float fontSize);

    // Becomes its own delegate.
    void onEnter() override;

    // Cut to the maximum length, then the engine's insertion; masked again
    // in password mode.
    void insertText(const char* text, int len) override;
    void deleteBackward() override;

    void setMaxLengthEnabled(bool enable) { m_bMaxLengthEnabled = enable; }
    bool isMaxLengthEnabled() const { return m_bMaxLengthEnabled; }
    void setMaxLength(int length) { m_nMaxLength = length; }
    int getMaxLength() const { return m_nMaxLength; }
    void setPasswordEnabled(bool enable) { m_bPasswordEnabled = enable; }
    bool isPasswordEnabled() const { return m_bPasswordEnabled; }
    // Only one printable ASCII character other than the space is accepted.
    void setPasswordStyleText(const char* styleText);
    const char* getPasswordStyleText() const { return m_passwordStyleText.c_str(); }
    // Shows the style text once per character of text (at most the maximum
    // length); the input text is untouched.
    void showMaskedText(const char* text);

    void setAttachWithIME(bool attach) { m_bAttachWithIME = attach; }
    bool getAttachWithIME() const { return m_bAttachWithIME; }
    void setDetachWithIME(bool detach) { m_bDetachWithIME = detach; }
    bool getDetachWithIME() const { return m_bDetachWithIME; }
    void setInsertText(bool insert) { m_bInsertText = insert; }
    bool getInsertText() const { return m_bInsertText; }
    void setDeleteBackward(bool deleteBackward) { m_bDeleteBackward = deleteBackward; }
    bool getDeleteBackward() const { return m_bDeleteBackward; }

    // Characters of UTF-8 text: the bytes that do not continue a sequence.
    static int countUtf8Characters(const char* text);

    bool onTextFieldAttachWithIME(WKTextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(WKTextFieldTTF* sender) override;
    // Refuses text once the field holds the maximum length.
    bool onTextFieldInsertText(WKTextFieldTTF* sender, const char* text, int len) override;
    bool onTextFieldDeleteBackward(WKTextFieldTTF* sender, const char* delText, int len) override;

protected:
    bool m_bMaxLengthEnabled;
    int m_nMaxLength;
    bool m_bPasswordEnabled;
    std::string m_passwordStyleText;
    bool m_bAttachWithIME;
    bool m_bDetachWithIME;
    bool m_bInsertText;
    bool m_bDeleteBackward;
};

}  // namespace ui
}  // namespace wick
