#pragma once

namespace wick {

// Set and get of the text of any node that shows one.
class WKLabelProtocol {
public:
    virtual ~WKLabelProtocol() {}
    // The node keeps its own copy of the text.
    virtual void setString(const char* label) = 0;
    // The text as a C string, valid until the next setString.
    virtual const char* getString() = 0;
};

}  // namespace wick
