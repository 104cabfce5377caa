#pragma once

#include "core/archive/Player.h"

#include <rest/HttpWsClient>

#include <gsl/pointers>

#include <QDateTime>
#include <QElapsedTimer>

#include <deque>
#include <memory>
#include <optional>

namespace orvex {
namespace archive {
namespace client {

/// The archive server's player over its REST client. The server tells only the moments at which
/// its playback starts, pauses or stops ("player/playing", "player/paused", "player/stopped"); it
/// says nothing of a seek, nor of a play while it already plays. So the adapter takes as news what
/// the server pushed and what it answered: a seek it answered stands where it was sought, playing
/// on if the server plays. Where the adapter cannot tell what the server does (a command failed, the
/// connection came back, a "playing" at the last stop's moment), it asks "player/get_state"; where it
/// then cannot tell the server's moment, it seeks the server once to the moment the operator's
/// failed seek asked for, or else to the moment the clock shows, and shows the moment as unknown
/// (a null time) if even that fails, until the server tells one. A push may come after the answer
/// to a later seek: one whose moment the replay cannot have reached since that seek is older than
/// it, and the moment sought stands.
///
/// The commands go out one at a time, each once the one before has completed (answered, failed or
/// timed out), so that the server receives them in the order the operator gave them. A later press
/// makes what still waits from earlier ones pointless: a seek followed by a play drops the seeks and
/// plays queued before it, a stop drops them all, so that a slow server gets the last press after
/// the one command already out.
///
/// Given the client's connection, a lost connection stops the clock where it stands until the
/// server tells otherwise, and its return asks for the state. The client and the connection must
/// outlive the adapter; the adapter withdraws its three subscriptions when it goes.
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
    enum class Kind { Play, Pause, Stop, Seek };
    struct Command
    {
        Kind kind;
        QDateTime target;
        /// A seek of the adapter's own, to the moment the clock shows, where the server's moment
        /// was lost; its target is taken when it goes.
        bool resync = false;
    };

    void setupSignals();
    void followConnection(const zelt::rest::HttpWsConnection& connection);
    void requestState() const;
    void send(Command command);
    void sendNext();
    void commandAnswered(const Command& command);
    void commandFailed(const Command& command, int code);
    /// Asks the server for its state and follows the answer unless the server pushed news after
    /// the question; \a moment is the moment a playing answer starts from (null: not known).
    void askServer(const QDateTime& moment = QDateTime());
    void stateAnswered(core::PlayerState state, const QDateTime& moment);
    /// The clock stands where it is: the server cannot be reached, or did not answer.
    void stand();
    /// Stores \a state and tells it with \a moment (null: unknown).
    void tell(core::PlayerState state, const QDateTime& moment);
    /// The moment the clock shows: the last told, run on by whole seconds while playing.
    QDateTime shownMoment() const;
    /// The moment a "playing" push at \a pushed plays from, given the last seek answered.
    QDateTime playedFrom(const QDateTime& pushed);
    /// Whether the replay can have reached \a moment since the last seek answered.
    bool playedSinceSeek(const QDateTime& moment) const;
    /// The server told its moment (\a known), or the adapter lost it.
    void momentTold(bool known);
    bool seekPending() const;

    gsl::not_null<const zelt::rest::Client*> m_restClient;
    // Filled by the const state() through its request's answer.
    mutable std::optional<core::PlayerState> m_state;
    std::unique_ptr<core::PlayerSignals> m_playerSignals;
    /// The archive time of the last "player/stopped" push.
    std::optional<QDateTime> m_stopTime;
    /// Commands not yet sent, the one out (if any), and its number, so that a completion that comes
    /// after the adapter gave up on it moves nothing.
    std::deque<Command> m_commands;
    std::optional<Command> m_out;
    quint64 m_commandNumber = 0;
    /// Pushes taken, and seeks answered: a state answer to a question asked before a push is older
    /// than what the push told, and its moment older than a seek answered since.
    quint64 m_pushes = 0;
    quint64 m_seekAnswers = 0;
    /// Whether the moment told last is the server's: false once a command failed or the connection
    /// went, until a push or a seek's answer tells the moment again.
    bool m_momentKnown = false;
    /// The moment of the last seek the server answered, and since when; forgotten once the server
    /// tells a moment reached after it, or cannot be reached, or a later seek failed.
    std::optional<QDateTime> m_sought;
    QElapsedTimer m_soughtSince;
    /// The moment of the operator's seek that failed without a refusal, until the server tells a
    /// moment: where the adapter seeks the server again.
    QDateTime m_failedSeek;
    /// The adapter's own seek failed too: it is not sent again until the server tells a moment.
    bool m_resyncGaveUp = false;
    /// What was told last: the moment, whether it runs, and since when.
    QDateTime m_told;
    bool m_toldRunning = false;
    QElapsedTimer m_toldSince;
    /// Whether this adapter still lives, for an answer that arrives after it.
    std::shared_ptr<bool> m_alive;
};

} // namespace client
} // namespace archive
} // namespace orvex
