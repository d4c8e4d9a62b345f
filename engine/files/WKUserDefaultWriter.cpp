#include "engine/files/WKUserDefaultWriter.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/director/WKFrameStats.h"
#include "engine/files/WKUserDefault.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFolderLock.h"
#include "engine/platform/host/files/HostKeptCopies.h"
#include "engine/platform/host/files/HostPaths.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/host/files/HostRunningCopy.h"
#include "engine/platform/host/queues/HostMainQueue.h"

namespace wick {

namespace {

// How much of a path a line shows.
const size_t kShownPathBytes = 240;
// The longest the start waits for the lock to read again a file that was
// being replaced while it was read.
const int kLoadWaitMilliseconds = 1000;

// Every writer's shared state, and the fork handlers, use this one mutex.
// Never destroyed: a writer may still report while the process exits.
std::mutex& writersMutex() {
    static std::mutex* s_mutex = new std::mutex();
    return *s_mutex;
}

std::string quoted(const std::string& path) {
    return HostQuote::quoted(path, kShownPathBytes);
}

std::string folderOf(const std::string& path) {
    return path.substr(0, path.rfind('/') + 1);
}

long long steadyMs() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + 1;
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

// Newer over older.
void overlay(WKUserDefaultFile::Values* under, const WKUserDefaultFile::Values& over) {
    for (const auto& value : over) {
        (*under)[value.first] = value.second;
    }
}

}  // namespace

WKUserDefaultWriter::WKUserDefaultWriter(const std::string& storePath, std::function<void()> report, bool onMainThread)
    : m_strStorePath(storePath),
      m_report(std::move(report)),
      m_nLockFile(-1),
      m_bStampKnown(false),
      m_nStampHeld(-1),
      m_nBusySince(0),
      m_bBusySaid(false),
      m_nDamageSalvaged(0),
      m_bLocksDoNotExclude(false),
      m_bSoleSaver(false),
      m_bWritesHeld(storePath.empty()),
      m_bSaved(false),
      m_bStarted(false),
      m_bStop(false),
      m_bGo(false),
      m_bForce(false),
      m_bWorking(false),
      m_bBusy(false),
      m_bOtherSaver(false),
      m_nBusyTries(0),
      m_bFailed(false),
      m_bReportPosted(false),
      m_bOnMainThread(onMainThread),
      m_bSavePosted(false) {}

WKUserDefaultWriter::~WKUserDefaultWriter() {
    stop();
    if (m_nLockFile >= 0) {
        close(m_nLockFile);
    }
    if (m_nStampHeld >= 0) {
        close(m_nStampHeld);
    }
}

void WKUserDefaultWriter::stop() {
    {
        std::lock_guard<std::mutex> lock(writersMutex());
        m_bStop = true;
    }
    m_changed.notify_all();
    if (m_bStarted && m_thread.joinable()) {
        m_thread.join();
    }
    // Another program may save into the folder from now on.
    if (m_bSoleSaver && m_nLockFile >= 0) {
        HostFolderLock::unsign(m_nLockFile, HostFolderLock::kSoleSaver);
        m_bSoleSaver = false;
    }
}

void WKUserDefaultWriter::holdForFork() {
    writersMutex().lock();
}

void WKUserDefaultWriter::releaseAfterFork() {
    writersMutex().unlock();
}

void WKUserDefaultWriter::forgetAfterFork() {
    // The thread is the parent's: this copy of the writer is never used
    // or destroyed again, so its thread object is never joined.
    if (m_nLockFile >= 0) {
        close(m_nLockFile);
        m_nLockFile = -1;
    }
    if (m_nStampHeld >= 0) {
        close(m_nStampHeld);
        m_nStampHeld = -1;
    }
}

// Loading, on the main thread at the start.

bool WKUserDefaultWriter::load(WKUserDefaultFile::Values* values, std::vector<std::string>* lines) {
    values->clear();
    if (m_strStorePath.empty()) {
        return false;
    }
    const std::string folder = folderOf(m_strStorePath);
    const bool folderThere = HostFiles::exists(folder);
    if (folderThere) {
        openFolderLock();
    }
    // Stamped before it is read: a write in between is read again by the
    // first save.
    m_bStampKnown = HostFiles::stampHeld(m_strStorePath, &m_stamp, &m_nStampHeld);
    int error = 0;
    WKUserDefaultFile::Status status = WKUserDefaultFile::read(m_strStorePath, values, &error);
    HostFiles::Stamp after;
    const bool afterKnown = HostFiles::stamp(m_strStorePath, &after);
    const bool replaced = afterKnown != m_bStampKnown || (afterKnown && !(after == m_stamp));
    if ((replaced || (status != WKUserDefaultFile::kMissing && status != WKUserDefaultFile::kWhole)) &&
        m_nLockFile >= 0 && HostFolderLock::lockWithin(m_nLockFile, HostFolderLock::kSaving, kLoadWaitMilliseconds)) {
        // Another program's save may have been replacing the file while it
        // was read: read again where no save can be at work, before
        // anything is taken for damage.
        m_bStampKnown = HostFiles::stampHeld(m_strStorePath, &m_stamp, &m_nStampHeld);
        status = WKUserDefaultFile::read(m_strStorePath, values, &error);
        HostFolderLock::unlock(m_nLockFile, HostFolderLock::kSaving);
    }
    if (status == WKUserDefaultFile::kMissing || status == WKUserDefaultFile::kWhole) {
        m_base = *values;
        if (folderThere) {
            pruneKeptCopies(lines);
        }
        return false;
    }
    // The file stays where it is until a whole successor replaces it; a
    // copy goes aside first, so what it holds that could not be read here
    // is still there for someone to get back.
    const std::string problem = storeProblem(status, error);
    const size_t fromFile = values->size();
    const std::string newest = HostKeptCopies::newest(m_strStorePath, WKUserDefault::kAsideSuffix);
    size_t fromCopy = 0;
    if (!newest.empty()) {
        // Values the damaged file lost may still be in the copy kept
        // before: the file's own are newer.
        WKUserDefaultFile::Values kept;
        WKUserDefaultFile::read(newest, &kept);
        for (const auto& value : kept) {
            fromCopy += values->insert(value).second ? 1 : 0;
        }
    }
    m_base = *values;
    const HostKeptCopies::AsideResult aside = HostKeptCopies::keepCopy(m_strStorePath, WKUserDefault::kAsideSuffix);
    const std::string store = quoted(m_strStorePath);
    if (aside.kept.empty() || aside.error != 0) {
        // Not kept, or the copy may not outlive a power loss: a file
        // written in its place now could then stand where the damaged one
        // was never kept.
        m_bWritesHeld = true;
        lines->push_back("user defaults in " + store + " " + problem + " and no copy of the file can be kept aside (" +
                         std::strerror(aside.error != 0 ? aside.error : EIO) +
                         "); the game starts with the " + std::to_string(values->size()) +
                         " values it could read, and nothing is saved until the game restarts");
        return false;
    }
    std::string line = "user defaults in " + store + " " + problem + "; the file is kept as " + quoted(aside.kept) +
                       " and the game starts with the " + std::to_string(fromFile) + " values it could read";
    if (fromCopy > 0) {
        line += " and " + std::to_string(fromCopy) + " more from the kept copy " + quoted(newest);
    }
    lines->push_back(line);
    pruneKeptCopies(lines);
    // The damaged file is known: the first save replaces it without
    // reading it again.
    m_bStampKnown = HostFiles::stampHeld(m_strStorePath, &m_stamp, &m_nStampHeld);
    std::lock_guard<std::mutex> lock(writersMutex());
    m_bForce = true;
    return true;
}

void WKUserDefaultWriter::pruneKeptCopies(std::vector<std::string>* lines) {
    const std::vector<std::string> removed =
        HostKeptCopies::prune(m_strStorePath, WKUserDefault::kAsideSuffix, WKUserDefault::kKeptAside);
    if (removed.empty()) {
        return;
    }
    // One line however many go.
    lines->push_back("removed " + std::to_string(removed.size()) + " of the oldest kept copies of the user defaults (at most " +
        std::to_string(WKUserDefault::kKeptAside) + " are kept), from " + quoted(removed.front()) +
        (removed.size() > 1 ? " to " + quoted(removed.back()) : std::string()));
}

// The main thread's side.

void WKUserDefaultWriter::hand(const WKUserDefaultFile::Values& changes) {
    std::lock_guard<std::mutex> lock(writersMutex());
    overlay(&m_pending, changes);
    m_bGo = true;
    m_bFailed = false;
    if (m_bOnMainThread) {
        if (!m_bStop) {
            postSaveHere();
        }
    } else if (!m_bStarted && !m_bStop) {
        m_bStarted = true;
        m_thread = std::thread([this] { run(); });
    }
    m_changed.notify_all();
}

WKUserDefaultWriter::WaitResult WKUserDefaultWriter::wait(int milliseconds, Through through) {
    std::unique_lock<std::mutex> lock(writersMutex());
    if (m_bOnMainThread && !m_bStop && saveDue()) {
        // No thread saves: the wait is the save, made now.
        saveOnce(&lock);
    }
    WaitResult result = kTimedOut;
    // Busy only by a try made while this waits: a lock let go since the
    // last busy try is taken by the next.
    const unsigned long long busyBefore = m_nBusyTries;
    const auto settled = [&] {
        if (!m_bWorking && m_pending.empty() && !m_bForce) {
            result = kDone;
        } else if (!m_bWorking && m_bFailed) {
            result = kFailed;
        } else if (m_nBusyTries != busyBefore && m_bOtherSaver && through != kThroughAll) {
            result = kOtherSaver;
        } else if (m_nBusyTries != busyBefore && m_bBusy && through == kUntilBusy) {
            result = kBusy;
        } else {
            return false;
        }
        return true;
    };
    if (m_bOnMainThread && !settled()) {
        // Nothing else can change what a wait waits for.
        milliseconds = 0;
    }
    if (!m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), settled)) {
        return m_bOtherSaver ? kOtherSaver : m_bBusy ? kBusy : kTimedOut;
    }
    return result;
}

