#include "PlayerApiAdapter.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <log/Log2>

#include <utility>

namespace orvex {
namespace archive {
namespace client {

namespace {

const QString playingTopic = QStringLiteral("player/playing");
const QString pausedTopic = QStringLiteral("player/paused");
const QString stoppedTopic = QStringLiteral("player/stopped");

/// The transport's own numbers for a command that never left (the connection is down, or the call
/// was dropped), and the statuses of a server that refused it before acting on it.
constexpr int notConnected = 2;
constexpr int cancelled = 7;
constexpr int refusedUnauthorized = 401;
constexpr int refusedForbidden = 403;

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
        if (madeBeforeSeek(time))
            return;
        if (m_stopTime && *m_stopTime == time) {
            // The server's stale echo of its last stop, or a play that started where it stopped:
            // the server alone knows which.
            ++m_news;
            m_echo = time;
            askState();
            return;
        }
        told(core::PlayerState::PLAYING, time);
    });
    m_restClient->subscribe(pausedTopic, [this](const QJsonObject& message) {
        const QDateTime time = pushedTime(message);
        if (!madeBeforeSeek(time))
            told(core::PlayerState::PAUSED, time);
    });
    m_restClient->subscribe(stoppedTopic, [this](const QJsonObject& message) {
        const QDateTime time = pushedTime(message);
        if (madeBeforeSeek(time))
            return;
        m_stopTime = time;
        told(core::PlayerState::STOPPED, time);
    });
}

bool PlayerApiAdapter::madeBeforeSeek(const QDateTime& moment) const
{
    // After a seek the server answered it stands at the moment sought until it plays, and its next
    // push tells that moment: a push of another moment left it before the seek, and what it tells
    // is older than the seek's answer and the commands after it.
    return m_sought && moment != *m_sought;
}

void PlayerApiAdapter::followConnection(const zelt::rest::HttpWsConnection& connection)
{
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::stateChanged, m_playerSignals.get(),
                     [this](zelt::rest::ConnectionState::Value state) {
                         if (state == zelt::rest::ConnectionState::CONNECTED) {
                             m_connected = true;
                             askState();
                         } else if (std::exchange(m_connected, false)) {
                             lost();
                         }
                     });
    // A new address drops the calls still queued in the HTTP client, whose handlers then never
    // run: the command out is given up so that the next ones still go.
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::httpSettingsChanged, m_playerSignals.get(),
                     [this](const http::ConnectionSettings&) {
                         if (!m_commandOut)
                             return;
                         m_commandOut = false;
                         ++m_sent;
                         proceed();
                     });
}

void PlayerApiAdapter::play()
{
    m_goal.state = core::PlayerState::PLAYING;
    m_retold = false;
    proceed();
}

void PlayerApiAdapter::pause()
{
    m_goal.state = core::PlayerState::PAUSED;
    m_retold = false;
    proceed();
}

void PlayerApiAdapter::stop()
{
    // Whatever earlier presses still wanted to play ends here.
    m_goal = Goal {core::PlayerState::STOPPED};
    m_retold = false;
    proceed();
}

void PlayerApiAdapter::seek(const QDateTime& timestamp)
{
    // A seek alone leaves the server as it was: a playing one plays on from the moment sought.
    if (!m_goal.state)
        m_goal.state = knownState();
    m_goal.seek = timestamp;
    m_goal.pauseFirst = true;
    m_retold = false;
    proceed();
}

std::optional<core::PlayerState> PlayerApiAdapter::knownState() const
{
    return m_stateKnown ? m_state : std::nullopt;
}

