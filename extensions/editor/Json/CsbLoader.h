#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "extensions/editor/Json/CsbAttribDesc.h"
#include "extensions/editor/Json/CsbFileHeader.h"
#include "extensions/editor/Json/CsbNode.h"
#include "extensions/editor/Json/CsbObjectDesc.h"

namespace wick {
namespace extension {

// Opens a binary editor file (".csb"): an 88-byte header, then a body that
// is stored as it is or as one zlib stream. The body holds the object-kind
// array, the attribute-description pool, the node pool (root first) and the
// string pool. The loader builds nothing: node questions are answered from
// the records in the body.
//
// Files are often broken or hostile, so ReadBinaryBuffer takes the length of
// the bytes and accepts a file only when everything a reader can reach lies
// inside the body: the header, the pools, every record reachable from the
// root and every string such a record names (with its terminator). The walk
// that checks this is iterative and refuses a child array that points back
// at an ancestor, a tree deeper than kMaxDepth, and a tree whose expansion
// (shared child arrays nested into each other) visits more than
// kExpansionFactor times the records the node pool can hold. Texts are
// shared in the pool too, so the walk also refuses a tree whose reachable
// texts, counted once per reference, add up to more than kTextFactor times
// the body (plus kTextSlack bytes): reading every name and value of an
// accepted file costs time in proportion to its size. A refusal is false
// and one log line naming the reason. After a successful read, no
// reachable node can make a reader recurse or loop without end, and the
// node accessors stay inside the body even for records not reached.
//
// The caller's bytes are never written. A stored body is read in place, so
// the caller keeps the bytes alive while the loader is used; an inflated
// body belongs to the loader and goes with it. One loader reads one file: a
// second ReadBinaryBuffer after a success returns true and keeps the first.
class CsbLoader {
public:
    static const int kMaxDepth = 256;
    static const int kExpansionFactor = 4;
    static const int kTextFactor = 16;
    static const size_t kTextSlack = 1 << 20;

    CsbLoader();
    ~CsbLoader();
    CsbLoader(const CsbLoader&) = delete;
    CsbLoader& operator=(const CsbLoader&) = delete;

    bool ReadBinaryBuffer(const char* fileBytes, size_t length);

    // Null until a file was read.
    const CsbNode* GetRootCsbNode() const { return m_rootNode; }
    const CsbObjectDesc* GetCsbObjectDescArray() const { return m_objectDescArray; }
    const CsbFileHeader* GetFileHeader() const { return m_fileHeader; }
    const char* GetAttribDescPoolAddress() const;
    const char* GetNodePoolAddress() const;
    const char* GetStringPoolAddress() const;

    // Bounds-checked resolution of the offsets in the records, used by the
    // record types. Strings answer the empty text and records null when
    // they do not lie inside the body.
    const char* stringAt(uint32_t offset) const;
    const CsbObjectDesc* objectDescAt(int index) const;
    const CsbAttribDesc* attribDescAt(const CsbObjectDesc* desc, int index) const;
    const CsbAttribDesc* attribDescAtOffset(uint32_t offset) const;
    const CsbNode* nodesAt(uint32_t offset, int count) const;

private:
    bool refuse(const char* reason);
    bool stringValid(uint32_t offset) const;
    // Checks one text a node names and charges its length to the budget.
    bool spendText(uint32_t offset, uint64_t* budget, const char** reason) const;
    // False (with the reason) when the node names anything outside the body.
    bool checkNode(const CsbNode* node, uint64_t* budget, const char** reason) const;
    bool walkTree(const char** reason) const;

    const CsbFileHeader* m_fileHeader;
    const CsbNode* m_rootNode;
    const CsbObjectDesc* m_objectDescArray;
    const unsigned char* m_data;
    size_t m_dataLength;
    // One past the body's last zero byte (0 when it has none): a text is
    // terminated inside the body exactly when it starts before this.
    size_t m_textEnd;
    std::unique_ptr<unsigned char[]> m_inflated;
};

}  // namespace extension
}  // namespace wick
