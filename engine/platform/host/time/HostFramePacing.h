#pragma once

#include <functional>

namespace wick {

// Who paces the frame loop, and who runs it. On the desktop the loop itself
// does (it sleeps to the next frame's time, or a swap that waits for the
// display does), one frame after another. In a page the browser hands out
// the frames, one at each of its animation frames, and the thread must go
// back to it in between: otherwise the page draws nothing, takes no input
// and plays no sound. Each backend links its own answer (the desktop's here,
// a page's in platform/web/).
class HostFramePacing {
public:
    // One pass of a frame loop: draws a frame (or finds the loop over) and
    // says whether more frames are wanted.
    typedef std::function<bool()> Step;

    // Whether the host hands out the frames.
    static bool pacedByHost();
    // Calls step once a frame until it returns false, then done.
    //
    // On the desktop: here and now, one step after another; done has run
    // when this returns.
    //
    // In a page: one step at each of the browser's animation frames, done
    // from the callback of the last. Called from a step or a done (the next
    // stretch of frames), it returns at once and the new steps start at the
    // next animation frame. Called anywhere else (a program's main), it never
    // returns: the caller's stack is left as it stands, so whatever lives on
    // it (a program's launcher and application in main) lives on while the
    // frames run, and nothing after the call runs; what follows the frames
    // belongs in done.
    static void runFrames(Step step, std::function<void()> done);
    // The program's work after its last frame is over, with this exit
    // status. On the desktop, nothing: main returns the status. In a page,
    // whose main never returns, the page's Module.wickExitStatus, and a line
    // on the console when it is not 0.
    static void programDone(int status);
};

}  // namespace wick
