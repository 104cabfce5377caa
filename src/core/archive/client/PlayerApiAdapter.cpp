#include "PlayerApiAdapter.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <log/Log2>

namespace orvex {
namespace archive {
namespace client {

namespace {

const QString playingTopic = QStringLiteral("player/playing");
const QString pausedTopic = QStringLiteral("player/paused");
const QString stoppedTopic = QStringLiteral("player/stopped");

QDateTime pushedTime(const QJsonObject& message)
{
    return json::fromObject<QDateTime>(message, QStringLiteral("data"));
}

} // namespace

PlayerApiAdapter::PlayerApiAdapter(gsl::not_null<const zelt::rest::Client*> restClient)
    : m_restClient(restClient)
    , m_playerSignals(std::make_unique<core::PlayerSignals>())
    , m_alive(std::make_shared<bool>(true))
{
    setupSignals();
}

PlayerApiAdapter::~PlayerApiAdapter()
{
    *m_alive = false;
    m_restClient->unsubscribe(playingTopic);
    m_restClient->unsubscribe(pausedTopic);
    m_restClient->unsubscribe(stoppedTopic);
}

void PlayerApiAdapter::setupSignals()
{
    m_restClient->subscribe(playingTopic, [this](const QJsonObject& message) {
        const QDateTime time = pushedTime(message);
        if (m_playsAsked > 0) {
            --m_playsAsked;
            m_playedSinceStop = true;
        } else if (m_playFrom && *m_playFrom == time) {
            m_playFrom.reset();
            m_playedSinceStop = true;
        } else if (m_stopTime && *m_stopTime == time && !m_playedSinceStop) {
            return;
        }
        m_state = core::PlayerState::PLAYING;
        emit m_playerSignals->playing(time);
    });
    m_restClient->subscribe(pausedTopic, [this](const QJsonObject& message) {
        const QDateTime time = pushedTime(message);
        m_state = core::PlayerState::PAUSED;
        emit m_playerSignals->paused(time);
    });
    m_restClient->subscribe(stoppedTopic, [this](const QJsonObject& message) {
        const QDateTime time = pushedTime(message);
        m_stopTime = time;
        m_playedSinceStop = false;
        m_state = core::PlayerState::STOPPED;
        emit m_playerSignals->stopped(time);
    });
}

void PlayerApiAdapter::play()
{
    ++m_playsAsked;
    m_playFrom = m_seekAsked;
    // A play that fails, or is never sent, gets no answer.
    std::weak_ptr<bool> alive = m_alive;
    m_restClient->post(QStringLiteral("player/play"), QJsonObject(), [this, alive](int) {
        if (alive.expired())
            return;
        if (m_playsAsked > 0)
            --m_playsAsked;
        if (m_playsAsked == 0)
            m_playFrom.reset();
    });
}

void PlayerApiAdapter::forgetPlaysAsked()
{
    m_playsAsked = 0;
    m_playFrom.reset();
}

void PlayerApiAdapter::pause()
{
    forgetPlaysAsked();
    m_restClient->post(QStringLiteral("player/pause"), QJsonObject());
}

void PlayerApiAdapter::stop()
{
    forgetPlaysAsked();
    m_restClient->post(QStringLiteral("player/stop"), QJsonObject());
}

void PlayerApiAdapter::seek(const QDateTime& timestamp)
{
    m_seekAsked = timestamp;
    QJsonObject body;
    body.insert(QStringLiteral("seek"), json::toValue(timestamp.isValid() ? timestamp.toUTC() : QDateTime()));
    m_restClient->post(QStringLiteral("player/seek"), body);
}

core::PlayerState PlayerApiAdapter::state() const
{
    if (m_state)
        return *m_state;
    requestState();
    return core::PlayerState::STOPPED;
}

core::Player::PlayerSignalsPin PlayerApiAdapter::playerSignals() const
{
    return m_playerSignals.get();
}

void PlayerApiAdapter::requestState() const
{
    std::weak_ptr<bool> alive = m_alive;
    m_restClient->get(QStringLiteral("player/get_state"), [this, alive](const QJsonObject& answer) {
        if (alive.expired())
            return;
        try {
            const auto value = json::fromObject<core::PlayerStateQt::Value>(answer, QStringLiteral("data"));
            m_state = static_cast<core::PlayerState>(value);
        } catch (const std::exception& error) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Unreadable archive player state: " << error.what();
        }
    });
}

} // namespace client
} // namespace archive
} // namespace orvex
