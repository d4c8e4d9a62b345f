#pragma once

#include <string>

namespace wick {
namespace extension {

class WKEditBox;

// What an edit box tells its listener while the keyboard edits it. Every
// operation does nothing unless overridden.
class WKEditBoxListener {
public:
    virtual ~WKEditBoxListener() {}

    virtual void onEditingBegan(WKEditBox* /*editBox*/) {}
    virtual void onEditingEnded(WKEditBox* /*editBox*/) {}
    virtual void onTextChanged(WKEditBox* /*editBox*/, const std::string& /*text*/) {}
    virtual void onReturn(WKEditBox* /*editBox*/) {}
};

}  // namespace extension
}  // namespace wick
