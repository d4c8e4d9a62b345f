#pragma once

namespace wick {
namespace extension {

class WKEditBox;
class WKEditBoxListener;

// The implementation object of an edit box, as the platform bridge uses it:
// the listener and the box it reports to, and the text, the maximum length
// and the end of editing. A platform's edit box derives from it; neither
// pointer is owned.
class WKEditBoxImpl {
public:
    explicit WKEditBoxImpl(WKEditBox* editBox) : m_pDelegate(nullptr), m_pEditBox(editBox) {}
    virtual ~WKEditBoxImpl() {}

    // Null for none.
    void setDelegate(WKEditBoxListener* delegate) { m_pDelegate = delegate; }
    WKEditBoxListener* getDelegate() { return m_pDelegate; }
    WKEditBox* getWKEditBox() { return m_pEditBox; }

    // Negative: no limit (characters counted as UTF-16 units).
    virtual int getMaxLength() = 0;
    virtual void setText(const char* text) = 0;
    virtual const char* getText() = 0;
    virtual void finishEditing() = 0;

protected:
    WKEditBoxListener* m_pDelegate;
    WKEditBox* m_pEditBox;
};

}  // namespace extension
}  // namespace wick