bool WKUserDefaultWriter::pending() const {
    std::lock_guard<std::mutex> lock(writersMutex());
    return m_bWorking || m_bForce || !m_pending.empty();
}

WKUserDefaultFile::Values WKUserDefaultWriter::unsavedValues() const {
    std::lock_guard<std::mutex> lock(writersMutex());
    WKUserDefaultFile::Values values = m_inFlight;
    overlay(&values, m_pending);
    return values;
}

std::vector<std::string> WKUserDefaultWriter::unsavedKeys() const {
    std::vector<std::string> keys;
    for (const auto& value : unsavedValues()) {
        keys.push_back(value.first);
    }
    return keys;
}

std::string WKUserDefaultWriter::busyHolder() const {
    std::lock_guard<std::mutex> lock(writersMutex());
    return m_strBusyHolder;
}

void WKUserDefaultWriter::take(Report* report) {
    std::lock_guard<std::mutex> lock(writersMutex());
    *report = std::move(m_reportWaiting);
    m_reportWaiting = Report();
    m_bReportPosted = false;
    if (report->valuesKnown) {
        // Under the same lock as the report: a save that lands between the
        // two would bring the report up to its write after this one took
        // it, and clear what it had in flight, so the values it wrote
        // would be lost to both.
        overlay(&report->values, m_inFlight);
        overlay(&report->values, m_pending);
    }
}

