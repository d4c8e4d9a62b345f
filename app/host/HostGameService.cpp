/*
 * Answers sign-in, score, achievement and player lookup requests on the local machine, keeping
 * scores and achievements in memory and in one property list file. A report passes the sign-in
 * check, loads the record, changes the lists in memory and then writes both out whole, so the load
 * has to come before the change. The week and completed queries read the same lists through the
 * same lazy load. One flag makes that load happen once; another stops saving while the file on
 * disk must not be replaced. The inject calls leave the record alone and go straight to the
 * registered handlers and delegates.
 */
#include "app/host/HostGameService.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/WKArray.h"
#include "engine/base/WKDictionary.h"
#include "engine/base/WKLog.h"
#include "engine/base/WKString.h"
#include "engine/files/WKPropertyList.h"
#include "engine/files/WKUserDefaultFile.h"
#include "engine/platform/host/files/HostFileWriter.h"
#include "engine/platform/host/files/HostFiles.h"
#include "engine/platform/host/files/HostKeptCopies.h"
#include "engine/platform/host/files/HostQuote.h"
#include "engine/platform/host/queues/HostNotificationCenter.h"
#include "engine/platform/host/files/HostPaths.h"

const char* const HostGameService::kAuthenticationChanged = "HostGameServiceAuthenticationChanged";
const char* const HostGameService::kRecordFileName = "GameService.plist";
const char* const HostGameService::kAsideSuffix = ".corrupt";
const char* const HostGameService::kLocalPlayerID = "local-player";
const char* const HostGameService::kNotSignedInError = "The local player is not signed in.";

namespace {

// 604800 seconds, the unit of Score::date, so weekScores can subtract it directly from the current
// time.
const int64_t kWeekSeconds = 7 * 24 * 60 * 60;

// How much of a path a log line shows.
const size_t kShownPathBytes = 240;

// The cast turns a value of another type into null, and that reads as empty text. A record with an
// odd entry therefore still loads, with that field blank.
std::string textOf(wick::WKDictionary* dict, const char* key) {
    wick::WKString* value = dynamic_cast<wick::WKString*>(dict->objectForKey(std::string(key)));
    return value ? std::string(value->getCString()) : std::string();
}

// The reference that new gives is released once the dictionary has the value, so callers have
// nothing to free.
void setText(wick::WKDictionary* dict, const char* key, const std::string& text) {
    wick::WKString* value = new wick::WKString(text);
    dict->setObject(value, std::string(key));
    value->release();
}

}  // namespace

bool HostGameService::Match::sendDataToAllPlayers(const std::vector<uint8_t>& data, int mode, std::string* error) {
    // Packets pile up in send order with their mode. Nothing is refused here, so error is left
    // untouched.
    sentPackets.push_back({data, mode});
    return true;
}

HostGameService::HostGameService()
    : m_bAuthenticated(false),
      m_bRecordLoaded(false),
      m_bRecordHeld(false),
      m_bSaveFailureSaid(false),
      m_pListener(nullptr), m_pMatchmakerDelegate(nullptr) {}

// Made on first use and never deleted, so the pointer stays valid even while statics are destroyed
// at exit.
HostGameService* HostGameService::shared() {
    static HostGameService* s_service = new HostGameService();
    return s_service;
}

// The environment is read at each call, so a changed setting counts from the next request on. The
// match is exact: an unset variable, "on", "Off" or any unknown word all give kModeOn.
HostGameService::Mode HostGameService::mode() {
    const char* setting = std::getenv("WICK_GAME_SERVICE");
    if (setting && std::strcmp(setting, "off") == 0) {
        return kModeOff;
    }
    if (setting && std::strcmp(setting, "signed-out") == 0) {
        return kModeSignedOut;
    }
    return kModeOn;
}

bool HostGameService::isAvailable() {
    return mode() != kModeOff;
}

// Posts only on a real change, so signing in twice gives one notification. The flag is stored
// before the post, so an observer that asks isAuthenticated() gets the new state.
void HostGameService::setAuthenticated(bool authenticated) {
    if (authenticated != m_bAuthenticated) {
        m_bAuthenticated = authenticated;
        wick::HostNotificationCenter::defaultCenter()->postNotification(kAuthenticationChanged);
    }
}

