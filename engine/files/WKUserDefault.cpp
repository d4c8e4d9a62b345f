#include "engine/files/WKUserDefault.h"

#include <tinyxml2.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/base/WKLog.h"
#include "engine/files/WKFileUtils.h"
#include "engine/platform/host/HostFileWriter.h"
#include "engine/platform/host/HostFiles.h"
#include "engine/platform/host/HostQuote.h"
#include "engine/platform/host/HostPaths.h"

namespace wick {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

const char* const WKUserDefault::kStoreFileName = "UserDefault.kv";
const char* const WKUserDefault::kLegacyFileName = "UserDefault.xml";
const char* const WKUserDefault::kAsideSuffix = ".corrupt";

WKUserDefault* WKUserDefault::s_pUserDefault = nullptr;
std::string WKUserDefault::s_strLegacyPath;

namespace {

// How much of a path a log line shows.
const size_t kShownPathBytes = 240;

// Leading white space, an optional sign, then decimal digits; saturates at
// the int range like the platform's text-to-int conversion.
int textToInt(const std::string& text) {
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) {
            v = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        v = -v;
    }
    if (v > INT_MAX) {
        return INT_MAX;
    }
    if (v < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(v);
}

bool textToBool(const std::string& text) {
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    if (*p == '-' || *p == '+') {
        ++p;
    }
    while (*p == '0') {
        ++p;
    }
    return *p == 'Y' || *p == 'y' || *p == 'T' || *p == 't' || (*p >= '1' && *p <= '9');
}

}  // namespace

WKUserDefault::WKUserDefault()
    : m_strStorePath(HostPaths::dataDirectory() + kStoreFileName),
      m_bDirty(false),
      m_bWritesHeld(false),
      m_bSaveFailureSaid(false),
      m_nUpdateDepth(0) {
    int error = 0;
    const WKUserDefaultFile::Status status = WKUserDefaultFile::read(m_strStorePath, &m_values, &error);
    if (status != WKUserDefaultFile::kDamaged && status != WKUserDefaultFile::kUnreadable) {
        return;
    }
    // The file is never written over: it goes aside first, so whatever it
    // holds that could not be read here is still there for someone to get
    // back.
    const std::string problem = status == WKUserDefaultFile::kDamaged
                                    ? std::string("are damaged")
                                    : std::string("cannot be read (") + std::strerror(error) + ")";
    const HostFileWriter::AsideResult aside = HostFileWriter::moveAside(m_strStorePath, kAsideSuffix, kKeptAside);
    const std::string store = HostQuote::quoted(m_strStorePath, kShownPathBytes);
    if (aside.kept.empty()) {
        m_bWritesHeld = true;
        WKLog("user defaults in %s %s and cannot be moved aside (%s); nothing is saved until the game restarts",
              store.c_str(), problem.c_str(), std::strerror(aside.error));
        return;
    }
    const std::string kept = HostQuote::quoted(aside.kept, kShownPathBytes);
    if (aside.error != 0) {
        // Moved, but the move may not outlive a power loss: a file written
        // in its place now could then stand where the damaged one was
        // never kept.
        m_bWritesHeld = true;
        WKLog("user defaults in %s %s; the file is kept as %s, but its folder could not be flushed to the disk (%s); "
              "nothing is saved until the game restarts",
              store.c_str(), problem.c_str(), kept.c_str(), std::strerror(aside.error));
        return;
    }
    WKLog("user defaults in %s %s; the file is kept as %s and the game starts with the %zu values it could read",
          store.c_str(), problem.c_str(), kept.c_str(), m_values.size());
    for (const std::string& removed : aside.removed) {
        WKLog("removed %s, the oldest kept copy of the user defaults (at most %u are kept)",
              HostQuote::quoted(removed, kShownPathBytes).c_str(), kKeptAside);
    }
    writeStore();
}

WKUserDefault::~WKUserDefault() {}

WKUserDefault* WKUserDefault::sharedUserDefault() {
    if (!s_pUserDefault) {
        initXMLFilePath();
        s_pUserDefault = new WKUserDefault();
    }
    return s_pUserDefault;
}

void WKUserDefault::purgeSharedUserDefault() {
    if (s_pUserDefault) {
        s_pUserDefault->flush();
        delete s_pUserDefault;
        s_pUserDefault = nullptr;
    }
}

void WKUserDefault::flush() {
    if (m_bDirty && m_nUpdateDepth == 0) {
        writeStore();
    }
}

void WKUserDefault::beginUpdates() {
    ++m_nUpdateDepth;
}

void WKUserDefault::endUpdates() {
    if (m_nUpdateDepth > 0 && --m_nUpdateDepth == 0 && m_bDirty) {
        writeStore();
    }
}

bool WKUserDefault::writeStore() {
    if (m_bWritesHeld) {
        // Said once, when the store was loaded.
        m_bDirty = true;
        return false;
    }
    errno = 0;
    m_bDirty = !WKUserDefaultFile::write(m_strStorePath, m_values);
    // Said once until a save succeeds again: a full disk would otherwise
    // add a line at every change of a value.
    if (m_bDirty && !m_bSaveFailureSaid) {
        const int reason = errno != 0 ? errno : EIO;
        WKLog("could not save the user defaults to %s: %s", HostQuote::quoted(m_strStorePath, kShownPathBytes).c_str(),
              HostFileWriter::failureReason(reason).c_str());
    }
    m_bSaveFailureSaid = m_bDirty;
    return !m_bDirty;
}

void WKUserDefault::storeValue(const char* pKey, const WKUserDefaultValue& value) {
    auto it = m_values.find(pKey);
    if (it != m_values.end() && it->second == value) {
        return;
    }
    m_values[pKey] = value;
    if (m_nUpdateDepth > 0) {
        // Written by endUpdates; until then the legacy file keeps its copy
        // (the setters remove it only from a clean store).
        m_bDirty = true;
        return;
    }
    writeStore();
}

// Legacy file.

void WKUserDefault::initXMLFilePath() {
    // Built for every new shared instance, so a purge also picks up a changed
    // cache folder.
    s_strLegacyPath = HostPaths::cacheDirectory() + kLegacyFileName;
}

const std::string& WKUserDefault::getXMLFilePath() {
    if (s_strLegacyPath.empty()) {
        initXMLFilePath();
    }
    return s_strLegacyPath;
}

bool WKUserDefault::isXMLFileExist() {
    return HostFiles::isRegularFile(getXMLFilePath());
}

XMLElement* WKUserDefault::getXMLNodeForKey(const char* pKey, XMLDocument** doc) {
    *doc = nullptr;
    if (!pKey || !isXMLFileExist()) {
        return nullptr;
    }
    unsigned long size = 0;
    unsigned char* data = WKFileUtils::sharedFileUtils()->getFileData(s_strLegacyPath.c_str(), "rb", &size);
    if (!data) {
        WKLog("can not read xml file");
        return nullptr;
    }
    XMLDocument* document = new XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE);
    document->Parse(reinterpret_cast<const char*>(data), size);
    delete[] data;
    // A document with an error is never saved back: what it holds beyond
    // the error would be lost.
    XMLElement* root = document->Error() ? nullptr : document->RootElement();
    if (!root) {
        WKLog("read root node error");
        delete document;
        return nullptr;
    }
    XMLElement* node = root->FirstChildElement();
    if (!node) {
        HostFiles::removeFile(s_strLegacyPath);
        delete document;
        return nullptr;
    }
    for (; node; node = node->NextSiblingElement()) {
        if (std::strcmp(node->Name(), pKey) == 0) {
            *doc = document;
            return node;
        }
    }
    delete document;
    return nullptr;
}

