/*
 * Maps a time to the "f" child of an XML element that covers it, laying the children end to end in
 * document order. The constructor computes starts and lengths; if a length is negative it also
 * builds a tree of merged spans, since starts may then go backwards. frameAt picks the matching
 * search and moves a cursor that the caller keeps between calls. The index holds bare element
 * pointers, so the XML document must outlive it.
 */
#include "extensions/editor/Armature/utils/WKParentFrameIndex.h"

#include <tinyxml2.h>

#include <algorithm>

namespace wick {
namespace extension {

WKParentFrameIndex::WKParentFrameIndex(const tinyxml2::XMLElement* parentElement) : m_ordered(true) {
    if (!parentElement) {
        return;
    }
    long long start = 0;
    long long length = 0;
    long long lastPositive = -1;
    for (const tinyxml2::XMLElement* f = parentElement->FirstChildElement("f"); f; f = f->NextSiblingElement("f")) {
        start += length;
        int duration = 0;
        // A frame without a readable "dr" keeps the previous length: 5, none, 3 gives lengths 5,
        // 5, 3 and starts 0, 5, 10.
        if (f->QueryIntAttribute("dr", &duration) == tinyxml2::XML_SUCCESS) {
            length = duration;
        }
        if (length > 0) {
            lastPositive = static_cast<long long>(m_frames.size());
        }
        m_ordered = m_ordered && length >= 0;
        m_frames.push_back(f);
        m_starts.push_back(start);
        m_lengths.push_back(length);
        m_lastPositive.push_back(lastPositive);
    }
    if (!m_ordered) {
        m_spans.resize(4 * m_frames.size());
        buildSpans(1, 0, m_frames.size());
    }
}

// The range must not be empty, or the recursion would not end. The reference below survives the
// recursion because m_spans was sized beforehand.
void WKParentFrameIndex::buildSpans(size_t node, size_t low, size_t high) {
    std::vector<Span>& spans = m_spans[node];
    if (high - low == 1) {
        if (m_lengths[low] > 0) {
            spans.push_back(Span{m_starts[low], m_starts[low] + m_lengths[low]});
        }
        return;
    }
    const size_t middle = low + (high - low) / 2;
    buildSpans(2 * node, low, middle);
    buildSpans(2 * node + 1, middle, high);
    const std::vector<Span>& left = m_spans[2 * node];
    const std::vector<Span>& right = m_spans[2 * node + 1];
    std::vector<Span> both(left.size() + right.size());
    std::merge(left.begin(), left.end(), right.begin(), right.end(), both.begin(),
               [](const Span& a, const Span& b) { return a.begin < b.begin; });
    for (const Span& span : both) {
        // Touching or overlapping spans join, so [0,5) and [5,8) become [0,8). The binary search
        // in nextHolding needs this sorted, disjoint result.
        if (!spans.empty() && span.begin <= spans.back().end) {
            spans.back().end = std::max(spans.back().end, span.end);
        } else {
            spans.push_back(span);
        }
    }
}

long long WKParentFrameIndex::nextHolding(size_t node, size_t low, size_t high, size_t from, long long time) const {
    if (high <= from) {
        return -1;
    }
    // Some frame of the node holds the time exactly when the union of their
    // spans does.
    const std::vector<Span>& spans = m_spans[node];
    const auto after =
        std::upper_bound(spans.begin(), spans.end(), time, [](long long t, const Span& s) { return t < s.begin; });
    if (after == spans.begin() || time >= (after - 1)->end) {
        return -1;
    }
    if (high - low == 1) {
        return static_cast<long long>(low);
    }
    const size_t middle = low + (high - low) / 2;
    // The left half goes first so that the lowest index wins. It can still fail, as its spans also
    // cover frames before `from`.
    const long long left = nextHolding(2 * node, low, middle, from, time);
    return left >= 0 ? left : nextHolding(2 * node + 1, middle, high, from, time);
}

bool WKParentFrameIndex::holds(size_t frame, long long time) const {
    return time >= m_starts[frame] && time < m_starts[frame] + m_lengths[frame];
}

long long WKParentFrameIndex::frameHolding(long long time) const {
    // Starts never decrease, and frames of positive length do not overlap:
    // only the last such frame starting at or before the time can hold it.
    const size_t started =
        static_cast<size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), time) - m_starts.begin());
    if (started == 0) {
        return -1;
    }
    // With lengths 5, 0, 3 the starts are 0, 5, 5, so time 5 finds frame 2, not the empty frame 1.
    const long long candidate = m_lastPositive[started - 1];
    return candidate >= 0 && holds(static_cast<size_t>(candidate), time) ? candidate : -1;
}

// The cursor is one past the current frame, starts at 0 and must not exceed the frame count. With
// lengths 5 and 3, times 4, 6 and 9 move it to 1, 2 and 2, the last time falling back to the last
// frame.
const tinyxml2::XMLElement* WKParentFrameIndex::frameAt(long long time, size_t* cursor) const {
    const size_t count = m_frames.size();
    if (*cursor == 0 || !holds(*cursor - 1, time)) {
        // The walk goes on to the next frame holding the time, or past the
        // last one.
        const long long frame = m_ordered ? frameHolding(time)
                                          : (count > 0 ? nextHolding(1, 0, count, *cursor, time) : -1);
        *cursor = frame >= static_cast<long long>(*cursor) ? static_cast<size_t>(frame) + 1 : count;
    }
    return *cursor > 0 ? m_frames[*cursor - 1] : nullptr;
}

}  // namespace extension
}  // namespace wick
