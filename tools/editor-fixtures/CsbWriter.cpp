/*
 * Flattens a FixtureValue tree into the records of a CsbImage. A queue walks the tree breadth
 * first: a container reserves nodes for its children as it queues them, and each node gets its
 * contents when its turn comes. Objects are reduced to a signature of member names and type
 * letters, so objects of like shape share one kind and its attribute list.
 */
#include "tools/editor-fixtures/CsbWriter.h"

#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace editorfixtures {

namespace {

char letterFor(const FixtureValue& value) {
    // Booleans share one letter; their text decides false or true.
    return static_cast<char>('N' + (value.isBool() ? FixtureValue::kTrue : value.type()));
}

class Builder {
public:
    CsbImage image;

    // Order counts in the signature, since a member's attribute index is its position: {a, b} and
    // {b, a} become two kinds. Values do not count beyond their letter.
    int kindOf(const FixtureValue& object) {
        std::vector<std::pair<std::string, char>> signature;
        for (const auto& member : object.members()) {
            signature.emplace_back(member.first, letterFor(member.second));
        }
        auto found = m_kinds.find(signature);
        if (found != m_kinds.end()) {
            return found->second;
        }
        const int index = static_cast<int>(image.objectDescs.size());
        // The index is stored in the int16_t of Node::objectIndex, so 32767 is the last one
        // allowed.
        if (index > INT16_MAX) {
            throw std::length_error("too many object kinds");
        }
        CsbImage::ObjectDesc desc;
        desc.nameOffset = image.intern("Kind" + std::to_string(index));
        // Taken before the attributes are appended, so it points at this kind's first record:
        // after kinds with 3 and 2 members the next list starts at 5 * 8 = 40.
        desc.attribListOffset = static_cast<uint32_t>(image.attribs.size() * 8);
        image.objectDescs.push_back(desc);
        for (const auto& entry : signature) {
            image.attribs.push_back({entry.second, image.intern(entry.first)});
        }
        m_kinds.emplace(signature, index);
        return index;
    }

    void build(const FixtureValue& root) {
        struct Item {
            const FixtureValue* value;
            int kind;    // the owning object's kind for a member, else -1
            int member;  // member index, or -1 when not a member
            size_t node;
        };
        std::deque<Item> queue;
        queue.push_back({&root, -1, -1, image.addNode({})});
        while (!queue.empty()) {
            const Item item = queue.front();
            queue.pop_front();
            const FixtureValue& value = *item.value;
            CsbImage::Node node{};
            const bool isMember = item.member >= 0;
            const bool isContainer = value.type() == FixtureValue::kObject || value.type() == FixtureValue::kArray;
            if (isMember) {
                node.objectIndex = static_cast<int16_t>(item.kind);
                node.attribIndex = static_cast<int16_t>(item.member);
            } else if (value.type() == FixtureValue::kObject) {
                node.objectIndex = static_cast<int16_t>(kindOf(value));
                node.attribIndex = -1;
            } else if (value.type() == FixtureValue::kArray) {
                node.objectIndex = -1;
                node.attribIndex = -1;
            } else {
                node.objectIndex = -1;
                node.attribIndex = 0;
                node.childCount = static_cast<uint8_t>(value.isBool() ? FixtureValue::kTrue : value.type());
                node.childArrayOffset = image.intern("");
            }
            node.valueOffset = image.intern(isContainer ? std::string() : value.text());
            if (isContainer) {
                const size_t count =
                    value.type() == FixtureValue::kObject ? value.members().size() : value.elements().size();
                if (count > 255) {
                    throw std::length_error("more than 255 children");
                }
                node.childCount = static_cast<uint8_t>(count);
                const size_t first = image.nodes.size();
                // The children go to the end of the pool in one run, so the first one's offset is
                // enough to reach them. With a root of two members, the second an array of two,
                // the root is node 0, the members start at byte 16 and the elements at byte 48.
                node.childArrayOffset = count > 0 ? CsbImage::nodeOffset(first) : 0;
                if (value.type() == FixtureValue::kObject) {
                    // For a member object this is its own kind, not the owner's kind that its node
                    // carries.
                    const int kind = kindOf(value);
                    for (size_t i = 0; i < count; ++i) {
                        queue.push_back({&value.members()[i].second, kind, static_cast<int>(i), image.addNode({})});
                    }
                } else {
                    for (size_t i = 0; i < count; ++i) {
                        queue.push_back({&value.elements()[i], -1, -1, image.addNode({})});
                    }
                }
            }
            // Stored by index only now, because adding the children may have moved the vector's
            // storage.
            image.nodes[item.node] = node;
        }
    }

private:
    std::map<std::vector<std::pair<std::string, char>>, int> m_kinds;
};

}  // namespace

CsbImage CsbWriter::build(const FixtureValue& root) {
    Builder builder;
    builder.build(root);
    return builder.image;
}

std::vector<unsigned char> CsbWriter::write(const FixtureValue& root, bool compressed) {
    return build(root).file(compressed);
}

}  // namespace editorfixtures