void PlayerApiAdapter::proceed()
{
    if (m_commandOut)
        return;
    const std::optional<core::PlayerState> known = knownState();
    if (m_goal.seek) {
        // Sought while it plays, the server would say nothing of where it then plays; standing,
        // its next play is a start that it reports with its moment. Not knowing whether it plays,
        // it is paused as well.
        const bool mayPlay = !known || *known == core::PlayerState::PLAYING;
        if (std::exchange(m_goal.pauseFirst, false) && mayPlay) {
            m_goal.paused = true;
            post(Command::Pause);
            return;
        }
        const QDateTime moment = *m_goal.seek;
        m_goal.seek.reset();
        post(Command::Seek, moment);
        return;
    }
    if (m_goal.state) {
        const core::PlayerState wanted = *m_goal.state;
        if (std::exchange(m_goal.pauseFirst, false) && known == core::PlayerState::PLAYING) {
            m_goal.paused = true;
            post(Command::Pause);
            return;
        }
        const bool paused = std::exchange(m_goal.paused, false);
        m_goal.state.reset();
        if (paused || known != wanted) {
            post(wanted == core::PlayerState::PLAYING  ? Command::Play
                 : wanted == core::PlayerState::PAUSED ? Command::Pause
                                                       : Command::Stop);
            return;
        }
    }
    if (m_momentKnown || !known || m_starting || m_echo)
        return;
    if (*known == core::PlayerState::PLAYING && !m_retold) {
        // Paused, it tells the moment where it plays, and played on from there it tells it again.
        m_retold = true;
        m_goal = Goal {core::PlayerState::PLAYING, std::nullopt, true};
        proceed();
        return;
    }
    showNone();
}

void PlayerApiAdapter::post(Command command, const QDateTime& moment)
{
    QString route;
    QJsonObject body;
    QDateTime sought;
    switch (command) {
    case Command::Play:
        route = QStringLiteral("player/play");
        break;
    case Command::Pause:
        route = QStringLiteral("player/pause");
        break;
    case Command::Stop:
        route = QStringLiteral("player/stop");
        break;
    case Command::Seek:
        route = QStringLiteral("player/seek");
        if (moment.isValid()) {
            // The server is given whole seconds of UTC.
            const QDateTime utc = moment.toUTC();
            sought = utc.addMSecs(-utc.time().msec());
        }
        body.insert(QStringLiteral("seek"), json::toValue(sought));
        break;
    }
    m_commandOut = true;
    const quint64 number = ++m_sent;
    const quint64 pushes = m_news;
    // A play of a server that stands is a start, which it reports with its moment; a server sought
    // as it stands stays where it was sought until it plays.
    const std::optional<core::PlayerState> known = knownState();
    const bool start = command == Command::Play && known != core::PlayerState::PLAYING;
    const QDateTime standsAt = known && *known != core::PlayerState::PLAYING ? sought : QDateTime();
    std::weak_ptr<bool> alive = m_alive;
    // Both handlers may run inside the call (connection down): nothing follows it here.
    const auto finished = [this, alive, number] {
        if (alive.expired() || number != m_sent || !m_commandOut)
            return false;
        m_commandOut = false;
        return true;
    };
    m_restClient->post(
        route, body,
        [this, finished, command, pushes, start, standsAt](const QJsonObject&) {
            if (!finished())
                return;
            const bool untold = start && pushes == m_news;
            answered(command, standsAt);
            completed(command, true, untold);
        },
        [this, finished, command](int code) {
            // A refusal, or a command that never left, changed nothing at the server.
            const bool maybeServed = code != notConnected && code != cancelled && code != refusedUnauthorized
                && code != refusedForbidden;
            if (!finished())
                return;
            if (command == Command::Pause && !maybeServed)
                // The server plays on as it did: the play meant to follow the pause is pointless.
                m_goal.paused = false;
            if (command == Command::Seek && maybeServed)
                // Where it stands now is not known: its next push tells.
                m_sought.reset();
            completed(command, maybeServed, false);
        });
}

