#pragma once

#include "engine/nodes/WKComponent.h"
#include "extensions/reader/components/WKInputDelegate.h"

namespace wick {
namespace extension {

// The editor component meant to carry a node's game logic: attached to a
// node it makes the node update every frame (this component included), and
// through its input side it can receive touches, acceleration samples and
// keypad keys. Its own callbacks are empty; logic components derive from it.
//
// Its input registrations follow its node: leaving the node withdraws the
// registrations that are on (the switches stay on), so a removed controller
// neither claims touches meant for what lies behind it nor is kept alive by
// the dispatchers; entering a node makes again those that are on and not
// made. Switching an input on before the component is attached registers at
// once, and entering then adds nothing.
class WKComController : public WKComponent, public WKInputDelegate {
public:
    WKComController();
    ~WKComController() override;

    static WKComController* create();
    // The object factory's maker.
    static WKObject* createInstance();

    void update(float delta) override;
    bool init() override;
    // Restores the input registrations and schedules the owner's update.
    void onEnter() override;
    // Withdraws the input registrations; the owner's update stays scheduled
    // (its component container unschedules it when the last component goes).
    void onExit() override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
};

}  // namespace extension
}  // namespace wick
