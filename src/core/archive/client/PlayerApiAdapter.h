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

namespace orvex {
namespace archive {
namespace client {

/// The archive server's player over its REST client. The server tells only the moments at which
/// its playback starts, pauses or stops ("player/playing", "player/paused", "player/stopped");
/// the adapter shows those moments and no moment of its own. A seek lands where the recording lets
/// it (the next recorded moment, a frame after the second asked, the end), so the moment a push
/// tells is never compared with one the adapter asked for.
///
/// The operator's presses set one goal: a state, and a moment still to seek to. At most one
/// command is out; whenever none is, the adapter sends the one command that takes the server
/// from what it last told (a push, or a command's answer: the server is in the state the command
/// leads to) towards that goal, each step of the goal once, so that a slow server gets the last
/// press next and repeated presses cost nothing. A playing server is paused before it is sought,
/// so that the play after the seek is a start, which the server reports with its moment. A
/// command that could not leave because the connection was down leaves its part of the goal in
/// place, and the goal is taken up again when the connection returns.
///
/// The order of what the server says is known from the commands: the server serves them in the
/// order they were sent, its pushes arrive in the order it made them, and each command that moves
/// it from the state it last told owes one push. A push owed by a command sent before a seek that
/// the server carried out was made before the seek, and is left: it tells where the server stood
/// before. A seek the server may have carried out takes the moment shown away: the server has not
/// told where it stands. Where the moment was lost while the server plays, it is paused and played
/// once to make it tell where it is; where a start was answered before its push came, the state
/// answer says whether a push is on its way; a standing server shows no moment (a null time) until
/// it tells one. Once the goal is reached, the adapter follows the server and sends nothing of its
/// own.
///
/// A "playing" at the moment of the last stop may be the server's stale echo of that stop. Where
/// the adapter's own play owes a start, the play's answer says it: served, that push is its start.
/// Otherwise the server is asked whether it plays, and where it does the clock runs from the push,
/// as if it had been taken when it came. A state question that fails or goes unanswered is asked
/// again, ever less often, for as long as it is needed; its answer is stale against any push
/// since, and a command answered since tells the state better.
///
/// A command that fails without saying whether the server carried it out (an error status other
/// than a refusal, no answer within the time-out, the connection closed as it answered) may owe
/// a push or not: the server is asked its state, which says which, before the next command goes
/// (one failed question at most), so that a push it never made swallows no later one; left
/// unanswered, it may still be carried out later, and until a later command is answered a seek
/// pauses the server first. A seek of unknown outcome, which no state tells, is sent again (twice
/// at most). While the state is being asked (at the connection's return), commands wait for it
/// too. A state answer newer than every push that contradicts the state shown ends the moment
/// shown. A push owed by no command before a seek, of the state the server was in, that comes
/// while the seek is out tells where the seek landed, and the seek's answer keeps it. The
/// adapter's own pause and play, where they fail or leave the server paused, are tried again at a
/// bounded pace while no press was made since. Given the client's connection, its loss shows no
/// moment and its return asks for the state and takes up the goal. The client and the connection
/// must outlive the adapter; the adapter withdraws its three subscriptions when it goes.
class PlayerApiAdapter : public core::Player
{
public:
    explicit PlayerApiAdapter(gsl::not_null<const zelt::rest::Client*> restClient,
                              const zelt::rest::HttpWsConnection* connection = nullptr);
    ~PlayerApiAdapter() override;

    /// How soon a failed state question is asked again, and a failed command of the adapter's own
    /// tried again, at first (500 ms), and at most how seldom as the failures go on (3 s).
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
    /// What the operator's presses still ask of the server.
    struct Goal
    {
        std::optional<core::PlayerState> state;
        std::optional<QDateTime> seek;
        /// Pause the server first if it plays: before the seek, or before the play that makes it
        /// tell its moment.
        bool pauseFirst = false;
        /// That pause went: the state the server last told may be behind it.
        bool paused = false;
    };
    /// A push that a command sent owes: the state it tells, the command's number, and whether a
    /// seek the server carried out came after the command.
    struct Owed
    {
        core::PlayerState state;
        quint64 command;
        bool beforeSeek = false;
    };

