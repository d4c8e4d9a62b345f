#pragma once

#include <string>

#include "tools/editor-fixtures/FixtureValue.h"

namespace editorfixtures {

// Writes a fixture tree as JSON text (members in their order, numbers with
// their own digits, strings escaped).
class JsonTextWriter {
public:
    static std::string write(const FixtureValue& value);
    // "[[[...]]]" nested `depth` deep, for parsers that must not recurse.
    static std::string deepArrays(size_t depth);
};

}  // namespace editorfixtures
