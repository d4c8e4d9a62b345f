#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/WKObject.h"

class FrameworkViewController;

// The game service of the platform side, a local stand-in. There is one
// local player and no other: no match forms and no invitation arrives unless
// a test injects one.
//
// The setting WICK_GAME_SERVICE picks the service's state: "on" (default) a
// sign-in request succeeds at once; "off" there is no service (a sign-in
// request is answered with that error); "signed-out" a sign-in request fails
// with an error and offers no sign-in screen.
// Sign-in changes post kAuthenticationChanged through the host notification
// centre.
//
// Scores and achievements reported while the player is signed in are kept in
// "GameService.plist" in the data folder (leaderboard, score, date;
// achievement, percent), the whole file written atomically at each report;
// each report is answered through its completion, with an error while no
// player is signed in. A damaged record file, or one that is there but
// cannot be read, is never saved over: it is kept aside as
// "GameService.plist.corrupt-N" (N counting up; the oldest beyond
// kKeptAside are removed) and the record starts empty. When it cannot be
// moved, nothing is saved until the game restarts. A save that fails is one
// log line naming the file and the system's reason, once until a save
// succeeds again.
//
// Main thread only; completions and handlers run before the call returns.
class HostGameService {
public:
    enum Mode {
        kModeOn = 0,
        kModeOff = 1,
        kModeSignedOut = 2,
    };

    struct Score {
        std::string leaderboard;
        int64_t value = 0;
        // Seconds since the epoch.
        int64_t date = 0;
    };
    struct Achievement {
        std::string identifier;
        double percent = 0.0;
    };

    // An invitation from another player.
    class Invite : public wick::WKObject {
    public:
        explicit Invite(const std::string& sender) : sender(sender) {}
        std::string sender;
    };

    // A match with other players; records what is sent to it.
    class Match : public wick::WKObject {
    public:
        class Delegate {
        public:
            virtual ~Delegate() {}
            // state: 1 connected, 2 disconnected.
            virtual void matchPlayerDidChangeState(Match* match, const std::string& playerID, int state) = 0;
            virtual void matchDidReceiveData(Match* match, const std::vector<uint8_t>& data,
                                             const std::string& playerID) = 0;
            virtual void matchDidFail(Match* match, const std::string& error) = 0;
        };
        struct Packet {
            std::vector<uint8_t> data;
            // 0 reliable, 1 unreliable.
            int mode;
        };

        Match(const std::vector<std::string>& playerIDs, int expectedPlayerCount)
            : playerIDs(playerIDs), expectedPlayerCount(expectedPlayerCount), delegate(nullptr) {}

        // Always delivered to the match's record; true.
        bool sendDataToAllPlayers(const std::vector<uint8_t>& data, int mode, std::string* error);

        std::vector<std::string> playerIDs;
        int expectedPlayerCount;
        // Not owned.
        Delegate* delegate;
        std::vector<Packet> sentPackets;
    };

    // The matchmaking screen's callbacks.
    class MatchmakerDelegate {
    public:
        virtual ~MatchmakerDelegate() {}
        virtual void matchmakerWasCancelled() = 0;
        virtual void matchmakerDidFailWithError(const std::string& error) = 0;
        virtual void matchmakerDidFindMatch(Match* match) = 0;
        virtual void matchmakerDidFindPlayers(const std::vector<std::string>& playerIDs) = 0;
        virtual void matchmakerDidReceiveAcceptFromHostedPlayer(const std::string& playerID) = 0;
    };

    // The local player's listener.
    class PlayerListener {
    public:
        virtual ~PlayerListener() {}
        virtual void playerDidAcceptInvite(Invite* invite) = 0;
        virtual void playerDidRequestMatchWithPlayers(const std::vector<std::string>& playerIDs) = 0;
    };

