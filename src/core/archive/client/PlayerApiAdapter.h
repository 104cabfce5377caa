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

/// The archive server's player over its REST client. Commands go out as requests and change
/// nothing here; the state follows the server's "player/playing", "player/paused" and
/// "player/stopped" pushes, and, while none has come, the answer to a state request. The client
/// must outlive the adapter; the adapter withdraws its three subscriptions when it goes.
class PlayerApiAdapter : public core::Player
{
public:
    explicit PlayerApiAdapter(gsl::not_null<const zelt::rest::Client*> restClient);
    ~PlayerApiAdapter() override;

protected:
    void play() override;
    void pause() override;
    void stop() override;
    void seek(const QDateTime& timestamp) override;
    core::PlayerState state() const override;
    PlayerSignalsPin playerSignals() const override;

private:
    void setupSignals();
    void requestState() const;
    /// What the operator's stop or pause leaves of the plays asked: nothing.
    void forgetPlaysAsked();

    gsl::not_null<const zelt::rest::Client*> m_restClient;
    // Filled by the const state() through its request's answer.
    mutable std::optional<core::PlayerState> m_state;
    std::unique_ptr<core::PlayerSignals> m_playerSignals;
    /// The archive time of the last stop; a "player/playing" push at that very instant, with no
    /// play asked since, is the server's stale echo of the stopped playback.
    std::optional<QDateTime> m_stopTime;
    /// Plays sent and not yet answered by a "player/playing" push nor failed. The server serves
    /// the commands in order, so the next "player/playing" answers the oldest of them, whatever
    /// its time: the seek before a play leaves a stopped player stopped at the very moment the
    /// play then starts from.
    /// The operator's stop or pause ends what is left of them: a play the server did not answer
    /// with playing (refused, or already playing) must not let a later stale push through.
    int m_playsAsked = 0;
    /// The moment of the last seek asked, and the one the plays asked since start from: a
    /// "player/playing" push at that moment answers them even where a stale push took their count
    /// before it.
    std::optional<QDateTime> m_seekAsked;
    std::optional<QDateTime> m_playFrom;
    /// Whether a play was answered since the last stop.
    bool m_playedSinceStop = false;
    /// Whether this adapter still lives, for a state answer that arrives after it.
    std::shared_ptr<bool> m_alive;
};

} // namespace client
} // namespace archive
} // namespace orvex
