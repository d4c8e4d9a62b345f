#include "engine/files/WKUserDefault.h"

#include <tinyxml2.h>

#include <pthread.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "engine/base/WKLog.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostKeptCopies.h"
#include "engine/platform/host/queues/HostMainQueue.h"
#include "engine/platform/host/files/HostOutputCheck.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/support/wkUTF8.h"

namespace wick {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

const char* const WKUserDefault::kStoreFileName = "UserDefault.kv";
const char* const WKUserDefault::kLegacyFileName = "UserDefault.xml";
const char* const WKUserDefault::kAsideSuffix = ".corrupt";

WKUserDefault* WKUserDefault::s_pUserDefault = nullptr;

namespace {

// No program's writer writes over the store, a kept copy or a temporary of
// it (HostFileWriter): only the store's own saves do.
const bool s_storeKeptForEngine =
    (HostOutputCheck::keepForEngine(WKUserDefault::kStoreFileName, WKUserDefault::kAsideSuffix), true);

}  // namespace
bool WKUserDefault::s_bFrameLoop = false;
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

// A key holding a text that is not a whole number, read as a number,
// answers the caller's default, said once per key for the hunt a silent
// default costs.
void noteTextReadAsNumber(const char* key, const std::string& text, int number) {
    static std::set<std::string> s_said;
    if (!s_said.insert(key).second) {
        return;
    }
    WKLog("WKUserDefault: the key %s holds the text %s, which is not a whole number: it reads as the default %d",
          HostQuote::quoted(key).c_str(), HostQuote::quoted(text).c_str(), number);
}

// Keys are named: an empty one (or none) is refused, said once per kind
// of call so a loop does not fill the log.
// Where the text stops being UTF-8 (its length when it all is).
size_t notUTF8At(const char* text, size_t length) {
    const UTF8* at = reinterpret_cast<const UTF8*>(text);
    const UTF8* end = at + length;
    isLegalUTF8String(&at, end);
    return static_cast<size_t>(at - reinterpret_cast<const UTF8*>(text));
}

// A key, or a text value, that is not UTF-8 is refused, named once per key:
// the store holds text, and bytes that are none would read back as other
// text (or not at all) in another program or a later version.
bool isUTF8Text(const char* call, const char* key, const std::string& text, bool isKey) {
    const size_t at = notUTF8At(text.data(), text.size());
    if (at == text.size()) {
        return true;
    }
    static std::set<std::string> s_said;
    if (s_said.insert(std::string(call) + (isKey ? "k" : "v") + key).second) {
        WKLog("WKUserDefault::%s: %s %s is not UTF-8 text (byte %zu is not); nothing is set%s", call,
              isKey ? "the key" : "the value for the key", HostQuote::quoted(key).c_str(), at,
              isKey ? "" : " and the key keeps what it had");
    }
    return false;
}

bool keyTaken(const char* key, const char* call) {
    if (key && *key) {
        return isUTF8Text(call, key, key, true);
    }
    static std::set<std::string> s_said;
    const char* what = key ? "an empty" : "a null";
    if (s_said.insert(std::string(call) + what).second) {
        WKLog("WKUserDefault::%s: %s key is refused; nothing is set", call, what);
    }
    return false;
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
    return HostPaths::homeProblem() + ", nor is WICK_DATA_DIR or XDG_DATA_HOME set";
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

}  // namespace

WKUserDefault::WKUserDefault()
    : m_strStorePath(storePath()),
      m_strProgramName(HostPaths::programName()),
      m_pWriter(new WKUserDefaultWriter(m_strStorePath,
                                        [] {
                                            // From the store's thread: the
                                            // lines are logged on the main one.
                                            HostMainQueue::post([] {
                                                if (s_pUserDefault) {
                                                    s_pUserDefault->takeReports();
                                                }
                                            });
                                        })),
      m_nUpdateDepth(0),
      m_bLegacyUnreadable(false) {
    registerForkHandlers();
    if (m_strStorePath.empty()) {
        WKLog("the user defaults have no folder (%s): nothing is saved", noFolderReason().c_str());
        return;
    }
    std::vector<std::string> lines;
    const bool write = m_pWriter->load(&m_values, &lines);
    for (const std::string& line : lines) {
        WKLog("%s", line.c_str());
    }
    if (write) {
        // A whole file takes the damaged one's place.
        m_pWriter->hand(m_values);
    }
}

WKUserDefault::~WKUserDefault() {}

void WKUserDefault::registerForkHandlers() {
    static bool s_registered = false;
    if (s_registered) {
        return;
    }
    s_registered = true;
    pthread_atfork(
        [] {
            // What this process set is on disk before the child starts, as
            // a child reading the file expects, unless another holds the
            // lock.
            if (s_pUserDefault && s_pUserDefault->m_nUpdateDepth == 0) {
                s_pUserDefault->saveAndWait();
            }
            WKUserDefaultWriter::holdForFork();
        },
        WKUserDefaultWriter::releaseAfterFork, [] {
        WKUserDefaultWriter::releaseAfterFork();
        // The store's thread did not come along: the parent's store stays
        // the parent's, and this process loads its own when it first asks.
        if (s_pUserDefault) {
            s_pUserDefault->m_pWriter->forgetAfterFork();
            s_pUserDefault = nullptr;
        }
    });
}

unsigned int WKUserDefault::savesInFlight() {
    return s_pUserDefault && s_pUserDefault->isDirty() ? 1u : 0u;
}

WKUserDefault* WKUserDefault::sharedUserDefaultIfAny() { return s_pUserDefault; }

WKUserDefault* WKUserDefault::sharedUserDefault() {
    if (!s_pUserDefault) {
        initXMLFilePath();
        s_pUserDefault = new WKUserDefault();
        static bool s_exitFlushSet = false;
        if (!s_exitFlushSet) {
            // Sets wait for the frame's end and the store's thread: a
            // program that returns from main in between still has them
            // saved.
            s_exitFlushSet = true;
            std::atexit([] {
                if (s_pUserDefault) {
                    s_pUserDefault->flushAtExit();
                    s_pUserDefault->m_pWriter->stop();
                }
            });
        }
    }
    return s_pUserDefault;
}

void WKUserDefault::followDataFolder() {
    WKUserDefault* early = s_pUserDefault;
    if (!early || storePath() == early->m_strStorePath) {
        return;
    }
    // A save at work decides which folder this run keeps.
    early->m_pWriter->wait(kExitWaitMilliseconds, WKUserDefaultWriter::kUntilBusy);
    early->takeReports();
    const std::string was = HostQuote::quoted(early->m_strStorePath, kShownPathBytes);
    if (early->m_pWriter->saved()) {
        // Never a second folder in one run: the values saved there would
        // be missing from the other.
        const std::string named = HostQuote::quoted(HostPaths::programName());
        HostPaths::setProgramName(early->m_strProgramName);
        WKLog("the user defaults were saved to %s before the launcher named the program %s, so this run keeps "
              "saving them there: make the WKLauncher before reading or setting a value",
              was.c_str(), named.c_str());
        return;
    }
    // What was set and not yet saved goes with it.
    WKUserDefaultFile::Values unsaved = early->m_pWriter->unsavedValues();
    for (const auto& change : early->m_changed) {
        unsaved[change.first] = change.second;
    }
    const int depth = early->m_nUpdateDepth;
    s_pUserDefault = nullptr;
    delete early;
    initXMLFilePath();
    s_pUserDefault = new WKUserDefault();
    WKLog("the user defaults were read from %s before the launcher named the program: they are read again from "
          "%s, and a value read before came from the other folder: make the WKLauncher before reading or setting "
          "a value",
          was.c_str(), HostQuote::quoted(s_pUserDefault->m_strStorePath, kShownPathBytes).c_str());
    for (const auto& change : unsaved) {
        s_pUserDefault->m_values[change.first] = change.second;
    }
    s_pUserDefault->m_changed.swap(unsaved);
    s_pUserDefault->m_nUpdateDepth = depth;
    if (!s_pUserDefault->m_changed.empty()) {
        s_pUserDefault->flush();
    }
}

void WKUserDefault::purgeSharedUserDefault() {
    if (s_pUserDefault) {
        WKUserDefault* store = s_pUserDefault;
        store->flushAtExit();
        s_pUserDefault = nullptr;
        delete store;
    }
    s_bFrameLoop = false;
}

void WKUserDefault::frameEnded() {
    s_bFrameLoop = true;
    if (s_pUserDefault) {
        s_pUserDefault->takeReports();
        if (s_pUserDefault->m_nUpdateDepth == 0) {
            s_pUserDefault->handChanges();
        }
    }
}

void WKUserDefault::handChanges() {
    if (m_pWriter->writesHeld() || (m_changed.empty() && !m_pWriter->pending())) {
        return;
    }
    m_pWriter->hand(m_changed);
    m_changed.clear();
}

bool WKUserDefault::isDirty() const {
    return !m_changed.empty() || m_pWriter->pending();
}

bool WKUserDefault::saveAndWait() {
    if (m_pWriter->writesHeld()) {
        return false;
    }
    handChanges();
    const bool done = m_pWriter->wait(kExitWaitMilliseconds, WKUserDefaultWriter::kUntilBusy) == WKUserDefaultWriter::kDone;
    takeReports();
    return done;
}

void WKUserDefault::takeReports() {
    WKUserDefaultWriter::Report report;
    m_pWriter->take(&report);
    for (const std::string& line : report.lines) {
        WKLog("%s", line.c_str());
    }
    if (report.valuesKnown) {
        // The file as the thread left it, under what the thread still has
        // to save (laid over it by take), under what was set since.
        WKUserDefaultFile::Values fresh;
        fresh.swap(report.values);
        for (const auto& value : m_changed) {
            fresh[value.first] = value.second;
        }
        m_values.swap(fresh);
    }
}

bool WKUserDefault::flush() {
    const std::string store = HostQuote::quoted(m_strStorePath, kShownPathBytes);
    std::string problem;
    if (m_nUpdateDepth > 0) {
        problem = "did not save the user defaults: flush was called between beginUpdates and endUpdates, and the "
                  "values are saved together at the outermost endUpdates";
    } else if (m_pWriter->writesHeld()) {
        // Why was said when the store was loaded.
        return false;
    } else {
        handChanges();
        WKUserDefaultWriter::WaitResult result =
            m_pWriter->wait(kFlushWaitMilliseconds, WKUserDefaultWriter::kThroughLock);
        if (result == WKUserDefaultWriter::kTimedOut) {
            // This program's own save at work (a large file, a slow disk),
            // not another's lock: it is waited for as long as the end of
            // the process would.
            result = m_pWriter->wait(kExitWaitMilliseconds, WKUserDefaultWriter::kThroughLock);
        }
        takeReports();
        const std::string seconds = std::to_string(kFlushWaitMilliseconds / 1000);
        switch (result) {
            case WKUserDefaultWriter::kDone:
                break;
            case WKUserDefaultWriter::kFailed:
                // The store's thread said why, once until the reason changes.
                return false;
            case WKUserDefaultWriter::kBusy:
                problem = "did not save the user defaults to " + store + " within " + seconds +
                          " s: the lock of its folder is held by " + m_pWriter->busyHolder() +
                          "; the values wait and are saved once it is free";
                break;
            case WKUserDefaultWriter::kOtherSaver:
                problem = "did not save the user defaults to " + store +
                          ": the locks of its folder do not exclude one another, so only one program at a time "
                          "saves into it, and that is " + m_pWriter->busyHolder() +
                          "; the values wait until it ends, and are lost if this program ends first";
                break;
            case WKUserDefaultWriter::kTimedOut:
                problem = "did not save the user defaults to " + store + " within " +
                          std::to_string((kFlushWaitMilliseconds + kExitWaitMilliseconds) / 1000) +
                          " s: the save is still at work; the values are in the file once it ends";
                break;
        }
    }
    if (!problem.empty()) {
        // Once until it changes: a game may flush every frame.
        if (problem != m_strFlushProblemSaid) {
            WKLog("%s", problem.c_str());
            m_strFlushProblemSaid = problem;
        }
        return false;
    }
    m_strFlushProblemSaid.clear();
    settleLegacyFile(true);
    return true;
}

void WKUserDefault::flushAtExit() {
    if (isDirty() && m_nUpdateDepth == 0 && !m_pWriter->writesHeld()) {
        // The longest wait for another program's lock: nothing is drawn any
        // more, and what is not saved now is lost.
        handChanges();
        const WKUserDefaultWriter::WaitResult result = m_pWriter->wait(kExitWaitMilliseconds, WKUserDefaultWriter::kThroughAll);
        takeReports();
        if (result == WKUserDefaultWriter::kBusy || result == WKUserDefaultWriter::kOtherSaver) {
            std::string keys;
            for (const std::string& key : m_pWriter->unsavedKeys()) {
                keys += (keys.empty() ? "" : ", ") + HostQuote::quoted(key);
                if (keys.size() > kShownPathBytes) {
                    keys += ", ...";
                    break;
                }
            }
            WKLog("did not save the user defaults to %s: the lock of its folder is still held by %s after %d "
                  "seconds; these values were not saved: %s",
                  HostQuote::quoted(m_strStorePath, kShownPathBytes).c_str(), m_pWriter->busyHolder().c_str(),
                  kExitWaitMilliseconds / 1000, keys.c_str());
            return;
        }
    }
    flush();
}

void WKUserDefault::beginUpdates() {
    ++m_nUpdateDepth;
}

void WKUserDefault::endUpdates() {
    if (m_nUpdateDepth > 0 && --m_nUpdateDepth == 0 && !s_bFrameLoop) {
        handChanges();
    }
}

void WKUserDefault::storeValue(const char* pKey, const WKUserDefaultValue& value) {
    // Recorded even when this program's copy holds it already: another
    // program may have saved another value since, and the last to set a
    // value keeps it.
    m_values[pKey] = value;
    m_changed[pKey] = value;
    if (m_nUpdateDepth > 0 || s_bFrameLoop) {
        // Handed by endUpdates or at the frame's end; until then the
        // legacy file keeps its copy (the setters remove it only from a
        // clean store).
        return;
    }
    handChanges();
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
    const HostKeptCopies::AsideResult aside = HostKeptCopies::moveAside(s_strLegacyPath, kAsideSuffix, kKeptAside);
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
    if (isDirty() && (m_nUpdateDepth > 0 || !saveAndWait())) {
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
            // A text that is a whole number reads as it; any other text is
            // no number, and the caller's default stands.
            bool whole = false;
            const int number = textToInt(value->text, &whole);
            if (!whole) {
                noteTextReadAsNumber(pKey, value->text, defaultValue);
                return defaultValue;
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
    if (keyTaken(pKey, "setBoolForKey")) {
        storeValue(pKey, WKUserDefaultValue::makeBool(value));
        if (!s_bFrameLoop && m_nUpdateDepth == 0) {
            removeLegacyKey(pKey);
        }
    }
}

void WKUserDefault::setIntegerForKey(const char* pKey, int value) {
    if (keyTaken(pKey, "setIntegerForKey")) {
        storeValue(pKey, WKUserDefaultValue::makeInteger(value));
        if (!s_bFrameLoop && m_nUpdateDepth == 0) {
            removeLegacyKey(pKey);
        }
    }
}

void WKUserDefault::setStringForKey(const char* pKey, const std::string& value) {
    if (keyTaken(pKey, "setStringForKey") && isUTF8Text("setStringForKey", pKey, value, false)) {
        storeValue(pKey, WKUserDefaultValue::makeString(value));
        if (!s_bFrameLoop && m_nUpdateDepth == 0) {
            removeLegacyKey(pKey);
        }
    }
}

}  // namespace wick
