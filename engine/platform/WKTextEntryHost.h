#pragma once

namespace wick {

class WKTextEntry;

// What the platform's GL view offers to edit boxes: a place for their text
// entries while they edit, the keyboard's state, and moving the view out of
// the keyboard's way. Reached through WKEGLViewProtocol::getTextEntryHost.
class WKTextEntryHost {
public:
    virtual ~WKTextEntryHost() {}

    // Not owned; an entry already there is not added again. The host tells
    // the entry when it takes it out or goes away (didRemoveFromHost).
    virtual void addTextEntry(WKTextEntry* entry) = 0;
    virtual void removeTextEntry(WKTextEntry* entry) = 0;
    virtual bool containsTextEntry(const WKTextEntry* entry) const = 0;

    // Surface pixels per view point.
    virtual float getContentScaleFactor() const = 0;
    virtual bool isKeyboardShown() const = 0;
    // Moves the view up by distance (design points; negative counts as 0)
    // in an animation of the duration.
    virtual void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance) = 0;
    // Posts the last keyboard-will-show notice again, when there was one.
    virtual void doAnimationWhenAnotherEditBeClicked() = 0;
};

}  // namespace wick
