#pragma once

#include <set>
#include <string>

namespace wick {

// The name of `known` nearest `name`, for a line about a name no reader
// knows ("touchable" -> "touchAble"); "" when none is close. Close is the
// same letters in another case, or, for a name of 4 letters or more, one
// letter changed, put in or left out, or two neighbours swapped (two such
// for 8 letters or more), case aside. Of names equally close the first in order wins.
std::string wkNearestName(const std::string& name, const std::set<std::string>& known);

}  // namespace wick