void PlayerApiAdapter::answered(Command command, const QDateTime& standsAt)
{
    // The answer says the command was carried out, so the server is in the state it leads to; the
    // moment comes with the push. A state question asked before is older than this.
    ++m_news;
    m_stateKnown = true;
    if (command == Command::Play)
        m_state = core::PlayerState::PLAYING;
    else if (command == Command::Pause)
        m_state = core::PlayerState::PAUSED;
    else if (command == Command::Stop)
        m_state = core::PlayerState::STOPPED;
    else
        m_sought = standsAt.isValid() ? std::optional<QDateTime>(standsAt) : std::nullopt;
}

void PlayerApiAdapter::completed(Command command, bool maybeServed, bool startUntold)
{
    if (command == Command::Seek && maybeServed) {
        // The server reports nothing of a seek: where it stands now it has not told, and the moment
        // shown is no longer where it stands. An echo pushed before the seek cannot be the start
        // of a play after it either.
        m_momentKnown = false;
        m_echo.reset();
        if (m_state)
            showNone();
    }
    if (startUntold && !m_momentKnown) {
        // The answer of a start may come before its push, or the server may not have started
        // after all: it says which.
        m_starting = true;
        askState();
    }
    proceed();
}

void PlayerApiAdapter::told(core::PlayerState state, const QDateTime& moment)
{
    ++m_news;
    m_echo.reset();
    m_starting = false;
    m_sought.reset();
    m_stateKnown = true;
    m_momentKnown = moment.isValid();
    if (m_momentKnown)
        m_retold = false;
    tell(state, moment);
    proceed();
}

void PlayerApiAdapter::lost()
{
    // Whatever it said before, and any answer still on its way, is older than what it did
    // meanwhile.
    ++m_news;
    m_stateKnown = false;
    m_momentKnown = false;
    m_retold = false;
    m_starting = false;
    m_sought.reset();
    m_echo.reset();
    if (!m_showsNone || m_shown != core::PlayerState::STOPPED)
        tell(core::PlayerState::STOPPED, QDateTime());
}

void PlayerApiAdapter::showNone()
{
    // Views never told anything show no moment already.
    if (!m_shown || (m_showsNone && m_shown == m_state))
        return;
    tell(*m_state, QDateTime());
}

void PlayerApiAdapter::tell(core::PlayerState state, const QDateTime& moment)
{
    m_state = state;
    m_shown = state;
    m_showsNone = !moment.isValid();
    switch (state) {
    case core::PlayerState::PLAYING:
        emit m_playerSignals->playing(moment);
        break;
    case core::PlayerState::PAUSED:
        emit m_playerSignals->paused(moment);
        break;
    case core::PlayerState::STOPPED:
        emit m_playerSignals->stopped(moment);
        break;
    }
}

void PlayerApiAdapter::askState()
{
    m_askedAt = m_news;
    const quint64 news = m_news;
    std::weak_ptr<bool> alive = m_alive;
    m_restClient->get(QStringLiteral("player/get_state"), [this, alive, news](const QJsonObject& answer) {
        if (alive.expired())
            return;
        core::PlayerState state;
        try {
            state = readState(answer);
        } catch (const std::exception& error) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Warning) << "Unreadable archive player state: " << error.what();
            return;
        }
        if (news == m_news) {
            stateAnswered(state);
        } else if (m_echo && m_askedAt != m_news) {
            // Read before later news: the echo still waits for the server's word.
            askState();
        }
    });
}

void PlayerApiAdapter::stateAnswered(core::PlayerState state)
{
    m_stateKnown = true;
    // Started, it pushes its moment: the clock waits for it.
    m_starting = m_starting && state == core::PlayerState::PLAYING;
    if (m_echo && state == core::PlayerState::PLAYING) {
        // It plays: the "playing" at the stop's moment was its start.
        const QDateTime moment = *m_echo;
        m_echo.reset();
        told(state, moment);
        return;
    }
    m_echo.reset();
    // An answer tells the state, not the moment, and emits nothing.
    m_state = state;
    proceed();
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
    // The answer fills the state that this const question is about.
    const_cast<PlayerApiAdapter*>(this)->askState();
}

} // namespace client
} // namespace archive
} // namespace orvex
