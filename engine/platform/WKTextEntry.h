#pragma once

namespace wick {

// A hidden text-entry object that an edit box puts into the platform's GL
// view while it edits, in place of a platform text field among the view's
// subviews. The view asks it only whether it holds the keyboard and tells
// it to give the keyboard up (a touch while the keyboard shows), and that
// it is no longer in the view.
class WKTextEntry {
public:
    virtual ~WKTextEntry() {}

    virtual bool isFirstResponder() const = 0;
    // Ends editing and gives the keyboard up; false when the entry refuses.
    virtual bool resignFirstResponder() = 0;
    // The view took the entry out (or is going away).
    virtual void didRemoveFromHost() = 0;
};

}  // namespace wick
