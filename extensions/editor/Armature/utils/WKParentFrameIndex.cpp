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
    const long long candidate = m_lastPositive[started - 1];
    return candidate >= 0 && holds(static_cast<size_t>(candidate), time) ? candidate : -1;
}

const tinyxml2::XMLElement* WKParentFrameIndex::frameAt(long long time, size_t* cursor) const {
    const size_t count = m_frames.size();
    if (*cursor == 0 || !holds(*cursor - 1, time)) {
        if (m_ordered) {
            const long long frame = frameHolding(time);
            *cursor = frame >= static_cast<long long>(*cursor) ? static_cast<size_t>(frame) + 1 : count;
        } else {
            // Negative lengths (a broken file) leave the frames unordered:
            // the walk, which never goes back, is taken as it is.
            while (*cursor < count && !holds((*cursor)++, time)) {
            }
        }
    }
    return *cursor > 0 ? m_frames[*cursor - 1] : nullptr;
}

}  // namespace extension
}  // namespace wick
