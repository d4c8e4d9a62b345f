/*
 * Makes damaged binary files in two ways: by overwriting or cutting the bytes of a finished file,
 * and by filling a CsbImage with records that point to the wrong place before file() turns it into
 * bytes. The second kind links records by index through CsbImage::nodeOffset, so a record may name
 * children that are added later. This makes the order of addNode calls part of each shape: the
 * record added n-th must be the one that others refer to as n. Each result pairs the bytes with a
 * label describing the damage.
 */
#include "tools/editor-fixtures/MalformedCsb.h"

#include <zlib.h>

#include <stdexcept>

namespace editorfixtures {

namespace {

// The node of an array with `count` children starting at record `first`.
CsbImage::Node arrayNode(const CsbImage& image, size_t first, int count) {
    CsbImage::Node node{};
    node.objectIndex = -1;
    node.attribIndex = -1;
    // The count is cut to one byte, so callers must stay within 0 to 255; 256 would be stored as
    // 0.
    node.childCount = static_cast<uint8_t>(count);
    node.childArrayOffset = count > 0 ? CsbImage::nodeOffset(first) : 0;
    return node;
}

// A small valid tree: an object with a string member and an array member
// holding one number.
CsbImage smallImage() {
    // Records are numbered as they are added: 0 the root, 1 "name", 2 "list", 3 the number. The
    // root's two children are the adjacent records 1 and 2, and the list's single child is 3.
    // recordsOutOfRange edits records by these indexes, so a change of order here must be carried
    // over there.
    CsbImage image;
    const uint32_t empty = image.intern("");
    image.objectDescs.push_back({image.intern("Root"), 0});
    image.attribs.push_back({'S', image.intern("name")});
    image.attribs.push_back({'R', image.intern("list")});
    CsbImage::Node root{};
    root.objectIndex = 0;
    root.attribIndex = -1;
    root.childCount = 2;
    root.valueOffset = empty;
    root.childArrayOffset = CsbImage::nodeOffset(1);
    image.addNode(root);
    CsbImage::Node name{};
    name.objectIndex = 0;
    name.attribIndex = 0;
    name.valueOffset = image.intern("small");
    image.addNode(name);
    CsbImage::Node list{};
    list.objectIndex = 0;
    list.attribIndex = 1;
    list.childCount = 1;
    list.valueOffset = empty;
    list.childArrayOffset = CsbImage::nodeOffset(3);
    image.addNode(list);
    CsbImage::Node element{};
    element.objectIndex = -1;
    element.attribIndex = 0;
    element.childCount = 6;
    element.valueOffset = image.intern("42");
    // A bare array element has no child records; its childArrayOffset holds the offset of a name
    // string instead. One variant in recordsOutOfRange breaks just that offset.
    element.childArrayOffset = empty;
    image.addNode(element);
    return image;
}

uint32_t nextRandom(uint32_t& state) {
    // xorshift32: the same sequence on every machine.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

// Each variant holds its own copy, so the total grows with the square of the size: a file of 1000
// bytes gives 1000 variants and 499500 bytes. An empty file gives none.
std::vector<MalformedCsb::Variant> MalformedCsb::truncations(const std::vector<unsigned char>& file) {
    std::vector<Variant> out;
    for (size_t length = 0; length < file.size(); ++length) {
        out.push_back({"truncated to " + std::to_string(length) + " bytes",
                       std::vector<unsigned char>(file.begin(), file.begin() + static_cast<long>(length))});
    }
    return out;
}

// Each copy starts from the unchanged file, so damage does not build up from one variant to the
// next. The file must hold at least one byte when count is above zero, because positions are
// remainders by its size.
std::vector<MalformedCsb::Variant> MalformedCsb::byteFlips(const std::vector<unsigned char>& file, size_t count,
                                                           uint32_t seed) {
    std::vector<Variant> out;
    // Xorshift maps zero to zero, so a zero seed would repeat the same value forever; 1 takes its
    // place.
    uint32_t state = seed ? seed : 1;
    for (size_t n = 0; n < count; ++n) {
        std::vector<unsigned char> bytes = file;
        const int flips = 1 + static_cast<int>(nextRandom(state) % 4);
        std::string label = "flip";
        for (int i = 0; i < flips; ++i) {
            // Positions range over the whole file, header included. One position can be drawn
            // twice, and the new byte can equal the old one. The number and order of draws fix the
            // sequence, so an extra draw would change the later files for the same seed.
            const size_t at = nextRandom(state) % bytes.size();
            bytes[at] = static_cast<unsigned char>(nextRandom(state));
            label += " @" + std::to_string(at);
        }
        out.push_back({label, bytes});
    }
    return out;
}

std::vector<MalformedCsb::Variant> MalformedCsb::offsetsOutOfRange(const CsbImage& image) {
    std::vector<Variant> out;
    const std::vector<unsigned char> stored = image.file(false);
    const uint32_t bodySize = static_cast<uint32_t>(stored.size() - CsbImage::kHeaderSize);
    const struct {
        const char* name;
        size_t at;
    } fields[] = {
        {"attribPoolOffset", CsbImage::kAttribPoolAt},
        {"nodePoolOffset", CsbImage::kNodePoolAt},
        {"stringPoolOffset", CsbImage::kStringPoolAt},
    };
    for (const auto& field : fields) {
        // The first value lies just past the body. The other two sit near 2^32, where 32-bit sums
        // wrap: 0xFFFFFFF0 + 16 is 0, so a check that adds before comparing would let them
        // through.
        for (uint32_t value : {bodySize + 1, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
            std::vector<unsigned char> bytes = stored;
            putU32(bytes, field.at, value);
            out.push_back({std::string(field.name) + " = " + std::to_string(value), bytes});
        }
    }
    // The node pool starting where its root record would cross the end.
    std::vector<unsigned char> bytes = stored;
    // The start itself is inside the body, so only a check on the end of the record can refuse
    // this one.
    putU32(bytes, CsbImage::kNodePoolAt, bodySize - 8);
    out.push_back({"root record crosses the end of the body", bytes});
    // A compressed body said to be longer than the file.
    const std::vector<unsigned char> packed = image.file(true);
    // packed.size() counts the header as well, so as a body length it is too large by exactly
    // kHeaderSize.
    for (uint32_t value : {static_cast<uint32_t>(packed.size()), 0xFFFFFFFFu}) {
        std::vector<unsigned char> longer = packed;
        putU32(longer, CsbImage::kCompressedSizeAt, value);
        out.push_back({"compressedSize = " + std::to_string(value), longer});
    }
    return out;
}

MalformedCsb::Variant MalformedCsb::shortInflation(const CsbImage& image) {
    std::vector<unsigned char> bytes = image.file(true);
    // Only the claimed size changes; the stream stays whole and ends normally, so the mismatch
    // shows only when the inflated length is compared with dataSize.
    putU32(bytes, CsbImage::kDataSizeAt, getU32(bytes, CsbImage::kDataSizeAt) + 64);
    return {"stream inflates to fewer bytes than dataSize", bytes};
}

MalformedCsb::Variant MalformedCsb::oversizedInflation(const CsbImage& image) {
    std::vector<unsigned char> bytes = image.file(true);
    // 0x80000000 is also negative when read as a signed 32-bit number.
    putU32(bytes, CsbImage::kDataSizeAt, 0x80000000u);
    return {"dataSize above the inflate ceiling", bytes};
}

MalformedCsb::Variant MalformedCsb::ancestorCycle() {
    CsbImage image;
    image.intern("");
    // root -> 1 -> 2 -> 3 -> root
    image.addNode(arrayNode(image, 1, 1));
    // Each offset names an existing record, so bounds checks alone do not find the loop.
    image.addNode(arrayNode(image, 2, 1));
    image.addNode(arrayNode(image, 3, 1));
    image.addNode(arrayNode(image, 0, 1));
    return {"child array points back at the root", image.file(false)};
}

MalformedCsb::Variant MalformedCsb::selfCycle() {
    CsbImage image;
    image.intern("");
    // Record 0 leads to record 1, which names itself, so the loop sits below the root and never
    // returns to it.
    image.addNode(arrayNode(image, 1, 1));
    image.addNode(arrayNode(image, 1, 1));
    return {"node is its own child", image.file(false)};
}

MalformedCsb::Variant MalformedCsb::exponentialSharedChildren(int levels) {
    CsbImage image;
    image.intern("");
    // Root: one array whose two children are pair 0; each pair's nodes
    // both point at the next pair; the last pair has no children.
    image.addNode(arrayNode(image, 1, 2));
    for (int level = 0; level < levels; ++level) {
        // Pair n occupies records 1 + 2n and 2 + 2n. With three levels the pairs are records 1-2,
        // 3-4 and 5-6: seven records in all, yet a walk that follows every link visits 1 + 2 + 4 +
        // 8 = 15 nodes. levels must be at least 1, or the root would name two children that are
        // not added.
        const size_t next = 1 + 2 * static_cast<size_t>(level + 1);
        const int count = level + 1 < levels ? 2 : 0;
        image.addNode(arrayNode(image, next, count));
        image.addNode(arrayNode(image, next, count));
    }
    return {"shared child arrays expand to 2^" + std::to_string(levels + 1) + " paths", image.file(false)};
}

MalformedCsb::Variant MalformedCsb::deepChain(size_t depth) {
    CsbImage image;
    image.intern("");
    image.nodes.reserve(depth);
    for (size_t i = 0; i < depth; ++i) {
        // Record i names record i + 1 as its one child, and the last names none. The file grows by
        // one record per level, while a recursive reader would need a stack frame for each.
        image.addNode(arrayNode(image, i + 1, i + 1 < depth ? 1 : 0));
    }
    return {"arrays nested " + std::to_string(depth) + " deep", image.file(false)};
}

MalformedCsb::Variant MalformedCsb::sharedLongText(size_t length) {
    CsbImage image;
    const uint32_t empty = image.intern("");
    const uint32_t text = image.intern(std::string(length, 'x'));
    // 255 is the most a one-byte child count can hold. The text is stored once and shared by
    // offset, so with a length of 1000 the elements stand for 255000 bytes of text.
    image.addNode(arrayNode(image, 1, 255));
    for (int i = 0; i < 255; ++i) {
        CsbImage::Node element{};
        element.objectIndex = -1;
        element.attribIndex = 0;
        element.childCount = 5;
        element.valueOffset = text;
        element.childArrayOffset = empty;
        image.addNode(element);
    }
    return {"255 references to one text of " + std::to_string(length) + " bytes", image.file(false)};
}

MalformedCsb::Variant MalformedCsb::unterminatedString() {
    CsbImage image;
    image.intern("");
    CsbImage::Node root = arrayNode(image, 0, 0);
    // Taken before the text is appended, so the offset names its first character. Appending
    // straight to the pool adds no terminating zero.
    root.valueOffset = static_cast<uint32_t>(image.strings.size());
    image.addNode(root);
    image.strings += "no end";
    return {"string without terminator", image.file(false)};
}

// Each block starts from a fresh smallImage and changes one field, so a refusal can be traced to
// that field alone.
std::vector<MalformedCsb::Variant> MalformedCsb::recordsOutOfRange() {
    std::vector<Variant> out;
    {
        CsbImage image = smallImage();
        image.nodes[0].objectIndex = 500;
        out.push_back({"root names an object kind past the body", image.file(false)});
    }
    {
        CsbImage image = smallImage();
        image.nodes[1].attribIndex = 400;
        out.push_back({"member names an attribute past the body", image.file(false)});
    }
    {
        CsbImage image = smallImage();
        // Close enough to 2^32 that adding 8 in 32 bits wraps to 0.
        image.objectDescs[0].attribListOffset = 0xFFFFFFF8u;
        out.push_back({"attribute list offset past the body", image.file(false)});
    }
    {
        CsbImage image = smallImage();
        image.objectDescs[0].nameOffset = 0xFFFFFF00u;
        out.push_back({"object kind name past the body", image.file(false)});
    }
    {
        CsbImage image = smallImage();
        // The pool's size is the first offset after its last byte, the smallest one that is out of
        // range.
        image.attribs[1].nameOffset = static_cast<uint32_t>(image.strings.size());
        out.push_back({"attribute name at the end of the body", image.file(false)});
    }
    {
        CsbImage image = smallImage();
        image.nodes[1].valueOffset = 0x7FFFFFFFu;
        out.push_back({"value text past the body", image.file(false)});
    }
    {
        CsbImage image = smallImage();
        image.nodes[3].childArrayOffset = 0x10000u;
        out.push_back({"bare value's name past the body", image.file(false)});
    }
    {
        // The child offset lands 8 bytes before the end of the body: the record starts inside and
        // finishes outside.
        CsbImage image = smallImage();
        // The node pool runs to the end of the body but for the strings.
        image.nodes[2].childArrayOffset =
            CsbImage::nodeOffset(image.nodes.size()) + static_cast<uint32_t>(image.strings.size()) - 8;
        out.push_back({"child array crosses the end of the body", image.file(false)});
    }
    {
        CsbImage image = smallImage();
        // The first child stays at record 1, but 255 children would need records up to 255 where
        // only four exist.
        image.nodes[0].childCount = 255;
        out.push_back({"child count beyond the body", image.file(false)});
    }
    return out;
}

}  // namespace editorfixtures
