#pragma once

#include <string>

namespace wick {
namespace extension {

class WKArmature;

// What happened to a movement.
enum MovementEventType {
    MOVEMENT_START = 0,          // its blend-in ended and its first pass began
    MOVEMENT_COMPLETE = 1,       // a play-once movement ended
    MOVEMENT_LOOP_COMPLETE = 2,  // a repeating movement finished a pass
};

// A movement event waiting in the player's queue until the tween pass is
// over. The name is copied when the event is queued: a later play does not
// change what the callback is told.
struct WKMovementEvent {
    WKArmature* armature;
    MovementEventType movementType;
    std::string movementID;
};

}  // namespace extension
}  // namespace wick
