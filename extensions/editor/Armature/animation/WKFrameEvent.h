#pragma once

#include <string>

namespace wick {
namespace extension {

class WKBone;

// A key-frame event waiting in the player's queue until the tween pass is
// over: the bone whose track holds the key frame (retained by the queue, so
// that a callback removing it leaves the later records valid), the frame's
// event text, the key frame's number and the play position, in frames, when
// the tween passed it.
struct WKFrameEvent {
    WKBone* bone;
    std::string frameEventName;
    int originFrameIndex;
    int currentFrameIndex;
};

}  // namespace extension
}  // namespace wick
