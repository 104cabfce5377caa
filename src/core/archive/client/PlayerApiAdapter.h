#pragma once

#include "core/archive/Player.h"

#include <rest/HttpWsClient>

#include <gsl/pointers>

#include <QDateTime>
#include <QElapsedTimer>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <utility>

class QTimer;

namespace orvex {
namespace archive {
namespace client {

/// The archive server's player over its REST client. The server tells only the moments at which
/// its playback starts, pauses or stops ("player/playing", "player/paused", "player/stopped");
/// the adapter shows those moments and no moment of its own. A seek lands where the recording lets
/// it (the next recorded moment, a frame after the second asked, the end), so the moment a push
/// tells is never compared with one the adapter asked for.
///
/// Its control is one step. Every event (a press, a push, a command's or a question's answer or
/// failure, a change of the connection, a try falling due) updates one record: what is known of
/// the server (its state and moment, each known, unknown, or in doubt since a command of unknown
/// outcome; the pushes its commands owe), the goal (the operator's last press, or the adapter's own
/// pause and play that make a playing server tell a lost moment), the press until the server tells
/// it reached, and the requests out with their failures in a row. Then one function, step(),
/// decides from that record alone the next question and the next command, or none, and when what
/// waits falls due.
///
/// The rules it follows:
/// - At most one command is out; each takes the server from what it last told towards the goal,
///   so a slow server gets the last press next and repeated presses cost nothing. A playing server
///   is paused before it is sought, so that the play after the seek is a start, which the server
///   reports with its moment. A seek tells no state.
/// - The order of what the server says is known from the commands: it serves them in order, its
///   pushes arrive in the order it made them, and each command that moves it from the state it
///   last told owes one push. A push owed by a command sent before a seek the server carried out
///   (or may have) tells only where it stood before, and ends the wait for it all the same.
/// - Every failure of a command that left the client, whatever its transport number or status or
///   a time-out, leaves its outcome unknown: the state is in doubt, the server is asked, and the
///   next command waits for its word (one failed question at most). The press's parts (its seek
///   and its play) are one goal, given back whole where any part failed, and decided again from
///   what the server tells: at once the first time, then at the backing-off pace. A seek the server
///   answered with a failure is sent again twice at most; one that met a closed port or was cut
///   off, for as long as the press stands.
/// - A state question that fails, in any way, is asked again at the backing-off pace for as long as
///   it is needed, whether the push channel is up or down; its answer is stale against any push,
///   loss or command answer since it was asked, and the server is then asked again.
/// - A press is reached once the server tells it. A push of a state that no command sent since the
///   press leads to (another client, the recording's end) replaces the press: the server is
///   followed and nothing of the press is sent after it. A push or state answer that contradicts
///   an unreached press takes it up again at the backing-off pace.
/// - Where the moment was lost while the server plays, the adapter pauses and plays it once to make
///   it tell; failed, those are tried again at a bounded pace, only while the server is still in
///   the state they were meant for: one that told it stopped or paused of its own is followed.
/// - A "playing" at the moment of the last stop may be the server's stale echo of that stop: the
///   answer of the play that owes a start, or else the server's state, says whether it plays.
/// - The connection's loss shows no moment; its return asks for the state and takes up the goal.
///
/// The client and the connection must outlive the adapter; the adapter withdraws its three
/// subscriptions when it goes.
class PlayerApiAdapter : public core::Player
{
public:
    explicit PlayerApiAdapter(gsl::not_null<const zelt::rest::Client*> restClient,
                              const zelt::rest::HttpWsConnection* connection = nullptr);
    ~PlayerApiAdapter() override;