// An empty handler only replaces the old one: no request is noted and the sign-in state stays as
// it is.
void HostGameService::setAuthenticateHandler(AuthenticateHandler handler) {
    m_authenticateHandler = std::move(handler);
    if (!m_authenticateHandler) {
        return;
    }
    m_requests.push_back("sign-in");
    switch (mode()) {
        case kModeOff:
            // The sign-in state is not touched in this mode, unlike in the other two.
            m_authenticateHandler(nullptr, "The game service is not available.");
            return;
        case kModeOn:
            // The state changes before the handler is called, so a handler that reports a score at
            // once is already accepted.
            setAuthenticated(true);
            m_authenticateHandler(nullptr, std::string());
            return;
        case kModeSignedOut:
            setAuthenticated(false);
            m_authenticateHandler(nullptr, "The player did not sign in.");
            return;
    }
}

std::string HostGameService::recordPath() const {
    // Without a data folder there is no record, never a bare name in the
    // working folder; the folder itself is made by the first save.
    const std::string folder = wick::HostPaths::dataDirectory(false);
    // No separator is added between the two, so the folder has to end in one already.
    return folder.empty() ? std::string() : folder + kRecordFileName;
}

void HostGameService::loadRecord() {
    if (m_bRecordLoaded) {
        return;
    }
    // Set before any work, so each early return below also counts as loaded. A record that failed
    // to load is not tried again, and scores added since are not wiped by a second pass through
    // the clears.
    m_bRecordLoaded = true;
    m_scores.clear();
    m_achievements.clear();
    const std::string path = recordPath();
    if (!wick::HostFiles::exists(path)) {
        return;
    }
    // A record that is there but will not open is not an empty one: it is
    // kept like a damaged one, never saved over.
    int error = 0;
    // This descriptor only serves to learn whether the file opens and how large it is; the parser
    // below opens the path itself.
    const int fd = wick::HostFiles::openRegularFile(path.c_str(), &error);
    // A record is read whole into memory: one past the saved-data bound is
    // not read at all, and kept aside whole like a damaged one.
    bool tooLarge = false;
    if (fd >= 0) {
        // The size is taken from the open descriptor. A file of exactly kLargestFile bytes is
        // still read, and when fstat fails the size counts as acceptable and the parser decides.
        struct stat st;
        tooLarge = fstat(fd, &st) == 0 &&
                   static_cast<unsigned long long>(st.st_size) > wick::WKUserDefaultFile::kLargestFile;
        close(fd);
    }
    // A null root stands for three cases: the file did not open, it is too large, or it did not
    // parse. The first two never reach the parser.
    wick::WKDictionary* root =
        error == 0 && !tooLarge ? wick::WKPropertyList::newDictionaryWithContentsOfFile(path) : nullptr;
    if (!root) {
        // Size is tested first, then the open error; "is damaged" is what remains when the file
        // opened and fitted but gave no dictionary. The shift by 20 turns bytes into MiB.
        const std::string problem =
            tooLarge ? "is larger than " + std::to_string(wick::WKUserDefaultFile::kLargestFile >> 20) +
                           " MiB, more than a record holds"
            : error == 0 ? std::string("is damaged")
                         : std::string("cannot be read (") + std::strerror(error) + ")";
        const wick::HostKeptCopies::AsideResult aside = wick::HostKeptCopies::moveAside(path, kAsideSuffix, kKeptAside);
        const std::string record = wick::HostQuote::quoted(path, kShownPathBytes);
        if (aside.kept.empty() || aside.error != 0) {
            // A move that may not outlive a power loss counts as none: a
            // record written in its place could stand where the damaged one
            // was never kept.
            m_bRecordHeld = true;
            const std::string where =
                aside.kept.empty() ? std::string()
                                   : " (it is kept as " + wick::HostQuote::quoted(aside.kept, kShownPathBytes) +
                                         ", but its folder could not be flushed to the disk)";
            wick::WKLog("game service record %s %s and cannot be moved aside%s (%s); nothing is saved until the "
                        "game restarts",
                        record.c_str(), problem.c_str(), where.c_str(), std::strerror(aside.error));
            // The lists are empty but usable: later reports still add to them and queries see
            // them, while saveRecord returns at once.
            return;
        }
        wick::WKLog("game service record %s %s; kept as %s, starting empty", record.c_str(), problem.c_str(),
                    wick::HostQuote::quoted(aside.kept, kShownPathBytes).c_str());
        for (const std::string& removed : aside.removed) {
            wick::WKLog("removed %s, the oldest kept copy of the game service record (at most %u are kept)",
                        wick::HostQuote::quoted(removed, kShownPathBytes).c_str(), kKeptAside);
        }
        // The old file now has another name and the held flag is still false, so the next report
        // writes a fresh record at the usual path.
        return;
    }
    if (wick::WKArray* scores = dynamic_cast<wick::WKArray*>(root->objectForKey(std::string("scores")))) {
        for (unsigned i = 0; i < scores->count(); ++i) {
            if (wick::WKDictionary* entry = dynamic_cast<wick::WKDictionary*>(scores->objectAtIndex(i))) {
                Score score;
                score.leaderboard = textOf(entry, "leaderboard");
                // Numbers are stored as text. Missing or non-numeric text becomes 0, and a date of
                // 0 lies far outside the week that weekScores returns.
                score.value = std::strtoll(textOf(entry, "score").c_str(), nullptr, 10);
                score.date = std::strtoll(textOf(entry, "date").c_str(), nullptr, 10);
                m_scores.push_back(score);
            }
        }
    }
    if (wick::WKArray* achievements = dynamic_cast<wick::WKArray*>(root->objectForKey(std::string("achievements")))) {
        for (unsigned i = 0; i < achievements->count(); ++i) {
            if (wick::WKDictionary* entry = dynamic_cast<wick::WKDictionary*>(achievements->objectAtIndex(i))) {
                Achievement achievement;
                achievement.identifier = textOf(entry, "achievement");
                achievement.percent = std::strtod(textOf(entry, "percent").c_str(), nullptr);
                m_achievements.push_back(achievement);
            }
        }
    }
    root->release();
}

