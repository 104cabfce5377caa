#include "PlayerApiAdapter.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <log/Log2>

#include <algorithm>

namespace orvex {
namespace archive {
namespace client {

namespace {

const QString playingTopic = QStringLiteral("player/playing");
const QString pausedTopic = QStringLiteral("player/paused");
const QString stoppedTopic = QStringLiteral("player/stopped");

/// Error codes below this are the transport's own numbers: no reply came, or nothing was sent
/// (2 also while the connection is down); from it on they are the HTTP statuses of a reply.
constexpr int firstHttpStatus = 100;
constexpr int notConnected = 2;
constexpr int cancelled = 7;
constexpr int refusedUnauthorized = 401;
constexpr int refusedForbidden = 403;
/// How far a replay may have got past the moment it was sought to before its answer arrived.
constexpr qint64 answerSlackSecs = 2;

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
        ++m_pushes;
        if (m_stopTime && *m_stopTime == time) {
            // The server's stale echo of its last stop, or a play that started where it stopped
            // (whether answering a play sent before or after that stop's push): the server alone
            // knows which.
            askServer(time);
            return;
        }
        const QDateTime from = playedFrom(time);
        momentTold(from.isValid());
        tell(core::PlayerState::PLAYING, from);
    });
    m_restClient->subscribe(pausedTopic, [this](const QJsonObject& message) {
        const QDateTime time = pushedTime(message);
        ++m_pushes;
        m_sought.reset();
        momentTold(time.isValid());
        tell(core::PlayerState::PAUSED, time);
    });
    m_restClient->subscribe(stoppedTopic, [this](const QJsonObject& message) {
        const QDateTime time = pushedTime(message);
        ++m_pushes;
        m_stopTime = time;
        if (m_sought && time.isValid() && !playedSinceSeek(time)) {
            // A stop the server made before the last seek it answered, told late: the seek moved
            // the replay on from there, and it stands where it was sought.
            momentTold(true);
            tell(core::PlayerState::STOPPED, *m_sought);
            return;
        }
        m_sought.reset();
        momentTold(time.isValid());
        tell(core::PlayerState::STOPPED, time);
    });
}

void PlayerApiAdapter::followConnection(const zelt::rest::HttpWsConnection& connection)
{
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::stateChanged, m_playerSignals.get(),
                     [this](zelt::rest::ConnectionState::Value state) {
                         if (state == zelt::rest::ConnectionState::CONNECTED) {
                             askServer();
                         } else {
                             // What the server said before the loss is older than whatever it
                             // did meanwhile.
                             ++m_pushes;
                             stand();
                         }
                     });
    // A new address drops the calls still queued in the HTTP client, whose handlers then never
    // run: the command out is given up so that the next ones still go.
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::httpSettingsChanged, m_playerSignals.get(),
                     [this](const http::ConnectionSettings&) {
                         if (!m_out)
                             return;
                         m_out.reset();
                         ++m_commandNumber;
                         sendNext();
                     });
}

void PlayerApiAdapter::play()
{
    send(Command {Kind::Play, QDateTime()});
}

void PlayerApiAdapter::pause()
{
    send(Command {Kind::Pause, QDateTime()});
}

void PlayerApiAdapter::stop()
{
    send(Command {Kind::Stop, QDateTime()});
}

void PlayerApiAdapter::seek(const QDateTime& timestamp)
{
    send(Command {Kind::Seek, timestamp});
}

void PlayerApiAdapter::send(Command command)
{
    const auto movesPlayback
        = [](const Command& queued) { return queued.kind == Kind::Seek || queued.kind == Kind::Play; };
    if (command.kind == Kind::Stop) {
        // Whatever earlier presses still wanted to play ends here.
        m_commands.erase(std::remove_if(m_commands.begin(), m_commands.end(), movesPlayback), m_commands.end());
    } else if (command.kind == Kind::Play && !m_commands.empty() && m_commands.back().kind == Kind::Seek) {
        // A play from a chosen moment: where the server plays after it depends on this press
        // alone, so the seeks and plays still waiting from earlier presses are pointless.
        m_commands.erase(std::remove_if(m_commands.begin(), m_commands.end() - 1, movesPlayback), m_commands.end() - 1);
    }
    m_commands.push_back(std::move(command));
    sendNext();
}

void PlayerApiAdapter::sendNext()
{
    if (m_out || m_commands.empty())
        return;
    Command command = m_commands.front();
    m_commands.pop_front();
    if (command.resync) {
        // Not needed any more where the server told its moment meanwhile.
        command.target = m_failedSeek.isValid() ? m_failedSeek : shownMoment();
        if (m_momentKnown || !command.target.isValid()) {
            sendNext();
            return;
        }
    }
    const quint64 number = ++m_commandNumber;
    QString route;
    QJsonObject body;
    switch (command.kind) {
    case Kind::Play:
        route = QStringLiteral("player/play");
        break;
    case Kind::Pause:
        route = QStringLiteral("player/pause");
        break;
    case Kind::Stop:
        route = QStringLiteral("player/stop");
        break;
    case Kind::Seek:
        route = QStringLiteral("player/seek");
        if (command.target.isValid()) {
            // The server is given whole seconds: the moment sought is the one sent.
            const QDateTime utc = command.target.toUTC();
            command.target = utc.addMSecs(-utc.time().msec());
        }
        body.insert(QStringLiteral("seek"), json::toValue(command.target.isValid() ? command.target : QDateTime()));
        break;
    }
    m_out = command;
    std::weak_ptr<bool> alive = m_alive;
    // Both handlers may run inside the call (connection down): nothing follows it here.
    const auto completed = [this, alive, number] {
        if (alive.expired() || number != m_commandNumber || !m_out)
            return false;
        m_out.reset();
        return true;
    };
    m_restClient->post(
        route, body,
        [this, completed, command](const QJsonObject&) {
            if (!completed())
                return;
            commandAnswered(command);
            sendNext();
        },
        [this, completed, command](int code) {
            if (!completed())
                return;
            commandFailed(command, code);
            sendNext();
        });
}

