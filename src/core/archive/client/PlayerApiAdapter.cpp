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
const QString playRoute = QStringLiteral("player/play");

/// Error codes below this are the transport's own numbers: no reply came, or nothing was sent
/// (2 also while the connection is down); from it on they are the HTTP statuses of a reply.
constexpr int firstHttpStatus = 100;

QDateTime pushedTime(const QJsonObject& message)
{
    return json::fromObject<QDateTime>(message, QStringLiteral("data"));
}

core::PlayerState readState(const QJsonObject& answer)
{
    const auto value = json::fromObject<core::PlayerStateQt::Value>(answer, QStringLiteral("data"));
    return static_cast<core::PlayerState>(value);
}

} // namespace

PlayerApiAdapter::PlayerApiAdapter(gsl::not_null<const zelt::rest::Client*> restClient,
                                   const zelt::rest::HttpWsConnection* connection)
    : m_restClient(restClient)
    , m_playerSignals(std::make_unique<core::PlayerSignals>())
    , m_alive(std::make_shared<bool>(true))
{
    setupSignals();
    if (connection)
        followConnection(*connection);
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
        if (m_stopTime && *m_stopTime == time && !m_playSinceStop) {
            // The server's stale echo of its last stop, or the answer to a play sent before that
            // stop's push came and served after it (a Stop and a Play pressed at once, a second
            // Play): the server alone knows which.
            askServer(time);
            return;
        }
        m_playSinceStop = false;
        ++m_news;
        m_state = core::PlayerState::PLAYING;
        emit m_playerSignals->playing(time);
    });
    m_restClient->subscribe(pausedTopic, [this](const QJsonObject& message) {
        const QDateTime time = pushedTime(message);
        ++m_news;
        m_state = core::PlayerState::PAUSED;
        emit m_playerSignals->paused(time);
    });
    m_restClient->subscribe(stoppedTopic, [this](const QJsonObject& message) {
        const QDateTime time = pushedTime(message);
        m_stopTime = time;
        m_playSinceStop = false;
        ++m_news;
        m_state = core::PlayerState::STOPPED;
        emit m_playerSignals->stopped(time);
    });
}

void PlayerApiAdapter::followConnection(const zelt::rest::HttpWsConnection& connection)
{
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::stateChanged, m_playerSignals.get(),
                     [this](zelt::rest::ConnectionState::Value state) {
                         if (state == zelt::rest::ConnectionState::CONNECTED) {
                             askServer();
                         } else {
                             ++m_news;
                             stand();
                         }
                     });
    // A new address drops the calls still queued in the HTTP client, whose handlers then never
    // run: the command out is given up so that the next ones still go.
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::httpSettingsChanged, m_playerSignals.get(),
                     [this](const http::ConnectionSettings&) {
                         if (!m_commandOut)
                             return;
                         m_commandOut = false;
                         ++m_commandNumber;
                         sendNext();
                     });
}

void PlayerApiAdapter::play()
{
    send(playRoute);
}

void PlayerApiAdapter::pause()
{
    send(QStringLiteral("player/pause"));
}

void PlayerApiAdapter::stop()
{
    send(QStringLiteral("player/stop"));
}

void PlayerApiAdapter::seek(const QDateTime& timestamp)
{
    QJsonObject body;
    body.insert(QStringLiteral("seek"), json::toValue(timestamp.isValid() ? timestamp.toUTC() : QDateTime()));
    send(QStringLiteral("player/seek"), body);
}

void PlayerApiAdapter::send(const QString& route, QJsonObject body)
{
    m_commands.push_back(Command {route, std::move(body)});
    if (!m_commandOut)
        sendNext();
}

void PlayerApiAdapter::sendNext()
{
    if (m_commandOut || m_commands.empty())
        return;
    const Command command = m_commands.front();
    m_commands.pop_front();
    m_commandOut = true;
    const quint64 number = ++m_commandNumber;
    ++m_news;
    if (command.route == playRoute)
        m_playSinceStop = true;
    std::weak_ptr<bool> alive = m_alive;
    // Both handlers may run inside the call (connection down): nothing follows it here.
    const auto completed = [this, alive, number] {
        if (alive.expired() || number != m_commandNumber || !m_commandOut)
            return false;
        m_commandOut = false;
        return true;
    };
    m_restClient->post(
        command.route, command.body,
        [this, completed](const QJsonObject&) {
            if (completed())
                sendNext();
        },
        [this, completed](int code) {
            if (!completed())
                return;
            commandFailed(code);
            sendNext();
        });
}

void PlayerApiAdapter::commandFailed(int code)
{
    // Not sent, or sent with no reply: the server may be gone, and the clock must not run on
    // over it. A reply with an error status comes from a server that may still have obeyed.
    if (code < firstHttpStatus)
        stand();
    askServer();
}

void PlayerApiAdapter::askServer(const QDateTime& moment)
{
    const quint64 asked = m_news;
    std::weak_ptr<bool> alive = m_alive;
    m_restClient->get(QStringLiteral("player/get_state"), [this, alive, asked, moment](const QJsonObject& answer) {
        if (alive.expired() || asked != m_news)
            return;
        try {
            show(readState(answer), moment);
        } catch (const std::exception& error) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Unreadable archive player state: " << error.what();
        }
    });
}

void PlayerApiAdapter::show(core::PlayerState state, const QDateTime& moment)
{
    if (state == core::PlayerState::PLAYING) {
        if (m_state == state && !moment.isValid())
            return;
        m_playSinceStop = false;
        m_state = state;
        emit m_playerSignals->playing(moment);
        return;
    }
    if (m_state == state)
        return;
    m_state = state;
    if (state == core::PlayerState::PAUSED)
        emit m_playerSignals->paused(QDateTime());
    else
        emit m_playerSignals->stopped(QDateTime());
}

void PlayerApiAdapter::stand()
{
    if (m_state != core::PlayerState::PLAYING)
        return;
    m_state = core::PlayerState::STOPPED;
    emit m_playerSignals->stopped(QDateTime());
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
            m_state = readState(answer);
        } catch (const std::exception& error) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Unreadable archive player state: " << error.what();
        }
    });
}

} // namespace client
} // namespace archive
} // namespace orvex