void HostGameService::saveRecord() {
    // Set when a bad record could not be moved aside, or by the check below when there is no
    // folder. Only reset() clears it.
    if (m_bRecordHeld) {
        return;
    }
    if (recordPath().empty()) {
        // Said once: the scores stay in memory until the game ends.
        m_bRecordHeld = true;
        wick::WKLog("the game service record has no folder (HOME is not set, nor WICK_DATA_DIR or XDG_DATA_HOME, or "
                    "the program's name cannot be a folder's name): nothing is saved");
        return;
    }
    wick::WKDictionary* root = new wick::WKDictionary();
    wick::WKArray* scores = new wick::WKArray();
    for (const Score& score : m_scores) {
        wick::WKDictionary* entry = new wick::WKDictionary();
        setText(entry, "leaderboard", score.leaderboard);
        // Written as decimal text, which keeps all 64 bits exact and is what loadRecord parses
        // back.
        setText(entry, "score", std::to_string(score.value));
        setText(entry, "date", std::to_string(score.date));
        scores->addObject(entry);
        entry->release();
    }
    wick::WKArray* achievements = new wick::WKArray();
    for (const Achievement& achievement : m_achievements) {
        wick::WKDictionary* entry = new wick::WKDictionary();
        setText(entry, "achievement", achievement.identifier);
        char percent[32];
        // %g keeps six significant digits: 50 is written as "50" and 33.3333333 as "33.3333", so a
        // reloaded percent can differ slightly from the reported one.
        std::snprintf(percent, sizeof(percent), "%g", achievement.percent);
        setText(entry, "percent", percent);
        achievements->addObject(entry);
        entry->release();
    }
    root->setObject(scores, std::string("scores"));
    root->setObject(achievements, std::string("achievements"));
    scores->release();
    achievements->release();
    // A data folder taken away while the game ran is made again.
    const std::string path = recordPath();
    // The callback holds root as a plain pointer and path by reference, so root is released only
    // after this call has returned.
    const bool saved = wick::HostPaths::saveRemakingFolder(
        path, [root, &path] { return wick::WKPropertyList::writeDictionaryToFile(root, path); });
    // Said once until a save succeeds again.
    if (!saved && !m_bSaveFailureSaid) {
        // errno is read before the quoting and logging calls can change it. EIO stands in when the
        // failure left no code, so the line still names a reason.
        const int reason = errno != 0 ? errno : EIO;
        wick::WKLog("could not write the game service record %s: %s",
                    wick::HostQuote::quoted(path, kShownPathBytes).c_str(),
                    wick::HostFileWriter::failureReason(reason).c_str());
    }
    // With saves that fail, fail, succeed and fail, the first and the fourth are logged.
    m_bSaveFailureSaid = !saved;
    root->release();
}

void HostGameService::reportScore(const std::string& leaderboard, int64_t value, Completion completion) {
    m_requests.push_back("report score");
    Score score;
    score.leaderboard = leaderboard;
    score.value = value;
    recordScores({score}, completion);
}

