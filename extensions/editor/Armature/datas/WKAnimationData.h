#pragma once

#include <string>
#include <vector>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

class WKMovementData;

// All movements of one armature (named like the armature), by name, and
// their names in the order they were added, which is the order of playing
// by index. Adding a name twice keeps the later movement and lists the name
// twice.
class WKAnimationData : public WKObject {
public:
    WKAnimationData();
    ~WKAnimationData() override;
    WKAnimationData(const WKAnimationData&) = delete;
    WKAnimationData& operator=(const WKAnimationData&) = delete;

    // New and autoreleased.
    static WKAnimationData* create();

    // Stores the movement under its name and appends the name; a null
    // movement is ignored.
    void addMovement(WKMovementData* movementData);
    // The movement of that name, or null.
    WKMovementData* getMovement(const char* movementName);

    std::string name;
    WKDictionary movementDataDic;
    std::vector<std::string> movementNames;
};

}  // namespace extension
}  // namespace wick
