#include "engine/files/WKUserDefault.h"

#include <tinyxml2.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cerrno>
#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "engine/base/WKLog.h"
#include "engine/platform/host/HostFileWriter.h"
#include "engine/platform/host/HostKeptCopies.h"
#include "engine/platform/host/HostFiles.h"
#include "engine/platform/host/HostFolderLock.h"
#include "engine/platform/host/HostQuote.h"
#include "engine/platform/host/HostPaths.h"

namespace wick {

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

const char* const WKUserDefault::kStoreFileName = "UserDefault.kv";
const char* const WKUserDefault::kLegacyFileName = "UserDefault.xml";
const char* const WKUserDefault::kAsideSuffix = ".corrupt";

WKUserDefault* WKUserDefault::s_pUserDefault = nullptr;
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
      m_nLockFile(-1),
      m_bStampKnown(false),
      m_nBusySince(0),
      m_bBusySaid(false),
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
    if (HostFiles::exists(m_strStorePath.substr(0, m_strStorePath.rfind('/') + 1))) {
        openFolderLock();
    }
    // Stamped before it is read: a write in between is read again by the
    // first save.
    m_bStampKnown = HostFiles::stamp(m_strStorePath, &m_stamp);
    int error = 0;
    const WKUserDefaultFile::Status status = WKUserDefaultFile::read(m_strStorePath, &m_values, &error);
    if (status == WKUserDefaultFile::kMissing || status == WKUserDefaultFile::kWhole) {
        return;
    }
    m_bStampKnown = false;
    // The file is never written over: it goes aside first, so whatever it
    // holds that could not be read here is still there for someone to get
    // back.
    const std::string problem = storeProblem(status, error);
    const HostKeptCopies::AsideResult aside = HostKeptCopies::moveAside(m_strStorePath, kAsideSuffix, kKeptAside);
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
    writeStore(kFrameWaitMilliseconds);
}

WKUserDefault::~WKUserDefault() {
    if (m_nLockFile >= 0) {
        close(m_nLockFile);
    }
}

