/*
 * Pads with a fixed run of zeros, so 0 to 99 give four digits.
 */
#include "tools/assetgen/FrameNames.h"

namespace assetgen {

std::string FrameNames::numbered(const std::string& prefix, int n) {
    return prefix + (n < 10 ? "000" : "00") + std::to_string(n) + ".png";
}

}  // namespace assetgen
