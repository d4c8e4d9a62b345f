#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/editor-fixtures/CsbImage.h"

namespace editorfixtures {

// Broken binary editor files derived from a good one or built to a shape,
// each with a label saying what is wrong with it. A sound loader refuses
// every one of them.
class MalformedCsb {
public:
    struct Variant {
        std::string label;
        std::vector<unsigned char> bytes;
    };

    // Every proper prefix of the file, lengths 0 to size - 1.
    static std::vector<Variant> truncations(const std::vector<unsigned char>& file);
    // `count` copies with one to four bytes of the body replaced, from a
    // fixed seed so that every run tries the same files. Such files are not
    // necessarily invalid; the loader must merely survive them.
    static std::vector<Variant> byteFlips(const std::vector<unsigned char>& file, size_t count, uint32_t seed);
    // Each pool offset and the compressed size pushed past the body.
    static std::vector<Variant> offsetsOutOfRange(const CsbImage& image);
    // A compressed file whose dataSize claims more than its stream gives.
    static Variant shortInflation(const CsbImage& image);
    // An object at or above the inflate ceiling: dataSize of 2^31.
    static Variant oversizedInflation(const CsbImage& image);
    // A node deep in a chain whose child array points back at the root.
    static Variant ancestorCycle();
    // A node that lists itself as its own child.
    static Variant selfCycle();
    // `levels` pairs of array nodes in which both nodes of each pair share
    // the next pair as children: 2^(levels+1) paths through a few records.
    static Variant exponentialSharedChildren(int levels);
    // A chain of arrays nested `depth` deep, one record each.
    static Variant deepChain(size_t depth);
    // An array of 255 elements that all name one text of `length` bytes:
    // reading every value would cost 255 times the file.
    static Variant sharedLongText(size_t length);
    // A string at the end of the pool without its terminator, named by the
    // root's value.
    static Variant unterminatedString();
    // Records referring to object kinds, attributes and strings past the
    // end of the body, one variant each.
    static std::vector<Variant> recordsOutOfRange();
};

}  // namespace editorfixtures
