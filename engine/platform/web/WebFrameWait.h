#pragma once

namespace wick {

// Gives the thread back to the browser until its next animation frame (the
// display's refresh), so the page draws, takes input and plays sound
// between two of the engine's frames.
void webWaitForDisplayFrame();

}  // namespace wick