void PlayerApiAdapter::commandAnswered(const Command& command)
{
    if (command.kind != Kind::Seek)
        return;
    // The server pushes nothing for a seek: its answer is what tells where the replay stands.
    ++m_seekAnswers;
    if (!command.target.isValid()) {
        m_momentKnown = false;
        return;
    }
    const bool known = m_state.has_value();
    momentTold(true);
    m_sought = command.target;
    m_soughtSince.start();
    tell(m_state.value_or(core::PlayerState::STOPPED), command.target);
    if (!known)
        askServer(command.target);
}

void PlayerApiAdapter::commandFailed(const Command& command, int code)
{
    // Not sent, or sent with no reply: the server may be gone, and the clock must not run on
    // over it. A reply with an error status comes from a server that may still have obeyed,
    // unless it refused the command before acting on it (401, 403).
    const bool refused = code == refusedUnauthorized || code == refusedForbidden;
    // Whether the server may have carried the command out: not where it was never sent.
    const bool maybeServed = !refused && code != notConnected && code != cancelled;
    if (code < firstHttpStatus)
        stand();
    if (command.kind == Kind::Seek && maybeServed) {
        // The seek may have moved the replay or not. Where the server is sought again, it is to
        // the moment the operator asked for, so that the press holds whichever it was.
        m_momentKnown = false;
        m_sought.reset();
        if (!command.resync && command.target.isValid())
            m_failedSeek = command.target;
    }
    if (command.resync) {
        // Never sent: the connection's return asks the server again.
        if (!maybeServed && !refused)
            return;
        // Seeking the server again failed as well: its moment stays unknown until it tells one,
        // rather than shown wrong, and the adapter seeks it no more; whether it plays, the server
        // is asked again where its answer did not say.
        m_resyncGaveUp = true;
        tell(m_state.value_or(core::PlayerState::STOPPED), QDateTime());
        if (!refused)
            askServer();
        return;
    }
    askServer();
}

void PlayerApiAdapter::askServer(const QDateTime& moment)
{
    const quint64 pushes = m_pushes;
    const quint64 seeks = m_seekAnswers;
    std::weak_ptr<bool> alive = m_alive;
    m_restClient->get(QStringLiteral("player/get_state"),
                      [this, alive, pushes, seeks, moment](const QJsonObject& answer) {
                          // Only what the server said since is newer than this answer; a seek it
                          // answered since moved the replay past the moment asked with.
                          if (alive.expired() || pushes != m_pushes)
                              return;
                          try {
                              stateAnswered(readState(answer), seeks == m_seekAnswers ? moment : QDateTime());
                          } catch (const std::exception& error) {
                              APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                                  << "Unreadable archive player state: " << error.what();
                          }
                      });
}

void PlayerApiAdapter::stateAnswered(core::PlayerState state, const QDateTime& moment)
{
    if (state == core::PlayerState::PLAYING && moment.isValid() && m_state != state) {
        // It plays from the moment of the push that made the adapter ask.
        momentTold(true);
        tell(state, playedFrom(moment));
        return;
    }
    if (m_state == state && m_momentKnown)
        return;
    // The server changed without telling its moment, or its moment was lost: the clock goes on from
    // what it shows, and the server is sought there, unless a seek on its way will tell it.
    tell(state, shownMoment());
    m_momentKnown = false;
    if (!seekPending() && !m_resyncGaveUp)
        send(Command {Kind::Seek, QDateTime(), true});
}

QDateTime PlayerApiAdapter::playedFrom(const QDateTime& pushed)
{
    // A play after a seek starts where the seek put the replay, and a play while it plays is not
    // told: a "playing" from before the moment sought, or past where the replay can have got
    // since, tells a play served before that seek, so the replay plays on from the moment sought.
    if (!m_sought || !pushed.isValid())
        return pushed;
    if (playedSinceSeek(pushed)) {
        m_sought.reset();
        return pushed;
    }
    return m_sought->addSecs(m_soughtSince.elapsed() / 1000);
}

bool PlayerApiAdapter::playedSinceSeek(const QDateTime& moment) const
{
    return moment >= *m_sought && moment <= m_sought->addSecs(m_soughtSince.elapsed() / 1000 + answerSlackSecs);
}

void PlayerApiAdapter::momentTold(bool known)
{
    m_momentKnown = known;
    if (known) {
        m_failedSeek = QDateTime();
        m_resyncGaveUp = false;
    }
}

bool PlayerApiAdapter::seekPending() const
{
    if (m_out && m_out->kind == Kind::Seek)
        return true;
    return std::any_of(m_commands.begin(), m_commands.end(),
                       [](const Command& command) { return command.kind == Kind::Seek; });
}

void PlayerApiAdapter::stand()
{
    m_momentKnown = false;
    m_sought.reset();
    if (m_state != core::PlayerState::PLAYING)
        return;
    tell(core::PlayerState::STOPPED, shownMoment());
}

void PlayerApiAdapter::tell(core::PlayerState state, const QDateTime& moment)
{
    m_state = state;
    m_told = moment;
    m_toldRunning = state == core::PlayerState::PLAYING;
    m_toldSince.start();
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

QDateTime PlayerApiAdapter::shownMoment() const
{
    if (!m_toldRunning || !m_told.isValid())
        return m_told;
    return m_told.addSecs(m_toldSince.elapsed() / 1000);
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
