#pragma once

namespace wick {

// Receives the back and menu keys. Every delegate must also be a WKObject:
// its handler keeps it alive through that side.
class WKKeypadDelegate {
public:
    virtual ~WKKeypadDelegate() {}
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace wick