void WKUserDefaultWriter::say(const std::string& line) {
    std::lock_guard<std::mutex> lock(writersMutex());
    m_reportWaiting.lines.push_back(line);
    if (!m_bReportPosted && m_report) {
        m_bReportPosted = true;
        m_report();
    }
}

// The thread.

bool WKUserDefaultWriter::saveDue() const {
    return m_bGo && (m_bForce || !m_pending.empty());
}

void WKUserDefaultWriter::run() {
    std::unique_lock<std::mutex> lock(writersMutex());
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStop || saveDue(); });
        if (m_bStop) {
            return;
        }
        saveOnce(&lock);
    }
}

void WKUserDefaultWriter::postSaveHere() {
    if (m_bSavePosted) {
        return;
    }
    m_bSavePosted = true;
    std::weak_ptr<int> alive = m_alive;
    HostMainQueue::post([this, alive] {
        if (alive.lock()) {
            saveHere();
        }
    });
}

void WKUserDefaultWriter::saveHere() {
    std::unique_lock<std::mutex> lock(writersMutex());
    m_bSavePosted = false;
    if (!m_bStop && saveDue()) {
        saveOnce(&lock);
        // A lock held by another: the next frame tries again.
        if (m_bBusy && saveDue()) {
            postSaveHere();
        }
    }
}

