/*
 * Decodes a node by the signs of its two indices, which select one of four layouts and so decide
 * what the count byte and the offsets mean. rawType makes that choice for the type and GetName
 * repeats it for the key, so a change to the layouts has to reach both. Child access asks
 * GetChildNum first, which keeps a bare value's type byte from being taken for a child count.
 */
#include "extensions/editor/Json/CsbNode.h"

#include <cstring>

#include "extensions/editor/Json/CsbLoader.h"

namespace wick {
namespace extension {

namespace {

const int kTypeFalse = 1;
const int kTypeTrue = 2;
const int kTypeObject = 3;
const int kTypeArray = 4;
const int kTypeString = 5;

}  // namespace

int CsbNode::rawType(const CsbLoader* loader) const {
    const int objectIdx = objectIndex();
    const int attribIdx = attribIndex();
    if (objectIdx >= 0) {
        if (attribIdx < 0) {
            return kTypeObject;
        }
        const CsbAttribDesc* attrib = loader->attribDescAt(loader->objectDescAt(objectIdx), attribIdx);
        // Type letters count up from 'N': 'N' gives 0 (null), 'S' gives 5 (string), 'T' gives 6
        // (number). A description that is not found gives 0.
        return attrib ? attrib->typeLetter() - 'N' : 0;
    }
    return attribIdx < 0 ? kTypeArray : childCountByte();
}

const char* CsbNode::rawValue(const CsbLoader* loader) const {
    return loader->stringAt(valueOffset());
}

int CsbNode::GetType(const CsbLoader* loader) const {
    const int type = rawType(loader);
    if (type == kTypeFalse || type == kTypeTrue) {
        // The text overrules the stored type: a node stored as true whose text is "0" answers
        // false.
        return rawValue(loader)[0] == '0' ? kTypeFalse : kTypeTrue;
    }
    return type;
}

const char* CsbNode::GetName(const CsbLoader* loader) const {
    const int objectIdx = objectIndex();
    const int attribIdx = attribIndex();
    if (objectIdx >= 0) {
        const CsbObjectDesc* desc = loader->objectDescAt(objectIdx);
        if (attribIdx >= 0) {
            const CsbAttribDesc* attrib = loader->attribDescAt(desc, attribIdx);
            return attrib ? attrib->GetName(loader) : "";
        }
        // With no attribute index the value field holds the object's own key; only when that is
        // empty does the kind's name stand in.
        const char* value = rawValue(loader);
        if (value[0] != '\0') {
            return value;
        }
        return desc ? desc->GetName(loader) : "";
    }
    if (attribIdx >= 0) {
        return loader->stringAt(childArrayOffset());
    }
    return rawValue(loader);
}

const char* CsbNode::GetValue(const CsbLoader* loader) const {
    const char* value = rawValue(loader);
    // The pool may share one "null" text between nodes of several types, so
    // the answer is computed, never written back into the pool.
    if (rawType(loader) == kTypeString && std::strcmp(value, "null") == 0) {
        return "";
    }
    return value;
}

int CsbNode::GetChildNum() const {
    return isBareValue() ? 0 : childCountByte();
}

const CsbNode* CsbNode::GetChildArray(const CsbLoader* loader) const {
    const int count = GetChildNum();
    return count > 0 ? loader->nodesAt(childArrayOffset(), count) : nullptr;
}

const CsbNode* CsbNode::GetChild(const CsbLoader* loader, int index) const {
    if (index < 0 || index >= GetChildNum()) {
        return nullptr;
    }
    const CsbNode* children = GetChildArray(loader);
    // A positive count does not guarantee an array, so null is tested before the index is added.
    return children ? children + index : nullptr;
}

}  // namespace extension
}  // namespace wick
