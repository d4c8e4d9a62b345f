#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/files/WKUserDefaultFile.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/queues/HostThreadRules.h"

namespace wick {

// The disk side of the user defaults (WKUserDefault), on a thread of its
// own: the main thread hands it the values set (hand) and goes on; the
// thread takes the folder's save lock, waiting as long as another holds
// it, merges the file's values as another program left them with those
// handed, writes the file whole and flushes it, then reports back (the
// lines it has to say, and the file's values when another program's came
// in) through report, which the main thread collects with take. Nothing
// the main thread calls here touches the disk or a lock, but load (at the
// start) and wait (which flush and the end of the process call).
//
// Where the platform keeps file work on the main thread (a page, see
// HostThreadRules) there is no such thread: a hand is saved on the main
// thread at the next frame, and a wait saves what waits at once.
//
// A value handed while a save is at work waits for the next save; values
// handed while the lock is busy go with the save that gets it; a failed
// save keeps its values for the next hand. A child made by fork has no
// such thread: the store it inherits is dropped (WKUserDefault).
class WKUserDefaultWriter {
public:
    // What the saves did since the last take.
    struct Report {
        std::vector<std::string> lines;
        // The file's values after a save that read another program's or
        // dropped one of this program's: the main thread takes them, under
        // the values set since.
        bool valuesKnown = false;
        WKUserDefaultFile::Values values;
        // A save wrote the file.
        bool saved = false;
    };
    // How wait ended.
    enum WaitResult {
        // Everything handed is in the file.
        kDone,
        // The lock is held by another (busyHolder names it); the values
        // wait.
        kBusy,
        // The last save failed (said in a line); the values wait for the
        // next hand.
        kFailed,
        // The time ran out with a save at work.
        kTimedOut,
        // Locks on the folder do not exclude and another program saves
        // into it (otherSaver names it): the values wait until it ends.
        kOtherSaver,
    };

    // The store's file, and what the thread calls when it has a report
    // (from its own thread: the caller posts it to the main thread).
    // onMainThread: no thread of its own (the platform's choice by default).
    WKUserDefaultWriter(const std::string& storePath, std::function<void()> report,
                        bool onMainThread = HostThreadRules::filesOnMainThread());
    // Stops the thread (after the save at work, or its lock wait) and
    // closes the lock file.
    ~WKUserDefaultWriter();

    // At the start, on the main thread: reads the file into *values, its
    // damage found and kept aside as the header of WKUserDefault says.
    // Lines go to *lines; true when the values read must be written (a
    // damaged file kept aside is replaced by a whole one).
    bool load(WKUserDefaultFile::Values* values, std::vector<std::string>* lines);
    // Nothing is ever written (no folder, a damaged file that could not be
    // kept aside, a folder where nothing can be locked or written).
    bool writesHeld() const { return m_bWritesHeld; }

    // Hands the changes (a copy) to the thread, starting it the first time.
    // Newer over older: a key handed again before it is saved is saved
    // with its newest value.
    void hand(const WKUserDefaultFile::Values& changes);
    // What a wait waits through: nothing (it ends at a try that found the
    // lock held or the folder another's to save into), a lock held by
    // another (it ends at the folder another's), or both.
    enum Through { kUntilBusy, kThroughLock, kThroughAll };
    // Waits until what was handed is saved, a try finds what `through`
    // does not wait through, a save failed, or the time runs out.
    WaitResult wait(int milliseconds, Through through);
    // Whether a save is at work or values wait to be saved.
    bool pending() const;
    // The keys handed and not saved yet.
    std::vector<std::string> unsavedKeys() const;
    // The values handed and not saved yet, newest.
    WKUserDefaultFile::Values unsavedValues() const;
    // Who holds the lock, as the last busy try found it ("" after a try
    // that was not busy).
    std::string busyHolder() const;
    // Takes what the saves did since the last take; the file's values, when
    // known, come with what is still to be saved laid over them.
    void take(Report* report);
    // A save has written the file.
    bool saved() const { return m_bSaved.load(); }
    // Stops the thread after the save at work (or its lock wait): nothing
    // handed later is saved. For the end of the process.
    void stop();
    // For a child of fork: forgets the thread (not there) and the lock
    // file, touching nothing the parent holds.
    void forgetAfterFork();
    // Around a fork: the writers' shared state is held still across it,
    // and the child's copy of it let go.
    static void holdForFork();
    static void releaseAfterFork();

