#pragma once

#include <string>

#include "engine/input/WKKeyCode.h"
#include "engine/input/WKSystemCursor.h"

namespace wick {

// What the engine asks of the platform about input, beyond the events it
// hears: the pointer's look, what a key prints, and whether typed text is
// wanted. The platform view installs itself as the shared input host; with
// none (a test with no view) the engine's calls keep their state and reach
// no system.
class WKInputHost {
public:
    virtual ~WKInputHost() {}

    virtual void setCursorVisible(bool visible) = 0;
    virtual void setSystemCursor(WKSystemCursor cursor) = 0;
    // What the key types in the user's layout (UTF-8), or the layout's name
    // of a key that types nothing printable; empty when the system cannot
    // tell.
    virtual std::string keyPrintedName(WKKeyCode code) const = 0;
    // Some layer wants typed text (and the input method's composition)
    // without a text field, or none does any more.
    virtual void setTextInputWanted(bool wanted) = 0;
    // The mouse held (see WKMouse::setRelativeMode, setGrabbed) and a
    // cursor drawn from RGBA pixels (straight alpha, top row first, the
    // hotspot from the top left); each false where the system cannot.
    virtual bool setRelativeMouse(bool /*relative*/) { return false; }
    virtual bool setMouseGrabbed(bool /*grabbed*/) { return false; }
    virtual bool setCursorImage(const unsigned char* /*rgba*/, int /*width*/, int /*height*/, int /*hotX*/,
                                int /*hotY*/) {
        return false;
    }

    // The installed host, or NULL.
    static WKInputHost* shared();
    // NULL uninstalls.
    static void setShared(WKInputHost* host);
};

}  // namespace wick
