#pragma once

namespace wick {
class WKActionManager;
class WKNode;
}  // namespace wick

// The run's own time for actions. The engine's action manager steps once a
// frame with the frame's time; a run steps at a fixed rate whatever the
// frames do, so the actions that move its world (the hero's and the
// enemies' animations, the bullets, the hero's death, the camera's moves,
// the bonus jewel) run on an action manager of their own that the run
// steps with each of its fixed steps. Then a run plays the same at any
// frame rate.
//
// One run at a time: the gameplay layer installs its manager while it
// lives. Main thread only.
class WorldClock {
public:
    // The installed manager (retained), or none (null): the previous one is
    // released.
    static void install(wick::WKActionManager* actions);
    // The installed manager, or null.
    static wick::WKActionManager* actions();
    // The node's actions from now on run on the run's time; nothing while
    // no manager is installed (the node keeps the engine's). Actions the
    // node already runs are stopped (WKNode::setActionManager).
    static void follow(wick::WKNode* node);
};
