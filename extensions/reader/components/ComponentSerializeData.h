#pragma once

#include <rapidjson/document.h>

#include <string>

namespace wick {
namespace extension {

class CsbLoader;
struct CsbNode;

// What a scene reader hands to an editor component's serialize (as an
// untyped pointer): the component's entry of a JSON scene, or the entry's
// children in a binary scene with the loader that reads them. A component
// reads the JSON entry when it is set, else the binary entry; with neither it
// reads nothing and fails.
//
// Binary entries are read by position among their children. The record
// therefore carries the number of the entry's children beside the pointer
// to the first one, and every positional read goes through binaryChild,
// which answers null for a position past the last child: an entry with too
// few children reads as one whose later fields are absent, never as the
// records that happen to follow it.
struct ComponentSerializeData {
    // The fields every component entry shares, read from either form. Texts
    // point into the JSON document or the loader's body and live as long as
    // they do; null means absent.
    struct Entry {
        const char* className = nullptr;
        const char* name = nullptr;
        bool hasFileData = false;
        const char* path = nullptr;
        const char* plistFile = nullptr;
        // -1 when absent (which every component refuses).
        int resourceType = -1;
        int loop = 0;
        const char* selectedActionName = nullptr;
    };

    // The component's JSON object, or null for a binary scene.
    const rapidjson::Value* jsonEntry = nullptr;
    // The first of the entry's children (consecutive records), or null for
    // a JSON scene.
    const CsbNode* binaryEntry = nullptr;
    // The loader of the binary scene the children belong to, or null.
    CsbLoader* binaryLoader = nullptr;
    // The number of children binaryEntry starts.
    int binaryChildCount = 0;

    // Reads the entry: the JSON keys "classname", "name", "fileData" (with
    // "path", "plistFile", "resourceType"), "loop" and "selectedactionname";
    // else the binary children by position: class name 2nd, component name
    // 3rd, the file data at `fileDataPosition` (its children path, plist
    // file, resource type), loop 6th, selected action 7th, numbers read like
    // atoi. Values of another type read as absent (or their default). False
    // when there is neither entry.
    bool readEntry(int fileDataPosition, Entry* entry) const;

    // The full path of a file an entry names, through the file utilities'
    // data-file rule (scene files are data: their names may not reach out of
    // the resources). "" with one log line, naming the component, when the
    // name is refused or no such file is found; "" quietly for a null or
    // empty name.
    static std::string dataFilePath(const char* component, const char* name);

    // Child `position` (1 for the first) of the binary entry; null when
    // there is no binary entry or loader, the position is outside
    // 1..binaryChildCount, or the children would not lie inside the loader's
    // body.
    const CsbNode* binaryChild(int position) const;
    // The value text of that child; null when the child is absent.
    const char* binaryValue(int position) const;
    // The value text of child `position` (1 for the first) of `node`; null
    // when the node or that child is absent.
    const char* binaryValueOf(const CsbNode* node, int position) const;
};

}  // namespace extension
}  // namespace wick
