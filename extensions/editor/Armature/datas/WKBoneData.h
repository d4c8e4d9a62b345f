#pragma once

#include <string>

#include "engine/base/WKArray.h"
#include "extensions/editor/Armature/datas/WKBaseData.h"

namespace wick {
namespace extension {

class WKDisplayData;

// One bone of an armature as exported: its transform (the WKBaseData part),
// its name, its parent's name (empty at the root) and the displays it can
// show, in file order (a key frame's displayIndex indexes them).
class WKBoneData : public WKBaseData {
public:
    WKBoneData();
    ~WKBoneData() override;
    // The base part copies with WKBaseData::operator=; the whole record never
    // does (it owns what its members point to).
    WKBoneData& operator=(const WKBoneData&) = delete;

    // Empties the display list.
    virtual bool init();
    // Appends (and retains) the display; a null display is ignored.
    void addDisplayData(WKDisplayData* displayData);

    std::string name;
    std::string parentName;
    WKArray displayDataList;
};

}  // namespace extension
}  // namespace wick
