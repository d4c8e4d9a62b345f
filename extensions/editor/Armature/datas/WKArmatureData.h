#pragma once

#include <string>

#include "engine/base/WKDictionary.h"
#include "engine/base/WKObject.h"

namespace wick {
namespace extension {

class WKBoneData;

// A skeleton: its bones by name, and the data version of the export it came
// from (which changes how the runtime combines frames with bones).
class WKArmatureData : public WKObject {
public:
    WKArmatureData();
    ~WKArmatureData() override;
    WKArmatureData(const WKArmatureData&) = delete;
    WKArmatureData& operator=(const WKArmatureData&) = delete;

    // New, initialised and autoreleased.
    static WKArmatureData* create();
    bool init();

    // Stores the bone under its name, replacing a bone of that name; a null
    // bone is ignored.
    void addBoneData(WKBoneData* boneData);
    // The bone of that name, or null.
    WKBoneData* getBoneData(const char* boneName);

    std::string name;
    WKDictionary boneDataDic;
    float dataVersion;
};

}  // namespace extension
}  // namespace wick