void HostGameService::reportScores(const std::vector<Score>& scores, Completion completion) {
    m_requests.push_back("report scores " + std::to_string(scores.size()));
    recordScores(scores, completion);
}

// The list is taken by value so the dates can be stamped without touching the caller's scores. Any
// date the caller set is replaced, and all scores of one report share the same second.
void HostGameService::recordScores(std::vector<Score> scores, const Completion& completion) {
    if (!m_bAuthenticated) {
        if (completion) {
            completion(kNotSignedInError);
        }
        return;
    }
    // Loading clears the lists, so it must come before the additions. Without it, the first save
    // of a run would replace the stored record with just the new scores.
    loadRecord();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    for (Score& score : scores) {
        score.date = now;
        m_scores.push_back(score);
    }
    saveRecord();
    if (completion) {
        // The empty error means the scores were recorded in memory; a failed save shows up in the
        // log, not here.
        completion(std::string());
    }
}

void HostGameService::reportAchievement(const std::string& identifier, double percent, Completion completion) {
    m_requests.push_back("report achievement");
    if (!m_bAuthenticated) {
        if (completion) {
            completion(kNotSignedInError);
        }
        return;
    }
    loadRecord();
    bool found = false;
    for (Achievement& achievement : m_achievements) {
        if (achievement.identifier == identifier) {
            // Progress never goes down: with 60 recorded, a report of 40 leaves 60 and a report of
            // 75 makes it 75.
            achievement.percent = percent > achievement.percent ? percent : achievement.percent;
            found = true;
        }
    }
    if (!found) {
        m_achievements.push_back({identifier, percent});
    }
    saveRecord();
    if (completion) {
        completion(std::string());
    }
}

// Needs no sign-in. The scores come back in the order they were recorded, not ranked, and one
// dated exactly a week ago is still included.
std::vector<HostGameService::Score> HostGameService::weekScores(const std::string& leaderboard) {
    loadRecord();
    const int64_t since = static_cast<int64_t>(std::time(nullptr)) - kWeekSeconds;
    std::vector<Score> week;
    for (const Score& score : m_scores) {
        if (score.leaderboard == leaderboard && score.date >= since) {
            week.push_back(score);
        }
    }
    return week;
}

std::vector<HostGameService::Achievement> HostGameService::completedAchievements() {
    loadRecord();
    std::vector<Achievement> completed;
    for (const Achievement& achievement : m_achievements) {
        if (achievement.percent >= 100.0) {
            completed.push_back(achievement);
        }
    }
    return completed;
}

void HostGameService::loadPlayers(const std::vector<std::string>& playerIDs, PlayersHandler handler) {
    m_requests.push_back("load players");
    if (handler) {
        // With no lookup error set, the asked IDs are echoed back as the found players. Otherwise
        // the list is empty and the error goes with it, at each lookup until it is changed or
        // reset() clears it.
        handler(m_lookupError.empty() ? playerIDs : std::vector<std::string>(), m_lookupError);
    }
}

void HostGameService::injectInvite(Invite* invite) {
    if (m_inviteHandler) {
        // The invitation arrives as an accepted one, so the list of players to invite is empty.
        m_inviteHandler(invite, std::vector<std::string>());
    }
}

void HostGameService::injectFoundMatch(Match* match) {
    if (m_pMatchmakerDelegate) {
        m_pMatchmakerDelegate->matchmakerDidFindMatch(match);
    }
}

void HostGameService::injectPlayerStateChange(Match* match, const std::string& playerID, int state) {
    // A match without a delegate drops the event; it is not kept for a delegate set later.
    if (match && match->delegate) {
        match->delegate->matchPlayerDidChangeState(match, playerID, state);
    }
}

void HostGameService::injectReceivedData(Match* match, const std::vector<uint8_t>& data, const std::string& playerID) {
    if (match && match->delegate) {
        match->delegate->matchDidReceiveData(match, data, playerID);
    }
}

void HostGameService::reset() {
    // Assigned directly and not through setAuthenticated, so no notification is posted.
    m_bAuthenticated = false;
    // The file itself is left alone; the next report or query reads it again.
    m_bRecordLoaded = false;
    m_bRecordHeld = false;
    m_scores.clear();
    m_achievements.clear();
    m_authenticateHandler = AuthenticateHandler();
    m_inviteHandler = InviteHandler();
    m_pListener = nullptr;
    m_pMatchmakerDelegate = nullptr;
    m_lookupError.clear();
    m_requests.clear();
}
