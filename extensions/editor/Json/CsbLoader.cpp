/*
 * Opens a binary editor file held in memory and hands out pointers to its records and texts.
 * ReadBinaryBuffer locates or inflates the body, checks the pool offsets, then walks the whole
 * node tree before it accepts the file. A non-null m_data marks the loader as open, and a failure
 * at any stage goes through refuse, which puts it back to unopened. The lookup methods check
 * bounds themselves and answer null or an empty text, and the tree walk relies on them.
 */
#include "extensions/editor/Json/CsbLoader.h"

#include <zlib.h>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/base/WKLog.h"
#include "engine/support/ZipUtils.h"

namespace wick {
namespace extension {

CsbLoader::CsbLoader()
    : m_fileHeader(nullptr), m_rootNode(nullptr), m_objectDescArray(nullptr), m_data(nullptr), m_dataLength(0) {}

CsbLoader::~CsbLoader() = default;

// Clears each pointer into the file along with the inflated buffer, so the lookups behave as if
// nothing had been read and another read can be tried. Returns false so that callers can pass it
// straight on.
bool CsbLoader::refuse(const char* reason) {
    WKLog("CsbLoader: refused a binary editor file: %s", reason);
    m_fileHeader = nullptr;
    m_rootNode = nullptr;
    m_objectDescArray = nullptr;
    m_data = nullptr;
    m_dataLength = 0;
    m_textEnd = 0;
    m_inflated.reset();
    return false;
}

bool CsbLoader::ReadBinaryBuffer(const char* fileBytes, size_t length) {
    // An open loader keeps its file: a second call succeeds without looking at the new bytes.
    if (m_data) {
        return true;
    }
    if (!fileBytes || length < CsbFileHeader::kSize) {
        return refuse("shorter than its header");
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(fileBytes);
    // The header stays in the caller's buffer even when the body is inflated, and later lookups
    // read the pool offsets from it. The caller's bytes must therefore outlive the use of this
    // loader.
    m_fileHeader = reinterpret_cast<const CsbFileHeader*>(bytes);
    const uint32_t compressedSize = m_fileHeader->compressedSize();
    if (compressedSize == 0) {
        m_data = bytes + CsbFileHeader::kSize;
        m_dataLength = length - CsbFileHeader::kSize;
    } else {
        // The subtraction cannot wrap, as the length is at least 88 by now. A file of 100 bytes
        // can hold at most 12 compressed ones.
        if (compressedSize > length - CsbFileHeader::kSize) {
            return refuse("compressed body runs past the end of the file");
        }
        const uint32_t dataSize = m_fileHeader->dataSize();
        // Tested before the allocation, so that a header cannot demand a buffer of arbitrary size.
        if (dataSize > ZipUtils::getInflateCeiling()) {
            return refuse("inflated size above the inflate ceiling");
        }
        m_inflated.reset(new unsigned char[dataSize > 0 ? dataSize : 1]);
        // Goes in as the buffer's capacity and comes back as the number of bytes written.
        uLongf inflatedLength = dataSize;
        const int status = uncompress(m_inflated.get(), &inflatedLength, bytes + CsbFileHeader::kSize, compressedSize);
        // zlib may succeed with fewer bytes than announced; the records
        // would then be read from memory never filled.
        if (status != Z_OK || inflatedLength != dataSize) {
            return refuse("compressed body does not inflate to its size");
        }
        m_data = m_inflated.get();
        m_dataLength = dataSize;
    }

    // Held in 64 bits so that adding a record size cannot wrap. The attribute and string pools may
    // start right at the body's end, being empty, but the node pool must hold at least the root.
    const uint64_t nodePool = m_fileHeader->nodePoolOffset();
    if (m_fileHeader->attribPoolOffset() > m_dataLength || m_fileHeader->stringPoolOffset() > m_dataLength ||
        nodePool + CsbNode::kSize > m_dataLength) {
        return refuse("pool offset outside the body");
    }
    // m_textEnd is one past the last zero byte, so a text starting before it is sure to end inside
    // the body. If the last zero is at index 7, a text may start at 7 (empty) but not at 8.
    // Without a zero byte no text is valid.
    m_textEnd = 0;
    for (size_t i = m_dataLength; i > 0; --i) {
        if (m_data[i - 1] == '\0') {
            m_textEnd = i;
            break;
        }
    }
    m_objectDescArray = reinterpret_cast<const CsbObjectDesc*>(m_data);
    m_rootNode = reinterpret_cast<const CsbNode*>(m_data + nodePool);
    const char* reason = nullptr;
    // Comes last because the walk uses the lookups, which need m_data, m_textEnd and the root to
    // be set.
    if (!walkTree(&reason)) {
        return refuse(reason);
    }
    return true;
}

const char* CsbLoader::GetAttribDescPoolAddress() const {
    return m_data ? reinterpret_cast<const char*>(m_data) + m_fileHeader->attribPoolOffset() : nullptr;
}

const char* CsbLoader::GetNodePoolAddress() const {
    return m_data ? reinterpret_cast<const char*>(m_data) + m_fileHeader->nodePoolOffset() : nullptr;
}

const char* CsbLoader::GetStringPoolAddress() const {
    return m_data ? reinterpret_cast<const char*>(m_data) + m_fileHeader->stringPoolOffset() : nullptr;
}

bool CsbLoader::stringValid(uint32_t offset) const {
    if (!m_data) {
        return false;
    }
    const uint64_t start = static_cast<uint64_t>(m_fileHeader->stringPoolOffset()) + offset;
    return start < m_textEnd;
}

// Takes the text's length plus its terminator off the budget, so "abc" costs 4. A text used by
// many nodes is charged each time, which bounds the size of the expanded tree rather than of the
// stored pool. The budget is unchanged on failure.
bool CsbLoader::spendText(uint32_t offset, uint64_t* budget, const char** reason) const {
    if (!stringValid(offset)) {
        *reason = "text outside the body";
        return false;
    }
    const size_t start = static_cast<size_t>(m_fileHeader->stringPoolOffset()) + offset;
    // strlen cannot run past the body, because stringValid has found a zero byte at or after the
    // start.
    const size_t length = std::strlen(reinterpret_cast<const char*>(m_data) + start) + 1;
    if (length > *budget) {
        *reason = "the tree's texts expand beyond the size of the file";
        return false;
    }
    *budget -= length;
    return true;
}

const char* CsbLoader::stringAt(uint32_t offset) const {
    if (!stringValid(offset)) {
        return "";
    }
    return reinterpret_cast<const char*>(m_data) + m_fileHeader->stringPoolOffset() + offset;
}

// Descriptions are numbered from the start of the body, and the only upper limit is that the whole
// record fits in it.
const CsbObjectDesc* CsbLoader::objectDescAt(int index) const {
    if (!m_data || index < 0) {
        return nullptr;
    }
    const uint64_t start = static_cast<uint64_t>(index) * CsbObjectDesc::kSize;
    if (start + CsbObjectDesc::kSize > m_dataLength) {
        return nullptr;
    }
    return reinterpret_cast<const CsbObjectDesc*>(m_data + start);
}

const CsbAttribDesc* CsbLoader::attribDescAtOffset(uint32_t offset) const {
    if (!m_data) {
        return nullptr;
    }
    const uint64_t start = static_cast<uint64_t>(m_fileHeader->attribPoolOffset()) + offset;
    if (start + CsbAttribDesc::kSize > m_dataLength) {
        return nullptr;
    }
    return reinterpret_cast<const CsbAttribDesc*>(m_data + start);
}

// The object's list offset counts from the attribute pool and the index steps through 8-byte
// records. The sum is made in 64 bits, where two 32-bit offsets and the scaled index cannot
// overflow.
const CsbAttribDesc* CsbLoader::attribDescAt(const CsbObjectDesc* desc, int index) const {
    if (!m_data || !desc || index < 0) {
        return nullptr;
    }
    const uint64_t start = static_cast<uint64_t>(m_fileHeader->attribPoolOffset()) + desc->attribListOffset() +
                           static_cast<uint64_t>(index) * CsbAttribDesc::kSize;
    if (start + CsbAttribDesc::kSize > m_dataLength) {
        return nullptr;
    }
    return reinterpret_cast<const CsbAttribDesc*>(m_data + start);
}

// The whole run of nodes must fit, not just the first. A count of 0 also gives null, so callers
// must test the count before taking null as an error.
const CsbNode* CsbLoader::nodesAt(uint32_t offset, int count) const {
    if (!m_data || count <= 0) {
        return nullptr;
    }
    const uint64_t start = static_cast<uint64_t>(m_fileHeader->nodePoolOffset()) + offset;
    if (start + static_cast<uint64_t>(count) * CsbNode::kSize > m_dataLength) {
        return nullptr;
    }
    return reinterpret_cast<const CsbNode*>(m_data + start);
}

// Checks what one node refers to: its descriptions, names, value text and child array. The
// children themselves are left to walkTree.
bool CsbLoader::checkNode(const CsbNode* node, uint64_t* budget, const char** reason) const {
    const int objectIdx = node->objectIndex();
    const int attribIdx = node->attribIndex();
    if (objectIdx >= 0) {
        const CsbObjectDesc* desc = objectDescAt(objectIdx);
        if (!desc) {
            *reason = "object description outside the body";
            return false;
        }
        if (!spendText(desc->nameOffset(), budget, reason)) {
            return false;
        }
        if (attribIdx >= 0) {
            const CsbAttribDesc* attrib = attribDescAt(desc, attribIdx);
            if (!attrib) {
                *reason = "attribute description outside the body";
                return false;
            }
            if (!spendText(attrib->nameOffset(), budget, reason)) {
                return false;
            }
        }
    } else if (attribIdx >= 0 && !spendText(node->childArrayOffset(), budget, reason)) {
        return false;
    }
    if (!spendText(node->valueOffset(), budget, reason)) {
        return false;
    }
    const int count = node->GetChildNum();
    if (count > 0 && !nodesAt(node->childArrayOffset(), count)) {
        *reason = "child array outside the body";
        return false;
    }
    return true;
}

// Visits the tree depth first from the root, checking each node before going below it. One text
// budget serves the whole walk, and the path is kept in a vector so that deep nesting does not use
// up the call stack.
bool CsbLoader::walkTree(const char** reason) const {
    uint64_t textBudget = static_cast<uint64_t>(m_dataLength) * kTextFactor + kTextSlack;
    if (!checkNode(m_rootNode, &textBudget, reason)) {
        return false;
    }
    // Children may be shared, so the tree can have more visits than the pool has records; the cap
    // allows a fixed multiple of the whole records between the pool's start and the body's end.
    const uint64_t poolRecords = (m_dataLength - m_fileHeader->nodePoolOffset()) / CsbNode::kSize;
    const uint64_t maxVisits = poolRecords * kExpansionFactor;
    uint64_t visits = 1;

    struct Step {
        const CsbNode* node;
        int nextChild;
    };
    std::vector<Step> path;
    // Holds only the nodes on the current path. A node reached twice through different branches is
    // allowed, while one found below itself would loop forever.
    std::unordered_set<const CsbNode*> ancestors;
    path.push_back({m_rootNode, 0});
    ancestors.insert(m_rootNode);
    while (!path.empty()) {
        // This reference is invalid once path grows, so the child index is advanced before the
        // push and step is not used after it.
        Step& step = path.back();
        if (step.nextChild >= step.node->GetChildNum()) {
            ancestors.erase(step.node);
            path.pop_back();
            continue;
        }
        const CsbNode* child = step.node->GetChild(this, step.nextChild++);
        if (ancestors.count(child) != 0) {
            *reason = "a child array points back at an ancestor";
            return false;
        }
        if (++visits > maxVisits) {
            *reason = "the tree expands beyond the records of its node pool";
            return false;
        }
        // The root counts as the first level, so the path never holds more than kMaxDepth nodes.
        if (path.size() >= static_cast<size_t>(kMaxDepth)) {
            *reason = "the tree is nested too deeply";
            return false;
        }
        // Must come before the push: the next round reads this node's children, whose array has to
        // be known to lie in the body.
        if (!checkNode(child, &textBudget, reason)) {
            return false;
        }
        path.push_back({child, 0});
        ancestors.insert(child);
    }
    return true;
}

}  // namespace extension
}  // namespace wick