void WKUserDefaultWriter::saveOnce(std::unique_lock<std::mutex>* held) {
    std::unique_lock<std::mutex>& lock = *held;
    const bool forced = m_bForce;
    m_bForce = false;
    m_inFlight.swap(m_pending);
    m_pending.clear();
    m_bWorking = true;
    WKUserDefaultFile::Values changes = m_inFlight;
    lock.unlock();
    const double savedFrom = WKFrameStats::isRecordingWork() ? WKFrameStats::wallNow() : -1.0;
    const SaveResult result = save(&changes);
    if (savedFrom >= 0.0) {
        // The writer's thread is the trace's thread 1 ("saves").
        WKFrameStats::noteWork("save", "saves", savedFrom, WKFrameStats::wallNow(), m_bOnMainThread ? 0 : 1);
    }
    lock.lock();
    // What was not saved waits under what was handed since.
    for (const auto& value : changes) {
        m_pending.insert(value);
    }
    m_inFlight.clear();
    m_bWorking = false;
    if (result == kFailedSave) {
        m_bFailed = true;
        m_bGo = false;
        m_bForce = m_bForce || forced;
    }
    if (result == kSaved || result == kDropped) {
        m_reportWaiting.saved = m_reportWaiting.saved || result == kSaved;
    }
    if (!m_bReportPosted && m_report &&
        (!m_reportWaiting.lines.empty() || m_reportWaiting.valuesKnown)) {
        m_bReportPosted = true;
        m_report();
    }
    m_changed.notify_all();
}

WKUserDefaultWriter::SaveResult WKUserDefaultWriter::save(WKUserDefaultFile::Values* changes) {
    for (;;) {
        SaveResult result = kFailedSave;
        m_strSaveProblem.clear();
        errno = 0;
        // The folder is made by the first save, and again when it was
        // taken away while the game ran.
        const bool saved = HostPaths::saveRemakingFolder(
            m_strStorePath, [this, changes, &result] { return (result = saveMerged(changes)) == kSaved; });
        const int reason = errno != 0 ? errno : EIO;
        if (result == kBusySave) {
            {
                std::lock_guard<std::mutex> lock(writersMutex());
                if (m_bStop) {
                    return kStopped;
                }
                m_bBusy = true;
                ++m_nBusyTries;
                // What is handed meanwhile goes with the save that gets
                // the lock.
                overlay(changes, m_pending);
                overlay(&m_inFlight, m_pending);
                m_pending.clear();
            }
            m_changed.notify_all();
            noteBusy();
            if (m_bOnMainThread) {
                // The main thread never waits out another's lock: what
                // waits is saved at a later frame.
                return kBusySave;
            }
            continue;
        }
        m_nBusySince = 0;
        m_bBusySaid = false;
        {
            // Whatever this save came to, the lock is not busy now: a later
            // failure or wait names no old holder.
            std::lock_guard<std::mutex> lock(writersMutex());
            m_bBusy = false;
            m_bOtherSaver = false;
            m_strBusyHolder.clear();
        }
        if (result == kDropped) {
            // Said by the drop.
            return kDropped;
        }
        // Said once until a save succeeds again or fails for another
        // reason: a full disk would otherwise add a line at every frame.
        const std::string failure =
            saved ? std::string()
                  : "could not save the user defaults to " + quoted(m_strStorePath) + ": " +
                        (m_strSaveProblem.empty() ? HostFileWriter::failureReason(reason) : m_strSaveProblem);
        if (!failure.empty() && failure != m_strFailureSaid) {
            say(failure);
        }
        m_strFailureSaid = failure;
        return saved ? kSaved : kFailedSave;
    }
}

