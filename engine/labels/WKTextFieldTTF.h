#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/WKIMEDelegate.h"
#include "engine/labels/WKLabelTTF.h"
#include "engine/platform/WKTextShaper.h"

namespace wick {

class WKDrawNode;
class WKTextFieldTTF;

// What a text field asks before it acts. Every answer of the base is false;
// true refuses the attach, the detach, the insertion or the deletion, or (for
// onDraw) says the delegate has drawn the field itself.
class WKTextFieldDelegate {
public:
    virtual ~WKTextFieldDelegate() {}

    virtual bool onTextFieldAttachWithIME(WKTextFieldTTF* /*sender*/) { return false; }
    virtual bool onTextFieldDetachWithIME(WKTextFieldTTF* /*sender*/) { return false; }
    // text holds len bytes of UTF-8 (zero-terminated); the line feed that
    // ends the input is offered on its own, as "\n" with len 1.
    virtual bool onTextFieldInsertText(WKTextFieldTTF* /*sender*/, const char* /*text*/, int /*len*/) { return false; }
    // delText points at the last character's len bytes inside the field's
    // text; valid during the call only.
    virtual bool onTextFieldDeleteBackward(WKTextFieldTTF* /*sender*/, const char* /*delText*/, int /*len*/) {
        return false;
    }
    virtual bool onDraw(WKTextFieldTTF* /*sender*/) { return false; }
};

// An editable single-line label that takes the keyboard's text.
//
// It is an input-method delegate, registered with the dispatcher for its
// whole life. While attached it receives typed text and deletions, keeps its
// own copy of the entered text (the input text) and shows it, or one bullet
// per character for secure entry, or, while nothing has been entered, the
// placeholder drawn in the placeholder colour. Deletion removes one UTF-8
// character whole. A line feed in typed text ends the input: what comes
// before it is inserted, the rest dropped, and unless the delegate takes the
// line feed the field detaches.
//
// Attaching opens the keyboard and detaching closes it, through the
// director's GL view when there is one. A field destroyed while attached
// closes the keyboard too.
//
// Text goes in, and deletion takes the character before it, at the caret:
// a place between two user-perceived characters (a letter with its marks,
// a Devanagari syllable, an emoji sequence), moved left and right as the
// text is seen, so through mixed-direction text too; it is drawn, a line
// the field's height, while the field is attached. Setting the text puts it
// at the end. With secure entry it stays at the end.
//
// The optional delegate (not retained) may refuse attaching, detaching and
// each insertion and deletion, and may draw the field itself.
class WKTextFieldTTF : public WKLabelTTF, public WKIMEDelegate {
public:
    WKTextFieldTTF();
    ~WKTextFieldTTF() override;

    // A field with the placeholder (NULL for none) in the font at the size,
    // no box, left and top alignment; autoreleased, NULL on failure.
    static WKTextFieldTTF* create(const char* placeholder, const char* fontName, float fontSize);
    static WKTextFieldTTF* create(const char* placeholder, const WKSize& dimensions, int hAlignment,
                                  const char* fontName, float fontSize);

    void draw() override;

    // The input text; NULL empties it. The label shows it (or bullets), or
    // the placeholder when it is empty.
    void setString(const char* text) override;
    const char* getString() override;

    // Through the input-method dispatcher; true when attached / detached.
    bool attachWithIME() override;
    bool detachWithIME() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    // text is UTF-8; at most len bytes are read, and none past a zero byte.
    void insertText(const char* text, int len) override;
    void deleteBackward() override;
    const char* getContentText() override;

    virtual WKTextFieldDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(WKTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    // UTF-8 characters of the input text.
    virtual int getCharCount() { return m_nCharCount; }
    virtual const wkColor3B& getPlaceHolderColor() { return m_placeHolderColor; }
    virtual void setPlaceHolderColor(const wkColor3B& color) { m_placeHolderColor = color; }
    // NULL is the empty placeholder.
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder() { return m_placeHolder.c_str(); }
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry() { return m_bSecureTextEntry; }

    // The caret: the byte offset in the input text where typed text goes
    // in. Moving it takes it one user-perceived character right (step > 0)
    // or left (step < 0) as seen; at an end it stays.
    size_t getCaretOffset() const { return m_caret; }
    // With text selected, a move puts the caret on the selection's edge on
    // that side as seen, and nothing stays selected.
    void moveCaret(int step) override;
    // Where the caret is drawn: x in points from the field's left edge.
    float getCaretX();

    // The selection: the text between its anchor and the caret. Extending
    // it moves the caret one user-perceived character right (step > 0) or
    // left (step < 0) as seen and leaves the anchor (Shift with the arrow
    // keys); typed text replaces it and deleting takes it. While the field
    // is attached it is drawn behind the text over the stretches of the
    // line its characters stand on, one per direction run (runs that touch
    // drawn as one): a range across a change of direction may show as
    // separate pieces. Setting the text selects nothing.
    void extendSelection(int step) override;
    // Byte offsets in the input text, start <= end; equal when nothing is
    // selected.
    size_t getSelectionStart() const { return std::min(m_anchor, m_caret); }
    size_t getSelectionEnd() const { return std::max(m_anchor, m_caret); }
    std::string getSelectedText() const;
    // Selects from anchor to caret, the caret left where it ends; each
    // offset is taken back to the boundary of the user-perceived character
    // it falls in (a masked text's only places are its ends). Equal offsets
    // select nothing.
    void setSelection(size_t anchor, size_t caret);
    // Where the selection is drawn: spans from the field's left edge, in
    // points, from the left; none when nothing is selected.
    std::vector<WKSelectionSpan> getSelectionSpans();
    // The selection's colour (not premultiplied), drawn under the text.
    const wkColor4F& getSelectionColor() const { return m_selectionColor; }
    void setSelectionColor(const wkColor4F& color);

    // The caret and selection are drawn again first when they moved.
    void visit() override;

protected:
    // The caret's stops in the input text as shown, x in points from the
    // field's left edge.
    std::vector<WKCaretStop> caretStops();
    // The same, and in spans where the bytes [start, end) are drawn, in
    // points from the field's left edge.
    std::vector<WKCaretStop> lineStops(size_t start, size_t end, std::vector<WKSelectionSpan>* spans);
    // The caret's x among the given stops (0 when none is its offset).
    float caretXAmong(const std::vector<WKCaretStop>& stops) const;
    // The caret's line is made again at the next draw.
    void placeCaret();
    void drawCaret();
    // Text replacing the selection, the caret after it (at the end of a
    // masked text).
    void replaceSelection(const std::string& piece);
    size_t m_caret = 0;
    size_t m_anchor = 0;
    bool m_bCaretMoved = true;
    WKDrawNode* m_pCaret = nullptr;
    WKDrawNode* m_pSelection = nullptr;
    wkColor4F m_selectionColor = {0.26f, 0.52f, 0.96f, 0.5f};

    WKTextFieldDelegate* m_pDelegate;
    int m_nCharCount;
    std::string m_inputText;
    std::string m_placeHolder;
    wkColor3B m_placeHolderColor;
    bool m_bSecureTextEntry;
};

}  // namespace wick