    // How long the thread waits for the lock in one try, and how long the
    // lock may be held by another before one line says so.
    static constexpr int kTryMilliseconds = 16;
    static const int kBusySayMilliseconds = 2000;
    // Where locks do not exclude, how long a program that signed the
    // folder as its sole saver waits before it reads the signature back:
    // of two that found it unsigned at once, the later signature stands.
    static constexpr int kSoleSaverSettleMilliseconds = 200;

private:
    enum SaveResult { kSaved, kBusySave, kDropped, kFailedSave, kStopped };

    void run();
    // Whether values wait to be saved and may be (writers' mutex held).
    bool saveDue() const;
    // One save of what waits, with the writers' mutex held (let go while it
    // writes).
    void saveOnce(std::unique_lock<std::mutex>* held);
    // Where files are the main thread's (HostThreadRules), saves are made
    // there, at the next frame after a hand (postSaveHere) or in a wait.
    void postSaveHere();
    void saveHere();
    // One save of the changes (which it may add to while it waits for the
    // lock); lines to m_lines.
    SaveResult save(WKUserDefaultFile::Values* changes);
    SaveResult saveMerged(WKUserDefaultFile::Values* changes);
    SaveResult saveLocked(WKUserDefaultFile::Values* changes);
    bool openFolderLock();
    // When the folder's lock file was removed or replaced while the
    // program ran, frees its place (of an empty folder), takes the game's
    // one-copy claim and this writer's lock again on the file now there,
    // in one line; else one line says what is in the way, once.
    void keepLockInPlace();
    // Where locks do not exclude: whether this program is the folder's
    // sole saver, signing it as such when no living program has.
    bool claimSoleSaving();
    bool keepDamageAside(WKUserDefaultFile::Status status, int error, WKUserDefaultFile::Values* merged);
    // Says what became of a damaged file kept aside by this save, once per
    // kept copy: its values saved, or waiting when the save failed.
    void sayDamage(bool saved);
    bool dropLargestChange(const WKUserDefaultFile::Values& values, size_t textBytes,
                           WKUserDefaultFile::Values* changes, WKUserDefaultFile::Values* base, std::string* dropped);
    void noteBusy();
    void say(const std::string& line);
    // Removes the oldest kept copies past the bound, in one line.
    void pruneKeptCopies(std::vector<std::string>* lines);

    const std::string m_strStorePath;
    const std::function<void()> m_report;

    // The thread's own.
    // The file's values as this program's last save or its load left them.
    WKUserDefaultFile::Values m_base;
    int m_nLockFile;
    HostFiles::Stamp m_stamp;
    bool m_bStampKnown;
    // The file m_stamp is of, kept open so its inode is not reused.
    int m_nStampHeld;
    long long m_nBusySince;
    bool m_bBusySaid;
    // The line of the last failed save, said once until a save succeeds
    // or fails for another reason.
    std::string m_strFailureSaid;
    // A damaged file this save kept aside: the start of its line, the copy
    // and the values it gave; and the copy the last such line named (the
    // same damage met again by every save of a full disk is said once).
    std::string m_strDamageLine;
    std::string m_strDamageKept;
    size_t m_nDamageSalvaged;
    std::string m_strDamageSaid;
    // What was found in the lock file's place and could not be removed,
    // as its line said ("" while the lock file is in place).
    std::string m_strLockPlaceSaid;
    std::string m_strSaveProblem;
    // Locks on the folder do not exclude (a second open was granted the
    // same lock): only the program that signed the folder as its sole
    // saver saves into it (claimSoleSaving).
    bool m_bLocksDoNotExclude;
    // This program signed the folder as its sole saver.
    bool m_bSoleSaver;
    bool m_bWritesHeld;
    std::atomic<bool> m_bSaved;

    // Shared with the main thread, under the writers' mutex.
    std::thread m_thread;
    bool m_bStarted;
    bool m_bStop;
    // Values handed and not taken by the thread yet, and those it saves.
    WKUserDefaultFile::Values m_pending;
    WKUserDefaultFile::Values m_inFlight;
    bool m_bGo;
    // A save is due though nothing was handed (a damaged file to replace).
    bool m_bForce;
    bool m_bWorking;
    // The last try found the lock held by another (m_strBusyHolder), or
    // the folder another program's to save into (m_bOtherSaver too); both
    // cleared by every other outcome of a save.
    bool m_bBusy;
    bool m_bOtherSaver;
    // Lock tries that found it busy, counted.
    unsigned long long m_nBusyTries;
    bool m_bFailed;
    std::string m_strBusyHolder;
    Report m_reportWaiting;
    bool m_bReportPosted;
    // No thread: saves run on the main thread (see postSaveHere).
    const bool m_bOnMainThread;
    bool m_bSavePosted;
    // Main-queue work checks this to know the writer still lives.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    std::condition_variable m_changed;
};

}  // namespace wick