void WKUserDefaultWriter::noteBusy() {
    const long long now = steadyMs();
    if (m_nBusySince == 0) {
        m_nBusySince = now;
    }
    if (!m_bBusySaid && now - m_nBusySince >= kBusySayMilliseconds) {
        m_bBusySaid = true;
        say("the user defaults wait to be saved to " + quoted(m_strStorePath) +
            ": the lock of the folder is held by " + busyHolder() +
            "; the game goes on, and the values are saved once it is free");
    }
}

bool WKUserDefaultWriter::openFolderLock() {
    if (m_nLockFile >= 0) {
        return true;
    }
    const std::string folder = folderOf(m_strStorePath);
    std::string problem;
    m_nLockFile = HostFolderLock::open(folder, &problem);
    if (m_nLockFile < 0) {
        const int error = errno;
        m_strSaveProblem = "the lock of its folder, " + quoted(folder + HostFolderLock::kFileName) +
                           ", cannot be used (" + problem + "), and a save is never made unlocked";
        errno = error;
        return false;
    }
    if (!HostFolderLock::locksExclude(m_nLockFile, folder)) {
        // No lock can keep two saves apart: one program at a time saves
        // into the folder, the one that signed it (claimSoleSaving).
        m_bLocksDoNotExclude = true;
        say("the locks of the data folder " + quoted(folder) +
            " do not exclude one another (a second open of its lock file was granted the same lock): one program "
            "at a time saves into it, and the values of another wait until that one ends");
        return true;
    }
    // Every store on the folder holds this, so each can tell it is not
    // alone.
    HostFolderLock::tryLock(m_nLockFile, HostFolderLock::kPresent, false);
    if (HostFolderLock::heldByAnother(m_nLockFile, HostFolderLock::kPresent)) {
        say("another program is running on the data folder " + quoted(folder) +
            ": each saves only the values it sets, and of two that set one value the last to save keeps it");
    }
    return true;
}

void WKUserDefaultWriter::keepLockInPlace() {
    const std::string folder = folderOf(m_strStorePath);
    std::string found;
    if (m_nLockFile < 0 || HostFolderLock::stillInPlace(m_nLockFile, folder, &found)) {
        m_strLockPlaceSaid.clear();
        return;
    }
    if (!HostFiles::exists(folder)) {
        // The whole folder went: the save makes it again, with a new lock
        // file.
        close(m_nLockFile);
        m_nLockFile = -1;
        return;
    }
    const std::string lockFile = quoted(folder + HostFolderLock::kFileName);
    std::string problem;
    if (!HostFolderLock::clearPlace(folder, &problem)) {
        // The lock file held still keeps this program's saves apart from
        // those of the programs that opened it before.
        if (found != m_strLockPlaceSaid) {
            say("the lock file " + lockFile + " of the data folder was replaced by " + found +
                " while this program ran, which cannot be removed (" + problem +
                "): remove it, or no other program can save into the folder or start on it");
            m_strLockPlaceSaid = found;
        }
        return;
    }
    std::string why;
    const HostRunningCopy::Claim claim = HostRunningCopy::keepClaim(folder, &why);
    close(m_nLockFile);
    m_nLockFile = -1;
    openFolderLock();
    std::string line = "the lock file " + lockFile + " of the data folder was " +
                       (found == "nothing" ? std::string("removed") : "replaced by " + found) +
                       " while this program ran: " + (found == "a folder" ? "the empty folder is removed and " : "") +
                       "the lock file is made again and used";
    if (claim == HostRunningCopy::kAnotherCopy) {
        line += "; another copy of the program took it first: " + why;
    }
    say(line);
    m_strLockPlaceSaid.clear();
}

