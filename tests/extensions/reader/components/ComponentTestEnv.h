#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/CsbNode.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/reader/components/ComponentSerializeData.h"
#include "tests/extensions/editor/ArmatureTestEnv.h"
#include "tools/editor-fixtures/ComponentEntries.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"
#include "tools/editor-fixtures/SpriteSheetWriter.h"

namespace comptest {

// One component entry as a scene reader hands it over, in either form: the
// JSON object parsed from the entry's text, or the children of the entry
// node of a binary scene ({"components": [entry]}) with the scene's loader.
// The document, the file bytes and the loader live as long as this does.
// Entries given as `following` come after the entry in the binary scene, so
// their records lie right behind the entry's children.
class EntryForms {
public:
    explicit EntryForms(const editorfixtures::FixtureValue& entry, bool compressed = false,
                        const std::vector<editorfixtures::FixtureValue>& following = {}) {
        const std::string text = editorfixtures::JsonTextWriter::write(entry);
        m_jsonParsed = wick::extension::parseJsonText(m_document, text.data(), text.size());
        json.jsonEntry = &m_document;

        std::vector<editorfixtures::FixtureValue> entries = {entry};
        entries.insert(entries.end(), following.begin(), following.end());
        m_bytes = editorfixtures::CsbWriter::write(editorfixtures::ComponentEntries::scene(entries), compressed);
        m_binaryRead = m_loader.ReadBinaryBuffer(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
        const wick::extension::CsbNode* root = m_loader.GetRootCsbNode();
        const wick::extension::CsbNode* list = m_binaryRead ? root->GetChild(&m_loader, 0) : nullptr;
        const wick::extension::CsbNode* node = list ? list->GetChild(&m_loader, 0) : nullptr;
        if (node) {
            binary.binaryEntry = node->GetChildArray(&m_loader);
            binary.binaryLoader = &m_loader;
            binary.binaryChildCount = node->GetChildNum();
        }
    }

    bool ready() const { return m_jsonParsed && binary.binaryEntry != nullptr; }
    // The form by name: "json" or "binary".
    wick::extension::ComponentSerializeData* form(const std::string& name) {
        return name == "json" ? &json : &binary;
    }

    wick::extension::ComponentSerializeData json;
    wick::extension::ComponentSerializeData binary;

private:
    rapidjson::Document m_document;
    bool m_jsonParsed = false;
    std::vector<unsigned char> m_bytes;
    wick::extension::CsbLoader m_loader;
    bool m_binaryRead = false;
};

const char* const kForms[] = {"json", "binary"};

}  // namespace comptest

// A running scene on the headless GL host (see ArmatureTestEnv) over a
// resource root holding the component resources of the fixture writer.
class ComponentTestEnv : public ArmatureTestEnv {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ArmatureTestEnv::SetUp());
        editorfixtures::ComponentResources::writeFiles(m_root);
    }

    // Writes a file under the resource root, making its folders.
    void put(const std::string& name, const std::string& text) {
        put(name, std::vector<unsigned char>(text.begin(), text.end()));
    }
    void put(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = m_root + name;
        wick::HostPaths::makeDirectories(path.substr(0, path.rfind('/') + 1));
        editorfixtures::writeBytes(path, bytes);
    }
};