WKUserDefault* WKUserDefault::sharedUserDefault() {
    if (!s_pUserDefault) {
        initXMLFilePath();
        s_pUserDefault = new WKUserDefault();
        static bool s_exitFlushSet = false;
        if (!s_exitFlushSet) {
            // Sets wait for the frame's end: a program that returns from
            // main in between still has them saved.
            s_exitFlushSet = true;
            std::atexit([] {
                if (s_pUserDefault) {
                    s_pUserDefault->flushAtExit();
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
        s_pUserDefault->flushAtExit();
        delete s_pUserDefault;
        s_pUserDefault = nullptr;
    }
    s_bFrameLoop = false;
}

void WKUserDefault::frameEnded() {
    s_bFrameLoop = true;
    if (s_pUserDefault && s_pUserDefault->m_bDirty && s_pUserDefault->m_nUpdateDepth == 0) {
        s_pUserDefault->writeStore(kFrameWaitMilliseconds);
    }
}

void WKUserDefault::flush() {
    if (m_bDirty && m_nUpdateDepth == 0) {
        writeStore(kFrameWaitMilliseconds);
    }
    if (!m_bDirty && m_nUpdateDepth == 0) {
        settleLegacyFile(true);
    }
}

void WKUserDefault::flushAtExit() {
    if (m_bDirty && m_nUpdateDepth == 0 && !m_bWritesHeld) {
        // The one wait that may be longer than a frame: nothing is drawn
        // any more, and what is not saved now is lost.
        const int rounds = kExitWaitMilliseconds / kFrameWaitMilliseconds;
        for (int round = 0; round < rounds && m_bDirty && writeStore(kFrameWaitMilliseconds) == kBusy; ++round) {
        }
        if (m_bDirty && m_nBusySince != 0) {
            std::string keys;
            for (const auto& change : m_changed) {
                keys += (keys.empty() ? "" : ", ") + HostQuote::quoted(change.first);
                if (keys.size() > kShownPathBytes) {
                    keys += ", ...";
                    break;
                }
            }
            WKLog("did not save the user defaults to %s: the lock of its folder is still held by %s after %d "
                  "seconds; these values were not saved: %s",
                  HostQuote::quoted(m_strStorePath, kShownPathBytes).c_str(), m_strBusyHolder.c_str(),
                  kExitWaitMilliseconds / 1000, keys.c_str());
        }
    }
    flush();
}

void WKUserDefault::beginUpdates() {
    ++m_nUpdateDepth;
}

void WKUserDefault::endUpdates() {
    if (m_nUpdateDepth > 0 && --m_nUpdateDepth == 0 && m_bDirty && !s_bFrameLoop) {
        writeStore(kFrameWaitMilliseconds);
    }
}

WKUserDefault::SaveResult WKUserDefault::writeStore(int waitMilliseconds) {
    if (m_bWritesHeld) {
        // Said once, when the store was loaded.
        m_bDirty = true;
        return kFailed;
    }
    // The folder is made by the first save, and again when it was taken
    // away while the game ran.
    SaveResult result = kFailed;
    m_strSaveProblem.clear();
    const bool saved = HostPaths::saveRemakingFolder(
        m_strStorePath, [this, waitMilliseconds, &result] { return (result = saveMerged(waitMilliseconds)) == kSaved; });
    const int reason = errno != 0 ? errno : EIO;
    m_bDirty = !saved && (result != kDropped || !m_changed.empty());
    if (result == kBusy) {
        noteBusy();
        return result;
    }
    m_nBusySince = 0;
    m_bBusySaid = false;
    if (result == kDropped) {
        // Said by the drop.
        return result;
    }
    // Said once until a save succeeds again: a full disk would otherwise
    // add a line at every frame.
    if (m_bDirty && !m_bSaveFailureSaid) {
        WKLog("could not save the user defaults to %s: %s", HostQuote::quoted(m_strStorePath, kShownPathBytes).c_str(),
              m_strSaveProblem.empty() ? HostFileWriter::failureReason(reason).c_str() : m_strSaveProblem.c_str());
    }
    m_bSaveFailureSaid = m_bDirty;
    return saved ? kSaved : kFailed;
}

void WKUserDefault::noteBusy() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + 1;
    if (m_nBusySince == 0) {
        m_nBusySince = nowMs;
    }
    if (!m_bBusySaid && nowMs - m_nBusySince >= kBusySayMilliseconds) {
        m_bBusySaid = true;
        WKLog("the user defaults wait to be saved to %s: the lock of the folder is held by %s; the game goes on, and "
              "the values are saved once it is free",
              HostQuote::quoted(m_strStorePath, kShownPathBytes).c_str(), m_strBusyHolder.c_str());
    }
}

bool WKUserDefault::openFolderLock() {
    if (m_nLockFile >= 0) {
        return true;
    }
    const std::string folder = m_strStorePath.substr(0, m_strStorePath.rfind('/') + 1);
    std::string problem;
    m_nLockFile = HostFolderLock::open(folder, &problem);
    if (m_nLockFile < 0) {
        const int error = errno;
        m_strSaveProblem = "the lock of its folder, " +
                           HostQuote::quoted(folder + HostFolderLock::kFileName, kShownPathBytes) +
                           ", cannot be used (" + problem + "), and a save is never made unlocked";
        errno = error;
        return false;
    }
    // Every store on the folder holds this, so each can tell it is not
    // alone.
    HostFolderLock::tryLock(m_nLockFile, HostFolderLock::kPresent, false);
    if (HostFolderLock::heldByAnother(m_nLockFile, HostFolderLock::kPresent)) {
        WKLog("another program is running on the data folder %s: each saves only the values it sets, and of two "
              "that set one value the last to save keeps it",
              HostQuote::quoted(folder, kShownPathBytes).c_str());
    }
    return true;
}

WKUserDefault::SaveResult WKUserDefault::saveMerged(int waitMilliseconds) {
    m_strSaveProblem.clear();
    if (!openFolderLock()) {
        // ENOENT: no folder yet, or taken away: the caller makes it and
        // asks again.
        return kFailed;
    }
    if (!HostFolderLock::lockWithin(m_nLockFile, HostFolderLock::kSaving, waitMilliseconds)) {
        const int error = errno;
        if (error == EAGAIN) {
            m_strBusyHolder = HostFolderLock::holder(m_nLockFile, HostFolderLock::kSaving);
            return kBusy;
        }
        m_strSaveProblem = std::string("the lock of its folder cannot be taken (") + std::strerror(error) +
                           "), and a save is never made unlocked";
        errno = error;
        return kFailed;
    }
    const SaveResult result = saveLocked();
    const int error = errno;
    HostFolderLock::unlock(m_nLockFile, HostFolderLock::kSaving);
    errno = error;
    return result;
}

WKUserDefault::SaveResult WKUserDefault::saveLocked() {
    // Read only when another program wrote the file since this one's last
    // save: else this program's values are the file's with its changes.
    HostFiles::Stamp now;
    const bool there = HostFiles::stamp(m_strStorePath, &now);
    WKUserDefaultFile::Values merged;
    const bool readAgain = there && !(m_bStampKnown && now == m_stamp);
    if (readAgain) {
        int error = 0;
        const WKUserDefaultFile::Status status = WKUserDefaultFile::read(m_strStorePath, &merged, &error);
        if (status == WKUserDefaultFile::kMissing) {
            merged = m_values;
        } else if (status != WKUserDefaultFile::kWhole && !keepDamageAside(status, error, &merged)) {
            return kFailed;
        }
        for (const auto& change : m_changed) {
            merged[change.first] = change.second;
        }
    }
    for (;;) {
        const WKUserDefaultFile::Values& values = readAgain ? merged : m_values;
        size_t textBytes = 0;
        const std::string data = WKUserDefaultFile::serialize(values, &textBytes);
        if (data.size() > WKUserDefaultFile::kLargestFile || textBytes > WKUserDefaultFile::kLargestText) {
            std::string dropped;
            if (!dropLargestChange(values, textBytes, &dropped)) {
                errno = EFBIG;
                return kFailed;
            }
            if (m_changed.empty()) {
                return kDropped;
            }
            // The key goes back to what the file holds, as m_values has it.
            const auto kept = m_values.find(dropped);
            if (readAgain && kept != m_values.end()) {
                merged[dropped] = kept->second;
            } else if (readAgain) {
                merged.erase(dropped);
            }
            continue;
        }
        if (!HostFileWriter::writeFileAtomically(m_strStorePath, data.data(), data.size())) {
            return kFailed;
        }
        HostFolderLock::sign(m_nLockFile, HostFolderLock::kWriting);
        m_bStampKnown = HostFiles::stamp(m_strStorePath, &m_stamp);
        if (readAgain) {
            m_values.swap(merged);
        }
        m_changed.clear();
        m_bSaved = true;
        return kSaved;
    }
}

bool WKUserDefault::keepDamageAside(WKUserDefaultFile::Status status, int error, WKUserDefaultFile::Values* merged) {
    // Never written over: it goes aside first, and what it still gives is
    // kept with this program's values.
    WKUserDefaultFile::Values salvaged;
    salvaged.swap(*merged);
    const std::string problem = storeProblem(status, error);
    const HostKeptCopies::AsideResult aside = HostKeptCopies::moveAside(m_strStorePath, kAsideSuffix, kKeptAside);
    if (aside.kept.empty() || aside.error != 0) {
        m_strSaveProblem = "the file " + problem + " and cannot be moved aside (" +
                           std::strerror(aside.error != 0 ? aside.error : EIO) + "), so it is not written over";
        errno = aside.error != 0 ? aside.error : EIO;
        return false;
    }
    *merged = m_values;
    for (const auto& value : salvaged) {
        (*merged)[value.first] = value.second;
    }
    WKLog("user defaults in %s %s when this program saved; the file is kept as %s and the %zu values it could "
          "still give are saved with this program's",
          HostQuote::quoted(m_strStorePath, kShownPathBytes).c_str(), problem.c_str(),
          HostQuote::quoted(aside.kept, kShownPathBytes).c_str(), salvaged.size());
    for (const std::string& removed : aside.removed) {
        WKLog("removed %s, the oldest kept copy of the user defaults (at most %u are kept)",
              HostQuote::quoted(removed, kShownPathBytes).c_str(), kKeptAside);
    }
    return true;
}

bool WKUserDefault::dropLargestChange(const WKUserDefaultFile::Values& values, size_t textBytes,
                                      std::string* dropped) {
    // Texts may fill the file only up to kLargestText, so the room left
    // for numbers and switches is never taken by a text: when the texts
    // are past their bound, the largest text this program set goes; a
    // number goes only when numbers alone fill the file.
    const bool texts = textBytes > WKUserDefaultFile::kLargestText;
    auto mine = m_changed.end();
    size_t most = 0;
    for (auto it = m_changed.begin(); it != m_changed.end(); ++it) {
        if (texts && it->second.type != WKUserDefaultValue::kString) {
            continue;
        }
        const size_t size = it->first.size() + it->second.text.size();
        if (mine == m_changed.end() || size > most) {
            mine = it;
            most = size;
        }
    }
    // The largest text of all, which may be another program's.
    auto largest = values.end();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (largest == values.end() || it->second.text.size() > largest->second.text.size()) {
            largest = it;
        }
    }
    const std::string store = HostQuote::quoted(m_strStorePath, kShownPathBytes);
    std::string others;
    if (largest != values.end() && m_changed.find(largest->first) == m_changed.end()) {
        others = "; the largest value in it, " + HostQuote::quoted(largest->first) + " (" +
                 std::to_string(largest->second.text.size()) + " bytes), is another program's (the file was last " +
                 "saved by " + HostFolderLock::holder(m_nLockFile, HostFolderLock::kWriting) + ")";
    }
    if (mine == m_changed.end()) {
        // Nothing of this program's makes the file too large (an older
        // build's texts do): its values wait, and nothing is dropped.
        m_strSaveProblem = "the file would be larger than " + std::to_string(WKUserDefaultFile::kLargestFile) +
                           " bytes, the most a saved data file may be" + others;
        return false;
    }
    const std::string key = mine->first;
    *dropped = key;
    m_changed.erase(mine);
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
          "most a saved data file may be; the value is dropped and the file is left as it was%s",
          HostQuote::quoted(key).c_str(), most - key.size(), store.c_str(), WKUserDefaultFile::kLargestFile,
          others.c_str());
    return true;
}

void WKUserDefault::storeValue(const char* pKey, const WKUserDefaultValue& value) {
    // Recorded even when this program's copy holds it already: another
    // program may have saved another value since, and the last to set a
    // value keeps it.
    m_values[pKey] = value;
    m_changed[pKey] = value;
    m_bDirty = true;
    if (m_nUpdateDepth > 0 || s_bFrameLoop) {
        // Written by endUpdates or at the frame's end; until then the
        // legacy file keeps its copy (the setters remove it only from a
        // clean store).
        return;
    }
    writeStore(kFrameWaitMilliseconds);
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
    if (m_bDirty && (m_nUpdateDepth > 0 || writeStore(kFrameWaitMilliseconds) != kSaved)) {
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
