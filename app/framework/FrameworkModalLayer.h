#pragma once

#include "engine/nodes/WKLayer.h"

// The layer of something modal (an alert, a presented screen): besides the
// touches its subclass claims, it takes every key, pad button and the mouse
// (its buttons, its wheel and its moves, so no menu under it hovers) before
// any menu or layer under it, at the priority given, so nothing behind it
// acts on input while it shows. Return, keypad Enter, space and the pad's A
// choose its default; Escape and the pad's B cancel; every other key and
// button press is swallowed and does nothing. Escape, swallowed, is no back for
// the scene either.
class FrameworkModalLayer : public wick::WKLayer {
public:
    void keyPressed(wick::WKKeyCode code) override;
    // Presses only: a release passes on, so a key held before the layer
    // showed still comes up behind it.
    bool swallowsKey(wick::WKKeyCode code) override;
    void gamepadButtonPressed(int pad, wick::WKGamepadButton button) override;
    bool swallowsButton(wick::WKGamepadButton button) override;
    void registerWithKeyboardDispatcher() override;
    void registerWithGamepadDispatcher() override;
    void registerWithMouseDispatcher() override;

protected:
    FrameworkModalLayer() = default;
    // Turns keys, pads and the mouse on at the priority (lower comes first).
    void takeKeysAt(int priority);
    // The default (true) or the cancel (false) was chosen by a key.
    virtual void keyChose(bool isDefault) = 0;

private:
    void choose(bool isDefault);

    int m_nKeyPriority = 0;
};
