#pragma once

#include <string>

#include <rapidjson/document.h>

#include "engine/nodes/WKComponent.h"

namespace wick {

class WKDictionary;

namespace extension {

// The editor component that attaches a JSON file of free-form attributes to
// a node: reading its entry parses the file it names into a document the
// component owns for its whole life.
//
// The attribute file is parsed by the shared editor-file parser (iterative,
// so a deeply nested file costs heap, never stack). A file that cannot be
// read, is empty or does not parse fails the read and leaves the document
// null. The file name goes through the file utilities' data-file rule: a
// name that leaves the resources, or is absolute, fails the read with a log
// line.
class WKComAttribute : public WKComponent {
public:
    WKComAttribute();
    ~WKComAttribute() override;

    static WKComAttribute* create();
    // The object factory's maker.
    static WKObject* createInstance();

    // Creates the (empty) values dictionary.
    bool init() override;
    // `reader` is a ComponentSerializeData.
    bool serialize(void* reader) override;
    // Reads and parses the file at the full path into the document; false
    // for a file that cannot be read, is empty or does not parse.
    bool parse(const std::string& fullPath);

    // The parsed attribute file (null before a successful read).
    const rapidjson::Document& getDocument() const { return m_doc; }

private:
    WKDictionary* m_pDict;
    rapidjson::Document m_doc;
};

}  // namespace extension
}  // namespace wick
