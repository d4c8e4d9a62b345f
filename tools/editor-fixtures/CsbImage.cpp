/*
 * Turns pools of object descriptions, attributes, nodes and strings into the bytes of a binary
 * editor file. Callers fill the pools through intern, addNode and the public members; body then
 * lays them out back to back, and file puts a header before them and compresses them if asked. The
 * pool offsets are computed from record sizes, so they hold only while they agree with what body
 * writes. putU32 and getU32 patch and read finished bytes.
 */
#include "tools/editor-fixtures/CsbImage.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace editorfixtures {

namespace {

void appendU32(std::vector<unsigned char>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// Goes through the unsigned type so that a negative index keeps its bit pattern: -1 becomes FF FF.
void appendI16(std::vector<unsigned char>& out, int16_t value) {
    const uint16_t bits = static_cast<uint16_t>(value);
    out.push_back(static_cast<unsigned char>(bits & 0xFF));
    out.push_back(static_cast<unsigned char>(bits >> 8));
}

}  // namespace

// Equal texts share one offset, counted from the start of the string pool. Starting with an empty
// pool, "name" gets 0 and a following "x" gets 5, after four letters and the terminator.
uint32_t CsbImage::intern(const std::string& text) {
    auto found = m_interned.find(text);
    if (found != m_interned.end()) {
        return found->second;
    }
    const uint32_t offset = static_cast<uint32_t>(strings.size());
    strings += text;
    strings += '\0';
    m_interned.emplace(text, offset);
    return offset;
}

// Returns an index, not a byte offset.
size_t CsbImage::addNode(const Node& node) {
    nodes.push_back(node);
    return nodes.size() - 1;
}

// 12 is the three 32-bit words body writes per description. With 2 descriptions, 3 attributes and
// 4 nodes the pools start at 24, 48 and 112.
uint32_t CsbImage::attribPoolOffset() const {
    return static_cast<uint32_t>(objectDescs.size() * 12);
}

uint32_t CsbImage::nodePoolOffset() const {
    return attribPoolOffset() + static_cast<uint32_t>(attribs.size() * 8);
}

uint32_t CsbImage::stringPoolOffset() const {
    return nodePoolOffset() + static_cast<uint32_t>(nodes.size() * 16);
}

std::vector<unsigned char> CsbImage::body() const {
    std::vector<unsigned char> out;
    for (const ObjectDesc& desc : objectDescs) {
        appendU32(out, 0);
        appendU32(out, desc.nameOffset);
        appendU32(out, desc.attribListOffset);
    }
    for (const AttribDesc& attrib : attribs) {
        out.push_back(static_cast<unsigned char>(attrib.typeLetter));
        // Padding that brings the record to the 8 bytes nodePoolOffset counts on.
        out.insert(out.end(), 3, 0);
        appendU32(out, attrib.nameOffset);
    }
    for (const Node& node : nodes) {
        appendI16(out, node.objectIndex);
        appendI16(out, node.attribIndex);
        out.push_back(node.childCount);
        // Fills the node up to 16 bytes: 2 + 2 + 1 + 3 + 4 + 4.
        out.insert(out.end(), 3, 0);
        appendU32(out, node.valueOffset);
        appendU32(out, node.childArrayOffset);
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

std::vector<unsigned char> CsbImage::file(bool compressed) const {
    const std::vector<unsigned char> plain = body();
    std::vector<unsigned char> payload = plain;
    uint32_t compressedSize = 0;
    if (compressed) {
        // In and out value: first the worst-case room, then the real length, to which the payload
        // is cut.
        uLongf length = compressBound(static_cast<uLong>(plain.size()));
        payload.assign(length, 0);
        if (compress2(payload.data(), &length, plain.data(), static_cast<uLong>(plain.size()), 9) != Z_OK) {
            throw std::runtime_error("zlib could not compress the body");
        }
        payload.resize(length);
        compressedSize = static_cast<uint32_t>(length);
    }
    // The tag goes in without its terminator and the rest of the 64 bytes stays zero. Six words
    // follow, so the payload starts at byte 88.
    std::vector<unsigned char> out(64, 0);
    const char tag[] = "wick editor fixture";
    std::copy(tag, tag + sizeof(tag) - 1, out.begin());
    appendU32(out, static_cast<uint32_t>(plain.size()));
    // Stays 0 for a stored body, which tells the two cases apart.
    appendU32(out, compressedSize);
    appendU32(out, 0);
    // Offsets count from the start of the uncompressed body, not of the file.
    appendU32(out, attribPoolOffset());
    appendU32(out, nodePoolOffset());
    appendU32(out, stringPoolOffset());
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Overwrites in place and never grows the vector; at() throws std::out_of_range past the end.
void putU32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes.at(at + i) = static_cast<unsigned char>(value >> (8 * i));
    }
}

uint32_t getU32(const std::vector<unsigned char>& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The cast comes before the shift so that a high top byte does not land in the sign bit of
        // an int.
        value |= static_cast<uint32_t>(bytes.at(at + i)) << (8 * i);
    }
    return value;
}

}  // namespace editorfixtures