    // Sign-in answer: the screen to show (never one here) and the error
    // (empty on success).
    typedef std::function<void(FrameworkViewController* signInScreen, const std::string& error)> AuthenticateHandler;
    // Report answer: the error, empty on success.
    typedef std::function<void(const std::string& error)> Completion;
    typedef std::function<void(Invite* accepted, const std::vector<std::string>& playersToInvite)> InviteHandler;
    typedef std::function<void(const std::vector<std::string>& players, const std::string& error)> PlayersHandler;

    static HostGameService* shared();

    // Name of the notification posted when the player signs in or out.
    static const char* const kAuthenticationChanged;
    static const char* const kRecordFileName;
    // A kept-aside record is the record's name, this suffix, "-" and a
    // number.
    static const char* const kAsideSuffix;
    // How many kept-aside record files stay.
    static const unsigned int kKeptAside = 5;
    static const char* const kLocalPlayerID;
    static const char* const kNotSignedInError;

    // From WICK_GAME_SERVICE.
    static Mode mode();
    // The service exists (mode is not "off").
    static bool isAvailable();

    bool isAuthenticated() const { return m_bAuthenticated; }
    // Sets the handler and asks for sign-in, answered through the handler.
    void setAuthenticateHandler(AuthenticateHandler handler);

    // One score (the form of systems before 7.0).
    void reportScore(const std::string& leaderboard, int64_t value, Completion completion);
    // A list of scores in one report (the form from 7.0 on); the date of
    // each is set here.
    void reportScores(const std::vector<Score>& scores, Completion completion);
    void reportAchievement(const std::string& identifier, double percent, Completion completion);
    // The recorded scores of the leaderboard from the last seven days.
    std::vector<Score> weekScores(const std::string& leaderboard);
    // The achievements recorded as complete.
    std::vector<Achievement> completedAchievements();

    void setInviteHandler(InviteHandler handler) { m_inviteHandler = std::move(handler); }
    bool hasInviteHandler() const { return static_cast<bool>(m_inviteHandler); }
    // Not owned; null removes it.
    void registerListener(PlayerListener* listener) { m_pListener = listener; }
    PlayerListener* listener() const { return m_pListener; }
    // The shown matchmaking screen's delegate, or null.
    void setMatchmakerDelegate(MatchmakerDelegate* delegate) { m_pMatchmakerDelegate = delegate; }
    void loadPlayers(const std::vector<std::string>& playerIDs, PlayersHandler handler);

    // Tests: events of other players.
    void injectInvite(Invite* invite);
    void injectFoundMatch(Match* match);
    void injectPlayerStateChange(Match* match, const std::string& playerID, int state);
    void injectReceivedData(Match* match, const std::vector<uint8_t>& data, const std::string& playerID);
    // The error the next player lookups answer (empty: none).
    void setPlayerLookupError(const std::string& error) { m_lookupError = error; }
    // Every request, in order ("sign-in", "report score", "report scores 1",
    // "report achievement", "load players"), for the log and the tests.
    const std::vector<std::string>& requests() const { return m_requests; }
    // Signed out, handlers gone, requests forgotten, record reread from the
    // data folder.
    void reset();

private:
    HostGameService();
    void setAuthenticated(bool authenticated);
    void recordScores(std::vector<Score> scores, const Completion& completion);
    void loadRecord();
    void saveRecord();
    std::string recordPath() const;

    bool m_bAuthenticated;
    bool m_bRecordLoaded;
    // The record file could be neither read nor moved aside.
    bool m_bRecordHeld;
    // The last save failed and was logged: the next failures are not.
    bool m_bSaveFailureSaid;
    std::vector<Score> m_scores;
    std::vector<Achievement> m_achievements;
    AuthenticateHandler m_authenticateHandler;
    InviteHandler m_inviteHandler;
    PlayerListener* m_pListener;
    MatchmakerDelegate* m_pMatchmakerDelegate;
    std::string m_lookupError;
    std::vector<std::string> m_requests;
};
