#pragma once

#include "core/archive/Player.h"

#include <rest/HttpWsClient>

#include <gsl/pointers>

#include <QDateTime>

#include <deque>
#include <memory>
#include <optional>

namespace orvex {
namespace archive {
namespace client {

/// The archive server's player over its REST client. The state follows the server's
/// "player/playing", "player/paused" and "player/stopped" pushes, and, where the adapter cannot
/// tell what the server does (a command failed, the connection came back, a "playing" at the last
/// stop's moment that may or may not answer a play), the server's answer to "player/get_state".
///
/// The commands go out one at a time, each once the one before has completed (answered, failed or
/// timed out), so that the server receives them in the order the operator gave them whatever order
/// the HTTP client runs its calls in: Play's seek before its play, a Stop after both.
///
/// Given the client's connection, a lost connection stops the clock (stopped with a null moment:
/// the moment is unknown) until the server tells otherwise, and its return asks for the state.
/// The client and the connection must outlive the adapter; the adapter withdraws its three
/// subscriptions when it goes.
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
    struct Command
    {
        QString route;
        QJsonObject body;
    };

    void setupSignals();
    void followConnection(const zelt::rest::HttpWsConnection& connection);
    void requestState() const;
    void send(const QString& route, QJsonObject body = QJsonObject());
    void sendNext();
    void commandFailed(int code);
    /// Asks the server for its state and shows the answer, unless news came before it; a playing
    /// answer shows \a moment (null: unknown, the clock goes on from what it shows).
    void askServer(const QDateTime& moment = QDateTime());
    void show(core::PlayerState state, const QDateTime& moment);
    /// The clock stands where it is: the server cannot be reached.
    void stand();

    gsl::not_null<const zelt::rest::Client*> m_restClient;
    // Filled by the const state() through its request's answer.
    mutable std::optional<core::PlayerState> m_state;
    std::unique_ptr<core::PlayerSignals> m_playerSignals;
    /// The archive time of the last "player/stopped" push.
    std::optional<QDateTime> m_stopTime;
    /// Commands not yet sent, and whether one is out; the number of the one out, so that a
    /// completion that comes after the adapter gave up on it moves nothing.
    std::deque<Command> m_commands;
    bool m_commandOut = false;
    quint64 m_commandNumber = 0;
    /// Bumped by every command sent and every push taken: an answer to a state question asked
    /// before them is older than what they tell.
    quint64 m_news = 0;
    /// Whether a play was sent after the last stop push arrived: a "playing" at that stop's moment
    /// answers it. Without one, such a "playing" is the stale echo of the stop or the answer to a
    /// play sent before the stop's push came, and the adapter asks the server which.
    bool m_playSinceStop = false;
    /// Whether this adapter still lives, for an answer that arrives after it.
    std::shared_ptr<bool> m_alive;
};

} // namespace client
} // namespace archive
} // namespace orvex
