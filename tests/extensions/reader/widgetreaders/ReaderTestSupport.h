#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "extensions/editor/Json/CsbLoader.h"
#include "extensions/editor/Json/JsonParse.h"
#include "extensions/gui/base/Widget.h"
#include "extensions/reader/gui/GUIReader.h"
#include "extensions/reader/widgetreaders/WidgetReaderProtocol.h"
#include "tools/editor-fixtures/CsbWriter.h"
#include "tools/editor-fixtures/FixtureValue.h"
#include "tools/editor-fixtures/JsonTextWriter.h"

// What the property-reader tests share: one model of a widget's options
// written in both forms of GUI file, a reader run over either form, and the
// GUI reader's directory set for a test.
namespace readertest {

using editorfixtures::FixtureValue;

inline FixtureValue flag(bool value) { return FixtureValue::boolean(value); }

// A resource record (path, property-list file, type) as the editor writes it.
inline FixtureValue resource(const std::string& path, int type) {
    return FixtureValue::object()
        .set("path", editorfixtures::str(path))
        .set("plistFile", editorfixtures::str(""))
        .set("resourceType", editorfixtures::num(type));
}

// The options of one widget in both forms, written from one model: the JSON
// document and the binary file with its options node as root.
class Options {
public:
    explicit Options(const FixtureValue& model) {
        const std::string text = editorfixtures::JsonTextWriter::write(model);
        wick::extension::parseJsonText(m_document, text.data(), text.size());
        m_bytes = editorfixtures::CsbWriter::write(model, false);
        m_loaded = m_loader.ReadBinaryBuffer(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    const rapidjson::Value& json() const { return m_document; }
    wick::extension::CsbLoader* loader() { return &m_loader; }
    const wick::extension::CsbNode* node() const { return m_loaded ? m_loader.GetRootCsbNode() : nullptr; }

    // The reader over the JSON or the binary form.
    void readInto(wick::extension::WidgetReaderProtocol* reader, wick::ui::Widget* widget, bool binary) {
        if (binary) {
            ASSERT_NE(nullptr, node());
            reader->setPropsFromBinary(widget, loader(), node());
        } else {
            reader->setPropsFromJsonDictionary(widget, json());
        }
    }

private:
    rapidjson::Document m_document;
    std::vector<unsigned char> m_bytes;
    wick::extension::CsbLoader m_loader;
    bool m_loaded = false;
};

inline void readInto(wick::extension::WidgetReaderProtocol* reader, wick::ui::Widget* widget,
                     const FixtureValue& model, bool binary) {
    Options options(model);
    options.readInto(reader, widget, binary);
}

inline const char* formName(bool binary) { return binary ? " (binary)" : " (json)"; }

// Names the GUI reader's directory field; never made.
struct GUIReaderFields : wick::extension::GUIReader {
    static std::string& filePath() {
        std::string wick::extension::GUIReader::*member = &GUIReaderFields::m_filePath;
        return wick::extension::GUIReader::getInstance()->*member;
    }
};

// The GUI reader's directory of the file being read, as a read of a file in
// that directory leaves it, for the life of the scope.
class GUIFilePath {
public:
    explicit GUIFilePath(const std::string& directory) : m_saved(GUIReaderFields::filePath()) {
        GUIReaderFields::filePath() = directory;
    }
    ~GUIFilePath() { GUIReaderFields::filePath() = m_saved; }
    GUIFilePath(const GUIFilePath&) = delete;
    GUIFilePath& operator=(const GUIFilePath&) = delete;

private:
    std::string m_saved;
};

}  // namespace readertest