void WKUserDefault::deleteNode(XMLDocument* doc, XMLElement* node) {
    if (!doc || !node) {
        return;
    }
    node->Parent()->DeleteChild(node);
    tinyxml2::XMLPrinter printer;
    doc->Print(&printer);
    HostFileWriter::writeFileAtomically(s_strLegacyPath, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

void WKUserDefault::removeLegacyKey(const char* pKey) {
    XMLDocument* doc = nullptr;
    XMLElement* node = getXMLNodeForKey(pKey, &doc);
    deleteNode(doc, node);
    delete doc;
}

const WKUserDefaultValue* WKUserDefault::findValue(const char* pKey, WKUserDefaultValue::Type legacyType) {
    if (!pKey) {
        return nullptr;
    }
    XMLDocument* doc = nullptr;
    XMLElement* node = getXMLNodeForKey(pKey, &doc);
    // The store is written before the legacy element is removed, so a key
    // found in both was moved already and the store holds the newer value.
    if (node && node->FirstChild() && m_values.find(pKey) == m_values.end()) {
        std::string text = node->FirstChild()->Value() ? node->FirstChild()->Value() : "";
        switch (legacyType) {
            case WKUserDefaultValue::kBool:
                storeValue(pKey, WKUserDefaultValue::makeBool(text == "true"));
                break;
            case WKUserDefaultValue::kInteger:
                storeValue(pKey, WKUserDefaultValue::makeInteger(textToInt(text)));
                break;
            case WKUserDefaultValue::kString:
                storeValue(pKey, WKUserDefaultValue::makeString(text));
                break;
        }
    }
    // Until the store is on disk the legacy file keeps the value.
    if (!m_bDirty) {
        deleteNode(doc, node);
    }
    delete doc;
    auto it = m_values.find(pKey);
    return it == m_values.end() ? nullptr : &it->second;
}

// Getters and setters.

bool WKUserDefault::getBoolForKey(const char* pKey) {
    return getBoolForKey(pKey, false);
}

bool WKUserDefault::getBoolForKey(const char* pKey, bool defaultValue) {
    const WKUserDefaultValue* value = findValue(pKey, WKUserDefaultValue::kBool);
    if (!value) {
        return defaultValue;
    }
    switch (value->type) {
        case WKUserDefaultValue::kBool:
            return value->boolean;
        case WKUserDefaultValue::kInteger:
            return value->integer != 0;
        case WKUserDefaultValue::kString:
            return textToBool(value->text);
    }
    return defaultValue;
}

int WKUserDefault::getIntegerForKey(const char* pKey) {
    return getIntegerForKey(pKey, 0);
}

int WKUserDefault::getIntegerForKey(const char* pKey, int defaultValue) {
    const WKUserDefaultValue* value = findValue(pKey, WKUserDefaultValue::kInteger);
    if (!value) {
        return defaultValue;
    }
    switch (value->type) {
        case WKUserDefaultValue::kBool:
            return value->boolean ? 1 : 0;
        case WKUserDefaultValue::kInteger:
            return value->integer;
        case WKUserDefaultValue::kString:
            return textToInt(value->text);
    }
    return defaultValue;
}

std::string WKUserDefault::getStringForKey(const char* pKey) {
    return getStringForKey(pKey, "");
}

std::string WKUserDefault::getStringForKey(const char* pKey, const std::string& defaultValue) {
    const WKUserDefaultValue* value = findValue(pKey, WKUserDefaultValue::kString);
    if (!value) {
        return defaultValue;
    }
    switch (value->type) {
        case WKUserDefaultValue::kBool:
            return value->boolean ? "1" : "0";
        case WKUserDefaultValue::kInteger:
            return std::to_string(value->integer);
        case WKUserDefaultValue::kString:
            return value->text;
    }
    return defaultValue;
}

void WKUserDefault::setBoolForKey(const char* pKey, bool value) {
    if (pKey) {
        storeValue(pKey, WKUserDefaultValue::makeBool(value));
        if (!m_bDirty) {
            removeLegacyKey(pKey);
        }
    }
}

void WKUserDefault::setIntegerForKey(const char* pKey, int value) {
    if (pKey) {
        storeValue(pKey, WKUserDefaultValue::makeInteger(value));
        if (!m_bDirty) {
            removeLegacyKey(pKey);
        }
    }
}

void WKUserDefault::setStringForKey(const char* pKey, const std::string& value) {
    if (pKey) {
        storeValue(pKey, WKUserDefaultValue::makeString(value));
        if (!m_bDirty) {
            removeLegacyKey(pKey);
        }
    }
}

}  // namespace wick
