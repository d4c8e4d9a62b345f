#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace editorfixtures {

// The parts of a binary editor file (".csb") before they are laid out: the
// object kinds, the attribute descriptions, the node records (root first,
// children consecutive) and the string pool. Writers fill it from a tree;
// the malformed-variant makers edit it directly, record by record, and may
// override any header word.
//
// Layout: an 88-byte header (64 unused bytes, then dataSize, compressedSize,
// an unused word, attribPoolOffset, nodePoolOffset, stringPoolOffset, all
// little-endian u32), then the body: 12-byte object kinds, the attribute
// pool of 8-byte records, the node pool of 16-byte records, the strings.
struct CsbImage {
    struct ObjectDesc {
        uint32_t nameOffset;
        uint32_t attribListOffset;  // bytes from the start of the attribute pool
    };
    struct AttribDesc {
        char typeLetter;  // 'N' + JSON type number
        uint32_t nameOffset;
    };
    struct Node {
        int16_t objectIndex;
        int16_t attribIndex;
        uint8_t childCount;  // a bare value's type number
        uint32_t valueOffset;
        uint32_t childArrayOffset;  // bytes from the start of the node pool; a bare value's name offset
    };

    static const size_t kHeaderSize = 88;
    static const size_t kDataSizeAt = 64;
    static const size_t kCompressedSizeAt = 68;
    static const size_t kAttribPoolAt = 76;
    static const size_t kNodePoolAt = 80;
    static const size_t kStringPoolAt = 84;

    std::vector<ObjectDesc> objectDescs;
    std::vector<AttribDesc> attribs;
    std::vector<Node> nodes;
    std::string strings;

    // Offset of the text in the pool, adding it (with its terminator) the
    // first time; equal texts share one entry.
    uint32_t intern(const std::string& text);
    // Appends a node and answers its index.
    size_t addNode(const Node& node);
    // Byte offset of node `index` from the start of the node pool.
    static uint32_t nodeOffset(size_t index) { return static_cast<uint32_t>(index * 16); }

    uint32_t attribPoolOffset() const;
    uint32_t nodePoolOffset() const;
    uint32_t stringPoolOffset() const;
    std::vector<unsigned char> body() const;
    // The whole file, the body stored or as one zlib stream.
    std::vector<unsigned char> file(bool compressed) const;

private:
    std::map<std::string, uint32_t> m_interned;
};

// Little-endian word edits of a laid-out file.
void putU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value);
uint32_t getU32(const std::vector<unsigned char>& bytes, size_t at);

}  // namespace editorfixtures
