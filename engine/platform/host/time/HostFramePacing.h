#pragma once

namespace wick {

// Who paces the frame loop. On the desktop the loop itself does (it sleeps
// to the next frame's time, or a swap that waits for the display does). In
// a page the browser hands out the frames, one at each of its animation
// frames, and the thread must go back to it in between: otherwise the page
// draws nothing, takes no input and plays no sound. Each backend links its
// own answer (the desktop's here, a page's in platform/web/).
class HostFramePacing {
public:
    // Whether the host hands out the frames.
    static bool pacedByHost();
    // Gives the thread back to the host until its next frame; returns at
    // once where the host does not pace the frames.
    static void waitForFrame();
};

}  // namespace wick
