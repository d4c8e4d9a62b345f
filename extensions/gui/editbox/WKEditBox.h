#pragma once

#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

// The engine-side edit box, as the platform bridge sees it: only its script
// handler. The control itself (how it draws its text, how it is made) is
// not part of the toolkit; whoever adds one implements this.
class WKEditBox : public WKObject {
public:
    ~WKEditBox() override {}

    // The script handler that hears the box's events; 0 for none.
    virtual int getScriptEditBoxHandler() = 0;
};

}  // namespace extension
}  // namespace wick