bool WKUserDefaultWriter::claimSoleSaving() {
    const long me = static_cast<long>(getpid());
    const long signer = HostFolderLock::signer(m_nLockFile, HostFolderLock::kSoleSaver);
    if (signer == me) {
        m_bSoleSaver = true;
        return true;
    }
    // Signed by another since this program's last save, or never this
    // program's: it saves no more while that one lives.
    m_bSoleSaver = false;
    if (signer != 0 && HostFolderLock::signerLives(signer)) {
        return false;
    }
    // Two that find it unsigned at once both sign; each reads it back once
    // the other's signature would have landed, and the later one stands.
    HostFolderLock::sign(m_nLockFile, HostFolderLock::kSoleSaver);
    std::this_thread::sleep_for(std::chrono::milliseconds(kSoleSaverSettleMilliseconds));
    m_bSoleSaver = HostFolderLock::signer(m_nLockFile, HostFolderLock::kSoleSaver) == me;
    return m_bSoleSaver;
}

WKUserDefaultWriter::SaveResult WKUserDefaultWriter::saveMerged(WKUserDefaultFile::Values* changes) {
    m_strSaveProblem.clear();
    if (!openFolderLock()) {
        // ENOENT: no folder yet, or taken away: the caller makes it and
        // asks again.
        return kFailedSave;
    }
    keepLockInPlace();
    if (m_nLockFile < 0 && !openFolderLock()) {
        return kFailedSave;
    }
    if (!HostFolderLock::lockWithin(m_nLockFile, HostFolderLock::kSaving, kTryMilliseconds)) {
        const int error = errno;
        if (error == EAGAIN) {
            const std::string holder = HostFolderLock::holder(m_nLockFile, HostFolderLock::kSaving);
            std::lock_guard<std::mutex> lock(writersMutex());
            m_strBusyHolder = holder;
            m_bOtherSaver = false;
            return kBusySave;
        }
        m_strSaveProblem = std::string("the lock of its folder cannot be taken (") + std::strerror(error) +
                           "), and a save is never made unlocked";
        errno = error;
        return kFailedSave;
    }
    if (m_bLocksDoNotExclude && !claimSoleSaving()) {
        // Another program saves into the folder: as a lock held by it, the
        // values wait, tried again a lock's wait later.
        const std::string holder = HostFolderLock::holder(m_nLockFile, HostFolderLock::kSoleSaver);
        HostFolderLock::unlock(m_nLockFile, HostFolderLock::kSaving);
        std::this_thread::sleep_for(std::chrono::milliseconds(kTryMilliseconds));
        std::lock_guard<std::mutex> lock(writersMutex());
        m_strBusyHolder = holder;
        m_bOtherSaver = true;
        return kBusySave;
    }
    {
        // Values handed while the lock was busy go with this save.
        std::lock_guard<std::mutex> lock(writersMutex());
        overlay(changes, m_pending);
        overlay(&m_inFlight, m_pending);
        m_pending.clear();
    }
    const SaveResult result = saveLocked(changes);
    const int error = errno;
    HostFolderLock::unlock(m_nLockFile, HostFolderLock::kSaving);
    errno = error;
    return result;
}

