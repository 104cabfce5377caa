#pragma once

#include "core/archive/Player.h"

#include <rest/HttpWsClient>

#include <gsl/pointers>

#include <QDateTime>

#include <memory>
#include <optional>

namespace orvex {
namespace archive {
namespace client {

/// The archive server's player over its REST client. The server tells only the moments at which
/// its playback starts, pauses or stops ("player/playing", "player/paused", "player/stopped");
/// the adapter shows those moments and no moment of its own.
///
/// The operator's presses set one goal: a state, and a moment still to seek to. At most one
/// command is out; whenever none is, the adapter sends the one command that takes the server
/// from what it last told (a push, or a command's answer: the server is in the state the command
/// leads to) towards that goal, each step of the goal once, so that a slow server gets the last
/// press next and repeated presses cost nothing. A playing server is paused before it is sought,
/// so that the play after the seek is a start, which the server reports with its moment.
///
/// A seek the server may have carried out takes the moment shown away: the server has not told
/// where it stands. A server sought as it stood stays there until it plays, so a push of another
/// moment that comes after the seek's answer was made before the seek and is dropped. Where the
/// moment was lost while the server plays, it is paused and played once to make it tell where it
/// is; where a start was answered before its push came, the server's state answer says whether a
/// push is on its way; a standing server shows no moment (a null time) until it tells one. Once
/// the goal is reached, the adapter follows the server and sends nothing of its own.
///
/// A "playing" at the moment of the last stop may be the server's stale echo of that stop: the
/// server is asked whether it plays. A state answer is stale against anything the server said
/// after the question. Given the client's connection, its loss shows no moment and its return
/// asks for the state. The client and the connection must outlive the adapter; the adapter
/// withdraws its three subscriptions when it goes.
class PlayerApiAdapter : public core::Player
{
public:
    explicit PlayerApiAdapter(gsl::not_null<const zelt::rest::Client*> restClient,
                              const zelt::rest::HttpWsConnection* connection = nullptr);
    ~PlayerApiAdapter() override;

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

    void setupSignals();
    void followConnection(const zelt::rest::HttpWsConnection& connection);
    void requestState() const;
    void askState();
    void stateAnswered(core::PlayerState state);
    /// A push told \a state at \a moment.
    void told(core::PlayerState state, const QDateTime& moment);
    /// The server cannot be reached: nothing it said tells where it is now.
    void lost();
    /// Sends the next command towards the goal, if none is out.
    void proceed();
    void post(Command command, const QDateTime& moment = QDateTime());
    /// The server carried \a command out; a seek of a standing server leaves it at \a standsAt.
    void answered(Command command, const QDateTime& standsAt);
    /// \a startUntold: a play of a standing server answered before any push came.
    void completed(Command command, bool maybeServed, bool startUntold);
    /// Whether a push at \a moment was made before the last seek the server answered.
    bool madeBeforeSeek(const QDateTime& moment) const;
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
    /// A play of a standing server was answered before its push came, where the moment was lost:
    /// whether it started, and so pushes its moment, the state answer tells.
    bool m_starting = false;
    /// A "playing" at the last stop's moment, until the server says whether it plays.
    std::optional<QDateTime> m_echo;
    /// What the signals told last: the state, and whether without a moment.
    std::optional<core::PlayerState> m_shown;
    bool m_showsNone = false;
    bool m_connected = false;
    Goal m_goal;
    /// Whether a command is out, and its number, so that a completion that comes after the adapter
    /// gave up on it moves nothing.
    bool m_commandOut = false;
    quint64 m_sent = 0;
    /// The moment of the last seek of a standing server that it answered, until it pushes again.
    std::optional<QDateTime> m_sought;
    /// What the server said so far (pushes, answers, the connection's loss), counted, and the count
    /// at the last state question: a state answer is stale against anything it said after the
    /// question.
    quint64 m_news = 0;
    quint64 m_askedAt = 0;
    /// Whether this adapter still lives, for an answer that arrives after it.
    std::shared_ptr<bool> m_alive;
};

} // namespace client
} // namespace archive
} // namespace orvex
