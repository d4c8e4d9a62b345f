#pragma once

#include <string>

#include "engine/base/WKArray.h"
#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

class WKFrameData;

// The timeline of one bone in one movement: its key frames in time order,
// its start offset (a fraction of the movement), its speed factor and its
// length in frames.
class WKMovementBoneData : public WKObject {
public:
    WKMovementBoneData();
    ~WKMovementBoneData() override;
    WKMovementBoneData(const WKMovementBoneData&) = delete;
    WKMovementBoneData& operator=(const WKMovementBoneData&) = delete;

    // Empties the frame list.
    virtual bool init();
    // Appends (and retains) the frame; a null frame is ignored.
    void addFrameData(WKFrameData* frameData);
    // Frame `index`; null for an index outside the list, so that a frame
    // number read from a file can never reach past it.
    WKFrameData* getFrameData(int index);

    float delay;
    float scale;
    float duration;
    std::string name;
    WKArray frameList;
};

}  // namespace extension
}  // namespace wick
