#pragma once

#include <string>

#include "engine/base/WKGeometry.h"
#include "engine/base/WKObject.h"
#include "extensions/gui/editbox/CustomUITextFieldDelegate.h"

namespace wick {
namespace extension {

class CustomUITextField;
class WKEditBoxImpl;

// The bridge between an engine edit box (its implementation object) and the
// keyboard, over a hidden CustomUITextField.
//
// openKeyboard puts the field into the platform's GL view and makes it the
// first responder; closeKeyboard, the return key, or a touch while the
// keyboard shows end the editing. Each edit is reported to the edit box's
// listener first, then (when the box has a script handler and a script
// engine is installed) to the script engine as "began", "changed", "ended"
// and "return". When editing ends the implementation gets its own text back
// (so it shows the final text) and is told to finish. Changes that would
// take the text past the implementation's maximum length (in UTF-16 units)
// are refused whole.
//
// Without an implementation the field still edits and ends, and nothing is
// called through it. Starting to edit while the keyboard is already up asks
// the view, on the next pass of the main loop, to post its keyboard notice
// again (the bridge is kept alive until then). The implementation is not
// owned; the field is.
class EditBoxImplIOS : public WKObject, public CustomUITextFieldDelegate {
public:
    // A hidden field with the frame: white text of two thirds of the frame's
    // height, this bridge as its delegate and editing-changed target.
    EditBoxImplIOS(const WKRect& frame, WKEditBoxImpl* editBox);
    // Ends editing and takes the field out of the view.
    ~EditBoxImplIOS() override;

    CustomUITextField* getTextField() const { return m_pTextField; }
    // Retained; null lets the field go.
    void setTextField(CustomUITextField* textField);
    bool isEditState() const { return m_bEditState; }
    WKEditBoxImpl* getEditBox() const { return m_pEditBox; }
    void setEditBox(WKEditBoxImpl* editBox) { m_pEditBox = editBox; }

    // The field's origin, and its size.
    void setPosition(const WKPoint& pos);
    void setContentSize(const WKSize& size);
    // The field draws nothing.
    void visit() {}

    void openKeyboard();
    void closeKeyboard();
    // Asks the view to move by the distance over the duration.
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    // Asks the view to post its keyboard notice again.
    void animationSelector();

    bool textFieldShouldBeginEditing(CustomUITextField* textField) override;
    bool textFieldShouldEndEditing(CustomUITextField* textField) override;
    // Resigns the bridge's own field, which ends the editing; answers no.
    bool textFieldShouldReturn(CustomUITextField* textField) override;
    bool textFieldShouldChangeCharactersInRange(CustomUITextField* textField, int location, int length,
                                                const std::string& replacement) override;
    // The field's editing-changed action.
    void textChanged();

private:
    EditBoxImplIOS(const EditBoxImplIOS&) = delete;
    EditBoxImplIOS& operator=(const EditBoxImplIOS&) = delete;

    // The named event for the edit box's script handler, when it has one and
    // a script engine is installed.
    void sendScriptEvent(const char* eventName);

    CustomUITextField* m_pTextField;
    WKEditBoxImpl* m_pEditBox;
    bool m_bEditState;
};

}  // namespace extension
}  // namespace wick