WKUserDefaultWriter::SaveResult WKUserDefaultWriter::saveLocked(WKUserDefaultFile::Values* changes) {
    // Read only when another program wrote the file since this one's last
    // save: else the file is this program's values with its changes. Where
    // locks do not exclude, the program that wrote it saved before this
    // one signed the folder.
    HostFiles::Stamp now;
    const bool there = HostFiles::stamp(m_strStorePath, &now);
    const bool readAgain = there && !(m_bStampKnown && now == m_stamp);
    WKUserDefaultFile::Values merged;
    if (readAgain) {
        int error = 0;
        const WKUserDefaultFile::Status status = WKUserDefaultFile::read(m_strStorePath, &merged, &error);
        if (status == WKUserDefaultFile::kMissing) {
            merged = m_base;
        } else if (status == WKUserDefaultFile::kUnreadable) {
            // A read that failed says nothing of the file: it stays, and
            // the values wait for the next save.
            m_strSaveProblem = std::string("it could not be read (") + std::strerror(error) +
                               "), so it is not written over";
            errno = error;
            return kFailedSave;
        } else if (status != WKUserDefaultFile::kWhole && !keepDamageAside(status, error, &merged)) {
            return kFailedSave;
        }
    }
    WKUserDefaultFile::Values& values = readAgain ? merged : m_base;
    overlay(&values, *changes);
    for (;;) {
        size_t textBytes = 0;
        const std::string data = WKUserDefaultFile::serialize(values, &textBytes);
        if (data.size() > WKUserDefaultFile::kLargestFile || textBytes > WKUserDefaultFile::kLargestText) {
            std::string dropped;
            if (!dropLargestChange(values, textBytes, changes, &values, &dropped)) {
                sayDamage(false);
                errno = EFBIG;
                return kFailedSave;
            }
            {
                std::lock_guard<std::mutex> lock(writersMutex());
                m_inFlight.erase(dropped);
                // The key reads as the file has it, under what was set since.
                m_reportWaiting.valuesKnown = true;
                m_reportWaiting.values = values;
            }
            if (changes->empty()) {
                sayDamage(false);
                if (readAgain) {
                    m_base.swap(merged);
                }
                return kDropped;
            }
            continue;
        }
        const HostFileWriter::EngineWrite own;
        if (!HostFileWriter::writeFileAtomically(m_strStorePath, data.data(), data.size())) {
            const int error = errno;
            sayDamage(false);
            errno = error;
            return kFailedSave;
        }
        sayDamage(true);
        HostFolderLock::sign(m_nLockFile, HostFolderLock::kWriting);
        m_bStampKnown = HostFiles::stampHeld(m_strStorePath, &m_stamp, &m_nStampHeld);
        if (readAgain) {
            m_base.swap(merged);
        }
        {
            // A report of the file's values not taken yet is brought up to
            // this write: else it would bring back what this save replaced.
            std::lock_guard<std::mutex> lock(writersMutex());
            if (readAgain || m_reportWaiting.valuesKnown) {
                m_reportWaiting.valuesKnown = true;
                m_reportWaiting.values = m_base;
            }
        }
        if (m_bLocksDoNotExclude &&
            HostFolderLock::signer(m_nLockFile, HostFolderLock::kSoleSaver) != static_cast<long>(getpid())) {
            // Another program signed the folder while this one wrote: its
            // next save may have read the file before this one replaced it.
            // The changes wait, as under a lock another holds.
            m_bSoleSaver = false;
            const std::string holder = HostFolderLock::holder(m_nLockFile, HostFolderLock::kSoleSaver);
            std::lock_guard<std::mutex> lock(writersMutex());
            m_strBusyHolder = holder;
            m_bOtherSaver = true;
            return kBusySave;
        }
        // The list of changes is written: cleared, so a key another
        // program sets later is not taken back by this program's next save.
        changes->clear();
        m_bSaved = true;
        return kSaved;
    }
}

