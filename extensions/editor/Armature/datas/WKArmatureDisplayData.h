#pragma once

#include "extensions/editor/Armature/datas/WKDisplayData.h"

namespace wick {
namespace extension {

// A display that shows a nested armature, named by displayName.
class WKArmatureDisplayData : public WKDisplayData {
public:
    WKArmatureDisplayData();
    ~WKArmatureDisplayData() override;
};

}  // namespace extension
}  // namespace wick