    /// How soon a failed state question is asked again, and a failed command tried again, at
    /// first (500 ms), and at most how seldom as the failures go on (3 s).
    void setRetryPace(std::chrono::milliseconds first, std::chrono::milliseconds slowest);

protected:
    void play() override;
    void pause() override;
    void stop() override;
    void seek(const QDateTime& timestamp) override;
    core::PlayerState state() const override;
    PlayerSignalsPin playerSignals() const override;

private:
    enum class Command { Play, Pause, Stop, Seek };
    /// What the server has told of its state (m_state): known or not. A known state is in doubt
    /// while Recorder::doubt names a command whose outcome is unknown.
    enum class Knowledge { Unknown, Known };
    /// A push that a command sent owes: the state it tells, the command's number, and whether a
    /// seek the server carried out (or may have) came after the command.
    struct Owed
    {
        core::PlayerState state;
        quint64 command;
        bool beforeSeek = false;
    };
    /// What is known of the server: every push, answer, failure and change of the connection
    /// updates it, and nothing in it is inferred that the server did not tell.
    struct Recorder
    {
        Knowledge state = Knowledge::Unknown;
        /// The state the server itself last told (a push or a state answer), where a command's
        /// answer may have put m_state ahead of it.
        std::optional<core::PlayerState> told;
        /// The command of unknown outcome while the state is in doubt, and whether it got no HTTP
        /// answer at all; where the server then said it did not carry it out, whether it may still
        /// do so until a later command is answered.
        quint64 doubt = 0;
        bool doubtUnanswered = false;
        /// The state that command leads to, and the questions asked before its failure: an answer
        /// read after it says whether it was carried out, even where a push since made it stale.
        std::optional<core::PlayerState> doubtLeadsTo;
        quint64 doubtAskedAfter = 0;
        bool lateMayCome = false;
        /// Whether the moment shown is where the server stands.
        bool moment = false;
        /// A play of a standing server was answered before its push came: whether it started, and
        /// so pushes its moment, the state answer tells (confirmed: it plays, the push is awaited).
        bool starting = false;
        bool startConfirmed = false;
        /// The pushes owed, oldest first; whether the last push was a stop made before a seek; the
        /// command whose owed push came last.
        std::deque<Owed> owed;
        bool afterStaleStop = false;
        quint64 pushCameFor = 0;
        /// A "playing" at the last stop's moment, and the real time since it came, until the server
        /// or the answer of the play that owes a start (echoAwaits, 0: the server is asked) says
        /// whether it plays.
        std::optional<QDateTime> echo;
        QElapsedTimer echoCame;
        quint64 echoAwaits = 0;
        /// The last seek sent, and whether a push owed by no command before it came while it was out.
        quint64 seekOut = 0;
        bool seekTold = false;
        /// Pushes and losses, and commands answered, counted: a state answer is stale against any
        /// of them since its question.
        quint64 news = 0;
        quint64 answers = 0;
        /// What the signals told last: the state, and whether without a moment.
        std::optional<core::PlayerState> shown;
        bool showsNone = false;
        bool connected = true;
    };
    /// What the operator's last press (Press) or the adapter's own pause and play (Own, made to
    /// learn a moment lost while the server plays) still ask of the server; Follow: nothing, the
    /// server is followed.
    enum class Origin { Follow, Press, Own };
    struct Goal
    {
        Origin origin = Origin::Follow;
        std::optional<core::PlayerState> state;
        std::optional<QDateTime> seek;
        /// Pause the server first if it may play: before the seek, or before the play that makes it
        /// tell its moment.
        bool pauseFirst = false;
        /// That pause went: the state the server last told may be behind it.
        bool paused = false;
    };
    /// The operator's last press until the server tells it reached (its seek until a seek of it is
    /// answered), or another client or the server itself changed the state since; the states the
    /// commands sent since lead to; how often its seek was sent again, its outcome unknown.
    struct Press
    {
        std::optional<core::PlayerState> state;
        std::optional<QDateTime> seek;
        std::set<core::PlayerState> ledTo;
        quint64 count = 0;
        int seekResent = 0;
    };
    /// The requests: at most one command out and its number; the state questions out and sent;
    /// the failures in a row of questions and of commands; when a failed question, a failed
    /// command of the press (for that press), and the adapter's own pause and play are due again.
    struct Requests
    {
        bool commandOut = false;
        quint64 sent = 0;
        std::optional<core::PlayerState> outLeadsTo;
        int questionsOut = 0;
        quint64 questions = 0;
        /// The news and answers counted when the latest question was asked.
        std::pair<quint64, quint64> askedAt;
        int questionFailures = 0;
        int commandFailures = 0;
        int ownFailures = 0;
        std::optional<qint64> questionDue;
        std::optional<qint64> commandDue;
        quint64 commandDueFor = 0;
        std::optional<qint64> ownDue;
        /// Whether the adapter already paused and played the server to learn its lost moment.
        bool retold = false;
    };

    void setupSignals();
    void followConnection(const zelt::rest::HttpWsConnection& connection);
    void requestState() const;

    /// The one decision: from the record alone, the next question and the next command, if any;
    /// arms the timer for what is due later.
    void step();
    void stepQuestion();
    void stepCommand();
    void armTimer();
    qint64 now() const;
    std::chrono::milliseconds retryPace(int failures) const;
    bool wantsState() const;
    std::optional<core::PlayerState> knownState() const;

    // The events.
    /// A press: of \a state, or a seek alone.
    void pressed(std::optional<core::PlayerState> state);
    void pushed(core::PlayerState state, const QDateTime& moment);
    void told(core::PlayerState state, const QDateTime& moment, bool afterSeek = false);
    void echoPlays();
    void lost();
    void askState();
    void stateAnswered(core::PlayerState state);
    /// A state read after the command of unknown outcome failed: whether it was carried out.
    void resolveDoubt(core::PlayerState state);
    void questionFailed(bool warn);
    /// \a before: the goal as it was before this command took its part of it.
    void post(Command command, const Goal& before, const QDateTime& moment = QDateTime());
    void commandAnswered(Command command, quint64 number, bool start, const QDateTime& moment);
    /// \a unsent: the client refused it inside the call, its connection down: it never left.
    void commandFailed(Command command, quint64 number, int code, bool unsent, quint64 presses, const Goal& before,
                       bool own);

    bool owes(quint64 command) const;
    /// Whether a push owed by a command sent since the last seek is still on its way.
    bool owesPush() const;
    void forgetOwed(quint64 command);
    /// A seek the server may have carried out came after every command sent so far.
    void sought();
    /// The server told (\a told: pushed) or answered \a state: the last press reached, or
    /// replaced by another client's or the server's own.
    void pressReached(core::PlayerState state, bool told, bool owedPush);
    void takeUpThePress(core::PlayerState state);
    void showNone();
    /// Stores \a state and emits it with \a moment (null: unknown).
    void tell(core::PlayerState state, const QDateTime& moment);

    gsl::not_null<const zelt::rest::Client*> m_restClient;
    // Filled by the const state() through its request's answer.
    std::optional<core::PlayerState> m_state;
    std::unique_ptr<core::PlayerSignals> m_playerSignals;
    /// The archive time of the last "player/stopped" push.
    std::optional<QDateTime> m_stopTime;

    // The record.
    Recorder m_known;
    Goal m_goal;
    Press m_press;
    Requests m_requests;

    std::chrono::milliseconds m_firstRetry;
    std::chrono::milliseconds m_slowestRetry;
    QElapsedTimer m_clock;
    std::unique_ptr<QTimer> m_timer;
    /// A step runs; one asked for meanwhile (a handler run inside a request's call) runs after it.
    bool m_stepping = false;
    bool m_stepAgain = false;
    /// Whether this adapter still lives, for an answer that arrives after it.
    std::shared_ptr<bool> m_alive;
};

} // namespace client
} // namespace archive
} // namespace orvex