bool WKUserDefaultWriter::keepDamageAside(WKUserDefaultFile::Status status, int error,
                                          WKUserDefaultFile::Values* merged) {
    // Never written over before a copy is aside: what it still gives is
    // kept with this program's values, and it is replaced only by the
    // rename of a whole successor.
    WKUserDefaultFile::Values salvaged;
    salvaged.swap(*merged);
    const std::string problem = storeProblem(status, error);
    const HostKeptCopies::AsideResult aside = HostKeptCopies::keepCopy(m_strStorePath, WKUserDefault::kAsideSuffix);
    if (aside.kept.empty() || aside.error != 0) {
        m_strSaveProblem = "the file " + problem + " and no copy of it can be kept aside (" +
                           std::strerror(aside.error != 0 ? aside.error : EIO) + "), so it is not written over";
        errno = aside.error != 0 ? aside.error : EIO;
        return false;
    }
    *merged = m_base;
    overlay(merged, salvaged);
    // Said once the write's outcome is known (sayDamage).
    m_strDamageLine = "user defaults in " + quoted(m_strStorePath) + " " + problem +
                      " when this program saved; the file is kept as " + quoted(aside.kept) + " and the " +
                      std::to_string(salvaged.size()) + " values it could still give";
    m_strDamageKept = aside.kept;
    m_nDamageSalvaged = salvaged.size();
    std::vector<std::string> removed;
    pruneKeptCopies(&removed);
    for (const std::string& line : removed) {
        say(line);
    }
    return true;
}

void WKUserDefaultWriter::sayDamage(bool saved) {
    if (m_strDamageLine.empty()) {
        return;
    }
    if (m_strDamageKept != m_strDamageSaid) {
        say(m_strDamageLine + (saved ? " are saved with this program's"
                                     : " wait with this program's values for a save that succeeds"));
        m_strDamageSaid = m_strDamageKept;
    }
    m_strDamageLine.clear();
}

bool WKUserDefaultWriter::dropLargestChange(const WKUserDefaultFile::Values& values, size_t textBytes,
                                            WKUserDefaultFile::Values* changes, WKUserDefaultFile::Values* base,
                                            std::string* dropped) {
    // Texts may fill the file only up to kLargestText, so the room left
    // for numbers and switches is never taken by a text: when the texts
    // are past their bound, the largest text this program set goes; a
    // number goes only when numbers alone fill the file.
    const bool texts = textBytes > WKUserDefaultFile::kLargestText;
    auto mine = changes->end();
    size_t most = 0;
    for (auto it = changes->begin(); it != changes->end(); ++it) {
        if (texts && it->second.type != WKUserDefaultValue::kString) {
            continue;
        }
        const size_t size = it->first.size() + it->second.text.size();
        if (mine == changes->end() || size > most) {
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
    const std::string store = quoted(m_strStorePath);
    std::string others;
    if (largest != values.end() && changes->find(largest->first) == changes->end()) {
        others = "; the largest value in it, " + HostQuote::quoted(largest->first) + " (" +
                 std::to_string(largest->second.text.size()) + " bytes), is another program's (the file was last " +
                 "saved by " + HostFolderLock::holder(m_nLockFile, HostFolderLock::kWriting) + ")";
    }
    const std::string bound =
        texts ? "would take the texts of " + store + " past " + std::to_string(WKUserDefaultFile::kLargestText) +
                    " bytes, the most the texts of a saved data file may take"
              : "would make " + store + " larger than " + std::to_string(WKUserDefaultFile::kLargestFile) +
                    " bytes, the most a saved data file may be";
    if (mine == changes->end()) {
        // Nothing of this program's passes the bound (an older build's
        // texts do): its values wait, and nothing is dropped.
        m_strSaveProblem = "the values " + bound.substr(bound.find(' ') + 1) + others;
        return false;
    }
    const std::string key = mine->first;
    *dropped = key;
    changes->erase(mine);
    // The key reads as the file has it.
    WKUserDefaultFile::Values onDisk;
    WKUserDefaultFile::read(m_strStorePath, &onDisk);
    const auto there = onDisk.find(key);
    if (there != onDisk.end()) {
        (*base)[key] = there->second;
    } else {
        base->erase(key);
    }
    say("did not save the user defaults: the value of " + HostQuote::quoted(key) + " (" +
        std::to_string(most - key.size()) + " bytes) " + bound +
        "; the value is dropped and the file is left as it was: split it into smaller values, or keep it in a "
        "file of the program's own" + others);
    return true;
}

}  // namespace wick
