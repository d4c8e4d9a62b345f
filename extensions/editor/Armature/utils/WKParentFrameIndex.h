#pragma once

#include <cstddef>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace wick {
namespace extension {

// The key frames ("f" elements) of a parent bone in an XML movement, laid
// out on the parent's timeline once, so that every child bone can find the
// parent frame under each of its own frames without reading the parent's
// frames again.
//
// Frame k starts where frame k-1 ends and lasts its "dr"; a frame without a
// readable "dr" lasts as long as the one before it (the first: 0). It holds
// the times t with start <= t < start + length, so a frame of length 0 or
// below holds none.
//
// A child walks forward through the parent's frames with a cursor of its
// own (frameAt): the current parent frame is kept while it holds the time;
// otherwise the cursor moves to the next frame that holds it, or past the
// last frame when none does, and the parent frame is then the last one. The
// answers are those of walking the frames one by one, found by a search:
// when no length is negative (any real export) the frames are in time
// order and a binary search finds the one frame that can hold a time;
// otherwise a tree over the frames, each node holding the union of its
// frames' spans, finds the next frame holding it in O(log^2 n).
class WKParentFrameIndex {
public:
    // The frames of the element; none for a null element.
    explicit WKParentFrameIndex(const tinyxml2::XMLElement* parentElement);

    // The parent frame for a child frame at `time`, moving `cursor` (the
    // number of parent frames the child has passed, 0 at its start). Null
    // while no frame was passed (there are none).
    const tinyxml2::XMLElement* frameAt(long long time, size_t* cursor) const;

private:
    // A span of time, [begin, end).
    struct Span {
        long long begin;
        long long end;
    };

    bool holds(size_t frame, long long time) const;
    // The frame holding `time` when lengths are never negative; -1 if none.
    long long frameHolding(long long time) const;
    // Fills node `node` of the tree over frames [low, high).
    void buildSpans(size_t node, size_t low, size_t high);
    // The first frame at or after `from` in [low, high) holding `time`; -1
    // if none.
    long long nextHolding(size_t node, size_t low, size_t high, size_t from, long long time) const;

    std::vector<const tinyxml2::XMLElement*> m_frames;
    std::vector<long long> m_starts;
    std::vector<long long> m_lengths;
    // For each frame, the last frame at or before it with a positive length
    // (-1 when there is none).
    std::vector<long long> m_lastPositive;
    bool m_ordered;
    // Frames out of order only: per tree node, the union of its frames'
    // spans as sorted disjoint spans (node 1 covers all frames, node i's
    // halves are 2i and 2i + 1).
    std::vector<std::vector<Span>> m_spans;
};

}  // namespace extension
}  // namespace wick
