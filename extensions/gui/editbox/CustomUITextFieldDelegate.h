#pragma once

#include <string>

namespace wick {
namespace extension {

class CustomUITextField;

// What a CustomUITextField asks its delegate while it edits, as a platform
// text field asks its own. Answers default to yes.
class CustomUITextFieldDelegate {
public:
    virtual ~CustomUITextFieldDelegate() {}

    // Before the field takes the keyboard; no refuses.
    virtual bool textFieldShouldBeginEditing(CustomUITextField* /*textField*/) { return true; }
    // Before the field gives the keyboard up; no refuses.
    virtual bool textFieldShouldEndEditing(CustomUITextField* /*textField*/) { return true; }
    // The return key (a line feed).
    virtual bool textFieldShouldReturn(CustomUITextField* /*textField*/) { return true; }
    // Before the characters in [location, location + length) (UTF-16 units)
    // are replaced by the replacement; no refuses the change whole.
    virtual bool textFieldShouldChangeCharactersInRange(CustomUITextField* /*textField*/, int /*location*/,
                                                        int /*length*/, const std::string& /*replacement*/) {
        return true;
    }
};

}  // namespace extension
}  // namespace wick
