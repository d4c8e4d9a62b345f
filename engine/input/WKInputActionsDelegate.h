#pragma once

#include <string>

namespace wick {

// Hears a WKInputActions' actions go down and up. An action goes down when
// the first of its bindings does and up when the last one is let go, so
// a second key of the same action held meanwhile changes nothing.
class WKInputActionsDelegate {
public:
    virtual ~WKInputActionsDelegate() = default;
    virtual void actionPressed(const std::string& /*action*/) {}
    virtual void actionReleased(const std::string& /*action*/) {}
};

}  // namespace wick
