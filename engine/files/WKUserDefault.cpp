#include "engine/files/WKUserDefault.h"

#include <tinyxml2.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "engine/base/WKLog.h"
#include "engine/platform/host/HostFileWriter.h"
#include "engine/platform/host/HostFiles.h"
#include "engine/platform/host/HostQuote.h"
#include "engine/platform/host/HostPaths.h"
#include "engine/platform/host/HostRunningCopy.h"

namespace wick {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

const char* const WKUserDefault::kStoreFileName = "UserDefault.kv";
const char* const WKUserDefault::kLegacyFileName = "UserDefault.xml";
const char* const WKUserDefault::kAsideSuffix = ".corrupt";

WKUserDefault* WKUserDefault::s_pUserDefault = nullptr;
std::string WKUserDefault::s_strLegacyPath;
bool WKUserDefault::s_bLegacyProblemSaid = false;

namespace {

// How much of a path a log line shows.
const size_t kShownPathBytes = 240;

// Leading white space, an optional sign, then decimal digits; saturates at
// the int range like the platform's text-to-int conversion. *whole says
// whether that was the whole text (white space after it aside).
int textToInt(const std::string& text, bool* whole = nullptr) {
    const char* p = text.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) {
        ++p;
    }
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) {
            v = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (whole) {
        const bool anyDigit = p != digits;
        while (std::isspace(static_cast<unsigned char>(*p))) {
            ++p;
        }
        *whole = anyDigit && *p == '\0';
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

// A key holding text read as a number answers what textToInt makes of it
// (0 for words), as documented; a debug build says so, once per key, for
// the hunt a silent 0 costs.
void noteTextReadAsNumber(const char* key, const std::string& text, int number) {
#ifndef NDEBUG
    static std::set<std::string> s_said;
    if (!s_said.insert(key).second) {
        return;
    }
    WKLog("WKUserDefault: the key %s holds the text %s, read as the number %d", HostQuote::quoted(key).c_str(),
          HostQuote::quoted(text).c_str(), number);
#else
    (void)key;
    (void)text;
    (void)number;
#endif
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

// Why the host gives no data folder, as the end of a sentence.
std::string noFolderReason() {
    const std::string program = HostPaths::programName();
    if (!HostPaths::isFolderName(program)) {
        return "the program's name " + HostQuote::quoted(program) + " cannot be a folder's name";
    }
    return "HOME is not set, nor WICK_DATA_DIR or XDG_DATA_HOME";
}

// The store's file in the host's data folder; "" when there is no folder
// (never a bare name, which would be written in the working folder). The
// folder is made by the first save, not here.
std::string storePath() {
    const std::string folder = HostPaths::dataDirectory(false);
    return folder.empty() ? std::string() : folder + WKUserDefault::kStoreFileName;
}

// Why a saved-data file over the bound is not read, after its name.
std::string tooLargeProblem() {
    return "are more than " + std::to_string(WKUserDefaultFile::kLargestFile) +
           " bytes, the most a saved data file may be";
}

// What is wrong with a store file that was there but gave no whole list.
std::string storeProblem(WKUserDefaultFile::Status status, int error) {
    switch (status) {
        case WKUserDefaultFile::kUnreadable:
            return std::string("cannot be read (") + std::strerror(error) + ")";
        case WKUserDefaultFile::kTooLarge:
            return tooLargeProblem();
        default:
            return "are damaged";
    }
}

}  // namespace

WKUserDefault::WKUserDefault()
    : m_strStorePath(storePath()),
      m_strProgramName(HostPaths::programName()),
      m_bSaved(false),
      m_bFolderClaimed(false),
      m_bDirty(false),
      m_bWritesHeld(false),
      m_bSaveFailureSaid(false),
      m_nUpdateDepth(0),
      m_bLegacyUnreadable(false) {
    if (m_strStorePath.empty()) {
        m_bWritesHeld = true;
        WKLog("the user defaults have no folder (%s): nothing is saved", noFolderReason().c_str());
        return;
    }
    claimFolder();
    int error = 0;
    const WKUserDefaultFile::Status status = WKUserDefaultFile::read(m_strStorePath, &m_values, &error);
    if (status == WKUserDefaultFile::kMissing || status == WKUserDefaultFile::kWhole) {
        return;
    }
    // The file is never written over: it goes aside first, so whatever it
    // holds that could not be read here is still there for someone to get
    // back.
    const std::string problem = storeProblem(status, error);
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

void WKUserDefault::followDataFolder() {
    WKUserDefault* early = s_pUserDefault;
    if (!early || storePath() == early->m_strStorePath) {
        return;
    }
    const std::string was = HostQuote::quoted(early->m_strStorePath, kShownPathBytes);
    if (early->m_bSaved) {
        // Never a second folder in one run: the values saved there would
        // be missing from the other.
        const std::string named = HostQuote::quoted(HostPaths::programName());
        HostPaths::setProgramName(early->m_strProgramName);
        WKLog("the user defaults were saved to %s before the launcher named the program %s, so this run keeps "
              "saving them there: make the WKLauncher before reading or setting a value",
              was.c_str(), named.c_str());
        return;
    }
    initXMLFilePath();
    s_pUserDefault = new WKUserDefault();
    WKLog("the user defaults were read from %s before the launcher named the program: they are read again from "
          "%s, and a value read before came from the other folder: make the WKLauncher before reading or setting "
          "a value",
          was.c_str(), HostQuote::quoted(s_pUserDefault->m_strStorePath, kShownPathBytes).c_str());
    // What was set and not yet saved goes with it.
    for (const auto& change : early->m_changed) {
        s_pUserDefault->m_values[change.first] = change.second;
    }
    s_pUserDefault->m_changed.swap(early->m_changed);
    s_pUserDefault->m_nUpdateDepth = early->m_nUpdateDepth;
    delete early;
    if (!s_pUserDefault->m_changed.empty()) {
        s_pUserDefault->m_bDirty = true;
        s_pUserDefault->flush();
    }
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
    if (!m_bDirty && m_nUpdateDepth == 0) {
        settleLegacyFile(true);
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
    // The folder is made by the first save, and again when it was taken
    // away while the game ran.
    bool pastBound = false;
    const bool saved =
        HostPaths::saveRemakingFolder(m_strStorePath, [this, &pastBound] { return saveMerged(&pastBound); });
    const int reason = errno != 0 ? errno : EIO;
    if (pastBound) {
        dropLargestChange();
        m_bDirty = !m_changed.empty();
        return false;
    }
    m_bDirty = !saved;
    if (saved) {
        claimFolder();
    }
    // Said once until a save succeeds again: a full disk would otherwise
    // add a line at every change of a value.
    if (m_bDirty && !m_bSaveFailureSaid) {
        WKLog("could not save the user defaults to %s: %s", HostQuote::quoted(m_strStorePath, kShownPathBytes).c_str(),
              HostFileWriter::failureReason(reason).c_str());
    }
    m_bSaveFailureSaid = m_bDirty;
    return !m_bDirty;
}

bool WKUserDefault::saveMerged(bool* pastBound) {
    const int lock = HostFileWriter::lockFolderOf(m_strStorePath);
    if (lock < 0 && errno == ENOENT) {
        // No folder yet, or taken away: the caller makes it and asks again.
        return false;
    }
    // A folder this user may write but not read cannot be locked: the
    // save goes on without.
    WKUserDefaultFile::Values merged;
    if (WKUserDefaultFile::read(m_strStorePath, &merged) != WKUserDefaultFile::kWhole) {
        // Gone with its folder, or damaged since the load: what this
        // process knows is saved whole.
        merged = m_values;
    }
    for (const auto& change : m_changed) {
        merged[change.first] = change.second;
    }
    const std::string data = WKUserDefaultFile::serialize(merged);
    bool saved = false;
    if (data.size() > WKUserDefaultFile::kLargestFile) {
        // The store would not read it back: every value would be lost at
        // the next start.
        *pastBound = true;
        errno = EFBIG;
    } else {
        saved = HostFileWriter::writeFileAtomically(m_strStorePath, data.data(), data.size());
    }
    HostFileWriter::unlockFolder(lock);
    if (saved) {
        m_values.swap(merged);
        m_changed.clear();
        m_bSaved = true;
    }
    return saved;
}

void WKUserDefault::dropLargestChange() {
    auto largest = m_changed.end();
    size_t most = 0;
    for (auto it = m_changed.begin(); it != m_changed.end(); ++it) {
        const size_t size = it->first.size() + it->second.text.size();
        if (largest == m_changed.end() || size > most) {
            largest = it;
            most = size;
        }
    }
    if (largest == m_changed.end()) {
        return;
    }
    const std::string key = largest->first;
    m_changed.erase(largest);
    // The key reads as the file has it.
    WKUserDefaultFile::Values onDisk;
    WKUserDefaultFile::read(m_strStorePath, &onDisk);
    const auto there = onDisk.find(key);
    if (there != onDisk.end()) {
        m_values[key] = there->second;
    } else {
        m_values.erase(key);
    }
    WKLog("did not save the user defaults: the value of %s (%zu bytes) would make %s larger than %llu bytes, the "
          "most a saved data file may be; the value is dropped and the file is left as it was",
          HostQuote::quoted(key).c_str(), most - key.size(), HostQuote::quoted(m_strStorePath, kShownPathBytes).c_str(),
          WKUserDefaultFile::kLargestFile);
}

void WKUserDefault::claimFolder() {
    if (m_bFolderClaimed) {
        return;
    }
    const std::string folder = m_strStorePath.substr(0, m_strStorePath.rfind('/') + 1);
    const HostRunningCopy::Claim claim = HostRunningCopy::claim(folder, false);
    m_bFolderClaimed = claim != HostRunningCopy::kUnknown;
    if (claim == HostRunningCopy::kAnotherCopy) {
        WKLog("another program is running on the data folder %s: each saves only the values it sets, and of two "
              "that set one value the last to save keeps it",
              HostQuote::quoted(folder, kShownPathBytes).c_str());
    }
}

void WKUserDefault::storeValue(const char* pKey, const WKUserDefaultValue& value) {
    auto it = m_values.find(pKey);
    if (it != m_values.end() && it->second == value) {
        return;
    }
    m_values[pKey] = value;
    m_changed[pKey] = value;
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
    // cache folder. Without one there is no legacy file (never a bare name
    // in the working folder).
    const std::string folder = HostPaths::cacheDirectory(false);
    s_strLegacyPath = folder.empty() ? std::string() : folder + kLegacyFileName;
    s_bLegacyProblemSaid = false;
}

void WKUserDefault::sayLegacyProblem(const std::string& problem) {
    // Every key read asks the file again: said once per shared instance.
    if (!s_bLegacyProblemSaid) {
        s_bLegacyProblemSaid = true;
        WKLog("the legacy user defaults in %s %s", HostQuote::quoted(s_strLegacyPath, kShownPathBytes).c_str(),
              problem.c_str());
    }
}

bool WKUserDefault::readLegacyFile(std::string* text) {
    unsigned long size = 0;
    int error = 0;
    unsigned char* data = HostFiles::readRegularFile(s_strLegacyPath.c_str(), &size, &error,
                                                     WKUserDefaultFile::kLargestFile);
    if (data) {
        text->assign(reinterpret_cast<const char*>(data), size);
        delete[] data;
        return true;
    }
    if (error != EFBIG) {
        sayLegacyProblem(std::string("cannot be read (") +
                         (error != 0 ? std::strerror(error) : "it is not a regular file") +
                         "); their values are not moved into the store");
        return false;
    }
    // Kept aside whole, like a damaged store: no value is read from it
    // again, and nothing in it is lost.
    const HostFileWriter::AsideResult aside = HostFileWriter::moveAside(s_strLegacyPath, kAsideSuffix, kKeptAside);
    const std::string large = tooLargeProblem();
    if (aside.kept.empty()) {
        sayLegacyProblem(large + ", and cannot be moved aside (" + std::strerror(aside.error) +
                         "); their values are not moved into the store");
    } else {
        sayLegacyProblem(large + "; the file is kept as " + HostQuote::quoted(aside.kept, kShownPathBytes) +
                         " and its values are not moved into the store");
    }
    return false;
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

bool WKUserDefault::loadLegacyFile() {
    if (m_pLegacyDocument) {
        if (m_legacyElements.empty() && m_legacyMoved.empty()) {
            // Every element has moved: this access deletes the file, as the
            // first access to an empty one does.
            HostFiles::removeFile(s_strLegacyPath);
            m_pLegacyDocument.reset();
            return false;
        }
        return true;
    }
    if (m_bLegacyUnreadable || !isXMLFileExist()) {
        return false;
    }
    std::string text;
    if (!readLegacyFile(&text)) {
        m_bLegacyUnreadable = true;
        return false;
    }
    std::unique_ptr<XMLDocument> document(new XMLDocument(true, tinyxml2::PRESERVE_WHITESPACE));
    document->Parse(text.data(), text.size());
    // A document with an error is never saved back: what it holds beyond
    // the error would be lost.
    XMLElement* root = document->Error() ? nullptr : document->RootElement();
    if (!root) {
        // The error's name and line only: tinyxml2's own text may carry
        // names from the file.
        const std::string reason =
            document->Error() ? std::string(document->ErrorName()) + " at line " +
                                    std::to_string(document->ErrorLineNum())
                              : std::string("no root element");
        sayLegacyProblem("cannot be read: not XML (" + reason + "); their values stay in it, unread");
        m_bLegacyUnreadable = true;
        return false;
    }
    if (!root->FirstChildElement()) {
        HostFiles::removeFile(s_strLegacyPath);
        return false;
    }
    for (XMLElement* node = root->FirstChildElement(); node; node = node->NextSiblingElement()) {
        // Elements of one name stay in file order: the first is found first.
        m_legacyElements.emplace(node->Name(), node);
    }
    m_pLegacyDocument = std::move(document);
    return true;
}

XMLElement* WKUserDefault::getXMLNodeForKey(const char* pKey) {
    if (!pKey || !loadLegacyFile()) {
        return nullptr;
    }
    const auto it = m_legacyElements.lower_bound(pKey);
    return it != m_legacyElements.end() && it->first == pKey ? it->second : nullptr;
}

void WKUserDefault::removeLegacyKey(const char* pKey) {
    // Asked again before the file is rewritten, a moved key changes nothing.
    if (getXMLNodeForKey(pKey) && m_legacyMoved.insert(pKey).second) {
        settleLegacyFile(false);
    }
}

void WKUserDefault::settleLegacyFile(bool now) {
    if (!m_pLegacyDocument || m_legacyMoved.empty()) {
        return;
    }
    // Rewriting the file at every moved key would cost its size once per
    // key.
    if (!now && m_legacyMoved.size() * 8 < m_legacyElements.size()) {
        return;
    }
    // Until the store is on disk the legacy file keeps the values.
    if (m_bDirty && (m_nUpdateDepth > 0 || !writeStore())) {
        return;
    }
    for (const std::string& name : m_legacyMoved) {
        const auto it = m_legacyElements.lower_bound(name);
        if (it != m_legacyElements.end() && it->first == name) {
            it->second->Parent()->DeleteChild(it->second);
            m_legacyElements.erase(it);
        }
    }
    m_legacyMoved.clear();
    tinyxml2::XMLPrinter printer;
    m_pLegacyDocument->Print(&printer);
    HostFileWriter::writeFileAtomically(s_strLegacyPath, printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

const WKUserDefaultValue* WKUserDefault::findValue(const char* pKey, WKUserDefaultValue::Type legacyType) {
    if (!pKey) {
        return nullptr;
    }
    XMLElement* node = getXMLNodeForKey(pKey);
    // The store is written before the legacy element is removed, so a key
    // found in both was moved already and the store holds the newer value.
    if (node && node->FirstChild() && m_values.find(pKey) == m_values.end()) {
        const std::string text = node->FirstChild()->Value() ? node->FirstChild()->Value() : "";
        WKUserDefaultValue value;
        switch (legacyType) {
            case WKUserDefaultValue::kBool:
                value = WKUserDefaultValue::makeBool(text == "true");
                break;
            case WKUserDefaultValue::kInteger:
                value = WKUserDefaultValue::makeInteger(textToInt(text));
                break;
            case WKUserDefaultValue::kString:
                value = WKUserDefaultValue::makeString(text);
                break;
        }
        // Saved with the rewrite of the legacy file (settleLegacyFile):
        // until then the legacy file keeps it. A change like any other, so
        // the merging save writes it.
        m_values[pKey] = value;
        m_changed[pKey] = value;
        m_bDirty = true;
    }
    if (node) {
        removeLegacyKey(pKey);
    }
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
        case WKUserDefaultValue::kString: {
            bool whole = false;
            const int number = textToInt(value->text, &whole);
            if (!whole) {
                noteTextReadAsNumber(pKey, value->text, number);
            }
            return number;
        }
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
