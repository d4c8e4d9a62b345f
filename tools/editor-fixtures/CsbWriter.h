#pragma once

#include <vector>

#include "tools/editor-fixtures/CsbImage.h"
#include "tools/editor-fixtures/FixtureValue.h"

namespace editorfixtures {

// Lays a fixture tree out as a binary editor file. Objects of one member
// list (names and types) share one object kind. An object that is the root
// or an array element is a node of its own kind without attribute; each
// member is a node of its object's kind with its attribute index; an array
// that is the root or an element belongs to no kind; a scalar element is a
// bare value (type number in the count byte, name offset in the last
// field). Children are placed breadth first, consecutive per parent.
// Booleans are stored as "1"/"0" under the letter "P"; null as "null".
class CsbWriter {
public:
    static CsbImage build(const FixtureValue& root);
    static std::vector<unsigned char> write(const FixtureValue& root, bool compressed);
};

}  // namespace editorfixtures
