#pragma once

namespace wick {

// Receives the back and menu keys. A delegate that is also a WKObject is
// kept alive by its handlers while registered.
class WKKeypadDelegate {
public:
    // Leaves every keypad dispatcher: deleting a delegate that was never
    // removed is safe.
    virtual ~WKKeypadDelegate();
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace wick