    void setupSignals();
    void followConnection(const zelt::rest::HttpWsConnection& connection);
    void requestState() const;
    void askState(int retries = 0);
    /// The question asked has failed \a failures times in a row: asks again, ever later, for as
    /// long as it is needed.
    void askAgain(int failures);
    std::chrono::milliseconds retryPace(int failures) const;
    bool waitsForState() const;
    void stateAnswered(core::PlayerState state);
    /// A push of \a state at \a moment came.
    void pushed(core::PlayerState state, const QDateTime& moment);
    /// A push told \a state at \a moment; \a afterSeek: owed by no command before the seek out.
    void told(core::PlayerState state, const QDateTime& moment, bool afterSeek = false);
    /// The held "playing" at the stop's moment was a start: the clock runs from it, as from when it
    /// came.
    void echoPlays();
    /// The server cannot be reached: nothing it said tells where it is now.
    void lost();
    /// Sends the next command towards the goal, if none is out.
    void proceed();
    /// The adapter's own pause and play did not make the server tell its moment, or left it
    /// paused: soon they are tried again, while no press was made since.
    void retellAgain();
    /// \a before: the goal as it was before this command took its part of it.
    void post(Command command, const Goal& before, const QDateTime& moment = QDateTime());
    /// The server carried \a command out; \a pushCame: the push it owed came before the answer.
    void answered(Command command, bool pushCame);
    bool owes(quint64 command) const;
    /// Whether a push owed by a command sent since the last seek is still on its way.
    bool owesPush() const;
    /// \a startUntold: a play of a standing server answered before any push came.
    void completed(Command command, bool maybeServed, bool startUntold);
    void forgetOwed(quint64 command);
    /// A seek the server may have carried out came after every command sent so far.
    void sought();
    void showNone();
    /// Stores \a state and emits it with \a moment (null: unknown).
    void tell(core::PlayerState state, const QDateTime& moment);
    std::optional<core::PlayerState> knownState() const;

    gsl::not_null<const zelt::rest::Client*> m_restClient;
    // Filled by the const state() through its request's answer.
    std::optional<core::PlayerState> m_state;
    std::unique_ptr<core::PlayerSignals> m_playerSignals;
    /// The archive time of the last "player/stopped" push.
    std::optional<QDateTime> m_stopTime;
    /// Whether the server's state, and its moment, are as it last told them.
    bool m_stateKnown = false;
    bool m_momentKnown = false;
    /// Whether the adapter already paused and played the server to learn its lost moment.
    bool m_retold = false;
    /// The presses made when the adapter began its own pause and play, while that lasts; its
    /// failures in a row, and whether a new try is due.
    std::optional<quint64> m_retelling;
    int m_retellFailures = 0;
    bool m_retellPending = false;
    /// A command that failed without telling whether the server carried it out, and owed a push
    /// if it did; the server's state answer says which, and the next command waits for it.
    quint64 m_doubt = 0;
    /// Whether that command got no HTTP answer at all; and, where the server then said it did not
    /// carry it out, that it may still do so until a later command is answered.
    bool m_doubtUnanswered = false;
    bool m_lateMayCome = false;
    /// The last seek sent, and whether a push owed by no command before it came while it was out.
    quint64 m_seekOut = 0;
    bool m_seekTold = false;
    /// Whether a question is to be asked again soon, the questions on their way, and those that
    /// failed in a row.
    bool m_questionPending = false;
    int m_questionsOut = 0;
    int m_failuresInRow = 0;
    /// How often the seek of the goal was sent again, its outcome unknown.
    int m_seekResent = 0;
    std::chrono::milliseconds m_firstRetry;
    std::chrono::milliseconds m_slowestRetry;
    /// A play of a standing server was answered before its push came, where the moment was lost:
    /// whether it started, and so pushes its moment, the state answer tells.
    bool m_starting = false;
    /// A "playing" at the last stop's moment, and the real time since it came, until the server
    /// or the answer of the play that owes a start says whether it plays.
    std::optional<QDateTime> m_echo;
    QElapsedTimer m_echoCame;
    /// The play whose answer decides the held "playing", 0 where the server is asked.
    quint64 m_echoAwaits = 0;
    /// What the signals told last: the state, and whether without a moment.
    std::optional<core::PlayerState> m_shown;
    bool m_showsNone = false;
    bool m_connected = false;
    Goal m_goal;
    /// Presses made so far, so that a command that could not leave gives back its part of the goal
    /// only where no press replaced it since.
    quint64 m_presses = 0;
    /// Whether a command is out, and its number, so that a completion that comes after the adapter
    /// gave up on it moves nothing.
    bool m_commandOut = false;
    quint64 m_sent = 0;
    /// The pushes owed by the commands sent, oldest first, and whether the last push was a stop
    /// made before a seek.
    std::deque<Owed> m_owed;
    bool m_afterStaleStop = false;
    /// The command whose owed push came last.
    quint64 m_pushCameFor = 0;
    /// What the server pushed so far, and its losses, counted; and the commands it answered: a
    /// state answer is stale against any push since the question, and a command answered since the
    /// question tells the state better.
    quint64 m_news = 0;
    quint64 m_answers = 0;
    /// State questions sent: only the latest one that turned out stale is asked again.
    quint64 m_questions = 0;
    /// Whether this adapter still lives, for an answer that arrives after it.
    std::shared_ptr<bool> m_alive;
};

} // namespace client
} // namespace archive
} // namespace orvex
