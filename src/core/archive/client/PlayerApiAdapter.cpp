#include "PlayerApiAdapter.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <log/Log2>

#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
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
/// Below it the transport's own numbers (no HTTP answer came: a time-out, the connection closed),
/// at and above it the statuses of an HTTP answer.
constexpr int firstStatus = 100;
/// A state question that failed or went unanswered is asked again, and a command of the adapter's
/// own that failed is tried again, first this soon, then ever later up to the slowest pace.
constexpr std::chrono::milliseconds firstRetry {500};
constexpr std::chrono::milliseconds slowestRetry {3000};
/// Failed questions after which the failure is logged, once for each run of them.
constexpr int questionsBeforeWarning = 5;
/// Failed questions after which a command whose outcome is unknown, or a state the server has not
/// told yet, no longer holds the next command: a question may fail only at the read time-out, and
/// a press is not kept waiting for more than one.
constexpr int doubtQuestions = 1;
/// How often a seek whose outcome is unknown is sent again.
constexpr int seekResends = 2;
/// A command refused on its way while the connection stands is tried again this soon.
constexpr int unsentRetryMs = 1000;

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
    , m_firstRetry(firstRetry)
    , m_slowestRetry(slowestRetry)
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
    m_restClient->subscribe(
        playingTopic, [this](const QJsonObject& message) { pushed(core::PlayerState::PLAYING, pushedTime(message)); });
    m_restClient->subscribe(
        pausedTopic, [this](const QJsonObject& message) { pushed(core::PlayerState::PAUSED, pushedTime(message)); });
    m_restClient->subscribe(
        stoppedTopic, [this](const QJsonObject& message) { pushed(core::PlayerState::STOPPED, pushedTime(message)); });
}

void PlayerApiAdapter::pushed(core::PlayerState state, const QDateTime& moment)
{
    ++m_news;
    // Pushes come in the order the server made them: the first push owed of this state is this
    // one, and those owed before it never come.
    const auto found
        = std::find_if(m_owed.begin(), m_owed.end(), [state](const Owed& owed) { return owed.state == state; });
    std::optional<Owed> owed;
    if (found != m_owed.end()) {
        owed = *found;
        m_owed.erase(m_owed.begin(), found + 1);
        m_pushCameFor = owed->command;
    }
    // The push that a command of unknown outcome owed came: it was carried out.
    const bool doubtEnded = owed && m_doubt && owed->command >= m_doubt;
    if (doubtEnded)
        m_doubt = 0;
    // Owed by no command before the seek out, it was made as the server carried the seek out or
    // after: it tells where the seek landed.
    const bool afterSeek = !owed && m_commandOut && m_seekOut == m_sent && knownState() == state;
    const auto proceedOnDoubtEnded = qScopeGuard([this, doubtEnded] {
        if (doubtEnded)
            proceed();
    });
    if (state == core::PlayerState::STOPPED)
        m_stopTime = moment;
    // The stale echo of a stop comes right after the stop: after one made before a seek, it was
    // made before the seek too.
    const bool afterStaleStop = std::exchange(m_afterStaleStop, false);
    if (!owed && std::any_of(m_owed.begin(), m_owed.end(), [](const Owed& entry) { return entry.beforeSeek; }))
        // Owed by nothing, it came before a push owed by a command sent before the seek: it was
        // made before the seek too (a command the server carried out after saying it had not).
        return;
    if (owed && owed->beforeSeek) {
        // Made before a seek the server carried out: where it stood then, which the command's
        // answer already told.
        m_afterStaleStop = state == core::PlayerState::STOPPED;
        return;
    }
    if (afterStaleStop && state == core::PlayerState::PLAYING && m_stopTime && *m_stopTime == moment)
        return;
    if (state == core::PlayerState::PLAYING && m_stopTime && *m_stopTime == moment) {
        // The server's stale echo of its last stop, or a play that started where it stopped.
        if (owed && !(m_commandOut && owed->command == m_sent)) {
            // The play that owes a start was served: this is its start.
            told(state, moment, afterSeek);
            return;
        }
        m_echo = moment;
        m_echoCame.start();
        if (owed) {
            // The play that owes a start is still out: its answer says whether this is its start.
            m_echoAwaits = owed->command;
        } else {
            // The server alone knows which.
            m_echoAwaits = 0;
            askState();
        }
        return;
    }
    told(state, moment, afterSeek);
}

void PlayerApiAdapter::followConnection(const zelt::rest::HttpWsConnection& connection)
{
    m_connected = connection.state() == zelt::rest::ConnectionState::CONNECTED;
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::stateChanged, m_playerSignals.get(),
                     [this](zelt::rest::ConnectionState::Value state) {
                         if (state == zelt::rest::ConnectionState::CONNECTED) {
                             m_connected = true;
                             askState();
                             // Presses whose commands could not leave are taken up now.
                             proceed();
                         } else if (std::exchange(m_connected, false)) {
                             lost();
                         }
                     });
    // A new address drops the calls still queued in the HTTP client, whose handlers then never
    // run: the command out is given up so that the next ones still go.
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::httpSettingsChanged, m_playerSignals.get(),
                     [this](const http::ConnectionSettings&) {
                         m_questionsOut = 0;
                         if (!m_commandOut)
                             return;
                         m_commandOut = false;
                         ++m_sent;
                         proceed();
                     });
}

void PlayerApiAdapter::play()
{
    ++m_presses;
    m_goal.state = core::PlayerState::PLAYING;
    m_retold = false;
    m_retelling.reset();
    proceed();
}

void PlayerApiAdapter::pause()
{
    ++m_presses;
    m_goal.state = core::PlayerState::PAUSED;
    m_retold = false;
    m_retelling.reset();
    proceed();
}

void PlayerApiAdapter::stop()
{
    ++m_presses;
    // Whatever earlier presses still wanted to play ends here.
    m_goal = Goal {core::PlayerState::STOPPED, std::nullopt, false, false};
    m_retold = false;
    m_retelling.reset();
    proceed();
}

void PlayerApiAdapter::seek(const QDateTime& timestamp)
{
    ++m_presses;
    // A seek alone leaves the server as it was: a playing one plays on from the moment sought.
    if (!m_goal.state)
        m_goal.state = knownState();
    m_goal.seek = timestamp;
    m_goal.pauseFirst = true;
    m_seekResent = 0;
    m_retold = false;
    m_retelling.reset();
    proceed();
}

std::optional<core::PlayerState> PlayerApiAdapter::knownState() const
{
    return m_stateKnown ? m_state : std::nullopt;
}

void PlayerApiAdapter::proceed()
{
    // A command whose outcome is unknown holds the next one until the server says what it did:
    // the pushes owed before a seek must be known to tell the seek's own moments apart.
    if (m_commandOut || m_doubt)
        return;
    // While its state is being asked, the server's word comes first: a command sent not knowing
    // it would owe a push or not.
    if (!m_stateKnown && (m_questionsOut > 0 || m_questionPending) && m_failuresInRow < doubtQuestions)
        return;
    const Goal before = m_goal;
    const std::optional<core::PlayerState> known = knownState();
    if (m_goal.seek) {
        // Sought while it plays, the server would say nothing of where it then plays; standing,
        // its next play is a start that it reports with its moment. Not knowing whether it plays,
        // it is paused as well.
        const bool mayPlay = !known || *known == core::PlayerState::PLAYING || m_lateMayCome;
        if (std::exchange(m_goal.pauseFirst, false) && mayPlay) {
            m_goal.paused = true;
            post(Command::Pause, before);
            return;
        }
        const QDateTime moment = *m_goal.seek;
        m_goal.seek.reset();
        post(Command::Seek, before, moment);
        return;
    }
    if (m_goal.state) {
        const core::PlayerState wanted = *m_goal.state;
        if (std::exchange(m_goal.pauseFirst, false) && known == core::PlayerState::PLAYING) {
            m_goal.paused = true;
            post(Command::Pause, before);
            return;
        }
        const bool paused = std::exchange(m_goal.paused, false);
        m_goal.state.reset();
        if (paused || known != wanted) {
            post(wanted == core::PlayerState::PLAYING      ? Command::Play
                     : wanted == core::PlayerState::PAUSED ? Command::Pause
                                                           : Command::Stop,
                 before);
            return;
        }
    }
    // A push on its way tells the moment.
    if (m_momentKnown || !known || m_starting || m_echo || owesPush())
        return;
    if (*known == core::PlayerState::PLAYING && !m_retold) {
        // Paused, it tells the moment where it plays, and played on from there it tells it again.
        m_retold = true;
        if (m_retelling != m_presses)
            m_retellFailures = 0;
        m_retelling = m_presses;
        m_goal = Goal {core::PlayerState::PLAYING, std::nullopt, true, false};
        proceed();
        return;
    }
    if (m_retelling == m_presses && (*known == core::PlayerState::PLAYING || *known == core::PlayerState::PAUSED))
        // Its own pause and play did not make it tell, or left it paused: tried again.
        retellAgain();
    showNone();
}

void PlayerApiAdapter::retellAgain()
{
    if (m_retellPending)
        return;
    m_retellPending = true;
    QTimer::singleShot(retryPace(m_retellFailures++), m_playerSignals.get(), [this] {
        m_retellPending = false;
        const std::optional<core::PlayerState> known = knownState();
        if (m_retelling != m_presses || (m_momentKnown && known == core::PlayerState::PLAYING))
            return;
        m_retold = true;
        // A paused server is played again; a playing one paused first, so that its play is a
        // start it reports.
        m_goal = Goal {core::PlayerState::PLAYING, std::nullopt, true, false};
        proceed();
    });
}

std::chrono::milliseconds PlayerApiAdapter::retryPace(int failures) const
{
    std::chrono::milliseconds pace = m_firstRetry;
    for (int i = 0; i < failures && pace < m_slowestRetry; ++i)
        pace *= 2;
    return std::min(pace, m_slowestRetry);
}

void PlayerApiAdapter::setRetryPace(std::chrono::milliseconds first, std::chrono::milliseconds slowest)
{
    m_firstRetry = first;
    m_slowestRetry = slowest;
}

void PlayerApiAdapter::post(Command command, const Goal& before, const QDateTime& moment)
{
    QString route;
    QJsonObject body;
    QDateTime whole;
    std::optional<core::PlayerState> leadsTo;
    switch (command) {
    case Command::Play:
        route = QStringLiteral("player/play");
        leadsTo = core::PlayerState::PLAYING;
        break;
    case Command::Pause:
        route = QStringLiteral("player/pause");
        leadsTo = core::PlayerState::PAUSED;
        break;
    case Command::Stop:
        route = QStringLiteral("player/stop");
        leadsTo = core::PlayerState::STOPPED;
        break;
    case Command::Seek:
        route = QStringLiteral("player/seek");
        if (moment.isValid()) {
            // The server is given whole seconds of UTC.
            const QDateTime utc = moment.toUTC();
            whole = utc.addMSecs(-utc.time().msec());
        }
        body.insert(QStringLiteral("seek"), json::toValue(whole));
        break;
    }
    m_commandOut = true;
    const quint64 number = ++m_sent;
    const quint64 presses = m_presses;
    // The adapter's own pause and play, made to learn a lost moment while no press stands.
    const bool own = m_retelling == m_presses;
    if (command == Command::Seek) {
        m_seekOut = number;
        m_seekTold = false;
    }
    const std::optional<core::PlayerState> known = knownState();
    // A command that moves the server from the state it last told owes the push of that move; a
    // play of a server that stands is a start, which it reports with its moment.
    if (leadsTo && known != *leadsTo)
        m_owed.push_back(Owed {*leadsTo, number, false});
    const bool start = command == Command::Play && known != core::PlayerState::PLAYING;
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
        [this, finished, command, number, start](const QJsonObject&) {
            if (!finished())
                return;
            m_lateMayCome = false;
            const bool untold = start && owes(number);
            // Where its push came first, that push and any after it are newer than the answer.
            answered(command, m_pushCameFor == number);
            if (m_echo && m_echoAwaits == number) {
                // Served: the "playing" at the stop's moment that came while it was out is its start.
                echoPlays();
                return;
            }
            completed(command, true, untold);
        },
        [this, finished, command, number, presses, before, own, moment](int code) {
            // A refusal, or a command that never left, changed nothing at the server.
            const bool maybeServed
                = code != notConnected && code != cancelled && code != refusedUnauthorized && code != refusedForbidden;
            if (!finished())
                return;
            if (!maybeServed)
                forgetOwed(number);
            // Whether it was carried out, and so whether its push is on its way, the server tells.
            const bool doubtful = maybeServed && owes(number);
            if (doubtful) {
                m_doubt = number;
                m_doubtUnanswered = code < firstStatus;
            }
            if (code >= firstStatus)
                // Answered: the server is done with every command before it.
                m_lateMayCome = false;
            const bool awaited = m_echo && m_echoAwaits == number;
            if (awaited) {
                m_echoAwaits = 0;
                if (!maybeServed)
                    // Not served: the "playing" at the stop's moment was the stop's echo.
                    m_echo.reset();
            }
            // Whatever it did, the server's state says (also of a held "playing" at the stop's
            // moment); where the command owed a push, the next command waits for that word.
            if (maybeServed && command != Command::Seek)
                askState();
            if (own && code != notConnected)
                // Its own command failed while no press stands: tried again at a bounded pace.
                retellAgain();
            if (code == notConnected) {
                // The press stays the goal, taken up when the connection returns; a press made
                // since replaced it. The server may play by then: a seek pauses it first.
                if (presses == m_presses)
                    m_goal = before;
                else if (!m_goal.state)
                    m_goal.state = before.state;
                if (m_goal.seek)
                    m_goal.pauseFirst = true;
                if (m_connected)
                    // Refused on its way while the connection still stood: its loss or a later
                    // try tells.
                    QTimer::singleShot(unsentRetryMs, m_playerSignals.get(), [this] { proceed(); });
                return;
            }
            if (command == Command::Pause && !maybeServed)
                // The server plays on as it did: the play meant to follow the pause is pointless.
                m_goal.paused = false;
            // A refused try of a seek sent again leaves the doubt of the one before it.
            if (command == Command::Seek && (maybeServed || (m_seekResent > 0 && !m_goal.seek))) {
                // (Unless a press replaced it since: a Stop leaves the server where it is.)
                if (!m_goal.seek && m_goal.state && *m_goal.state != core::PlayerState::STOPPED
                    && m_seekResent < seekResends) {
                    // Whether it was carried out nothing tells, so neither whether the pushes of
                    // the commands before it are older than it: sent again, its answer says.
                    ++m_seekResent;
                    m_goal.seek = moment;
                } else {
                    sought();
                }
            }
            completed(command, maybeServed, false);
        });
}

void PlayerApiAdapter::forgetOwed(quint64 command)
{
    m_owed.erase(
        std::remove_if(m_owed.begin(), m_owed.end(), [command](const Owed& owed) { return owed.command == command; }),
        m_owed.end());
}

void PlayerApiAdapter::sought()
{
    for (Owed& owed : m_owed)
        owed.beforeSeek = true;
}

bool PlayerApiAdapter::owes(quint64 command) const
{
    return std::any_of(m_owed.begin(), m_owed.end(), [command](const Owed& owed) { return owed.command == command; });
}

bool PlayerApiAdapter::owesPush() const
{
    return std::any_of(m_owed.begin(), m_owed.end(), [](const Owed& owed) { return !owed.beforeSeek; });
}

void PlayerApiAdapter::answered(Command command, bool pushCame)
{
    // The answer says the command was carried out, so the server is in the state it leads to; the
    // moment comes with the push.
    ++m_answers;
    m_stateKnown = true;
    if (command == Command::Seek)
        sought();
    else if (!pushCame)
        m_state = command == Command::Play ? core::PlayerState::PLAYING
            : command == Command::Pause    ? core::PlayerState::PAUSED
                                           : core::PlayerState::STOPPED;
    if (m_echo && m_echoAwaits != m_sent)
        // A "playing" that came before this command was sent is older than what it did.
        m_echo.reset();
}

void PlayerApiAdapter::completed(Command command, bool maybeServed, bool startUntold)
{
    if (command == Command::Seek && maybeServed && !m_seekTold) {
        // The server reported nothing of the seek: where it stands now it has not told, and the
        // moment shown is no longer where it stands. An echo pushed before the seek cannot be the
        // start of a play after it either. (A push owed by nothing before the seek, that came
        // while it was out, told where it landed.)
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

void PlayerApiAdapter::told(core::PlayerState state, const QDateTime& moment, bool afterSeek)
{
    if (afterSeek)
        m_seekTold = true;
    if (state == core::PlayerState::PLAYING && moment.isValid())
        // It tells where it plays: nothing of the adapter's own is needed any more.
        m_retelling.reset();
    m_echo.reset();
    m_echoAwaits = 0;
    m_starting = false;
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
    m_owed.clear();
    m_doubt = 0;
    m_lateMayCome = false;
    m_afterStaleStop = false;
    m_echo.reset();
    m_echoAwaits = 0;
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

void PlayerApiAdapter::askState(int retries)
{
    const quint64 number = ++m_questions;
    const quint64 news = m_news;
    const quint64 answers = m_answers;
    std::weak_ptr<bool> alive = m_alive;
    ++m_questionsOut;
    m_restClient->get(
        QStringLiteral("player/get_state"),
        [this, alive, number, news, answers, retries](const QJsonObject& answer) {
            if (alive.expired())
                return;
            --m_questionsOut;
            core::PlayerState state;
            try {
                state = readState(answer);
            } catch (const std::exception& error) {
                APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                    << "Unreadable archive player state: " << error.what();
                if (number == m_questions)
                    askAgain(retries + 1);
                return;
            }
            m_failuresInRow = 0;
            if (news == m_news && answers == m_answers) {
                stateAnswered(state);
            } else if (number == m_questions && waitsForState()) {
                // Read before later news, or before a command the server answered since: the
                // adapter still waits for the server's word.
                askState();
            }
        },
        [this, alive, number, retries](int code) {
            // Not sent for want of a connection: its return asks again. A later question is
            // asked already.
            if (alive.expired())
                return;
            --m_questionsOut;
            if (code == notConnected || number != m_questions)
                return;
            askAgain(retries + 1);
        });
}

void PlayerApiAdapter::askAgain(int failures)
{
    if (failures == questionsBeforeWarning + 1)
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "The archive player's state went unanswered " << failures << " times; asking on";
    m_failuresInRow = failures;
    if (failures == doubtQuestions) {
        // The next press is not held for ever: the server's state, and so whether a command of
        // unknown outcome was carried out, stays unknown until it answers, and a seek pauses it
        // first.
        if (m_doubt) {
            forgetOwed(m_doubt);
            m_doubt = 0;
            m_stateKnown = false;
        }
        proceed();
    }
    if (m_questionPending)
        return;
    m_questionPending = true;
    // Asked for as long as it is needed, ever less often.
    QTimer::singleShot(retryPace(failures - 1), m_playerSignals.get(), [this, failures] {
        m_questionPending = false;
        if (waitsForState())
            askState(failures);
    });
}

bool PlayerApiAdapter::waitsForState() const
{
    return !m_stateKnown || m_echo || m_starting || m_doubt;
}

void PlayerApiAdapter::echoPlays()
{
    // The clock runs from the push as if it had been taken when it came, not from the answer.
    const QDateTime moment = m_echo->addMSecs(m_echoCame.elapsed());
    told(core::PlayerState::PLAYING, moment);
}

void PlayerApiAdapter::stateAnswered(core::PlayerState state)
{
    m_stateKnown = true;
    if (m_doubt) {
        // The command of unknown outcome was carried out where the server is now in the state
        // it leads to: its push is on its way. Otherwise it never comes.
        const bool carriedOut = std::any_of(m_owed.begin(), m_owed.end(), [this, state](const Owed& owed) {
            return owed.command == m_doubt && owed.state == state;
        });
        if (!carriedOut) {
            forgetOwed(m_doubt);
            // Left unanswered, it may still be carried out after the state was read.
            m_lateMayCome = m_doubtUnanswered;
        }
        m_doubt = 0;
    }
    // Started, it pushes its moment: the clock waits for it.
    m_starting = m_starting && state == core::PlayerState::PLAYING;
    if (state != core::PlayerState::PLAYING)
        // A play it answered did not start it: that start's push never comes.
        m_owed.erase(std::remove_if(m_owed.begin(), m_owed.end(),
                                    [](const Owed& owed) { return owed.state == core::PlayerState::PLAYING; }),
                     m_owed.end());
    if (m_echo && !m_echoAwaits && state == core::PlayerState::PLAYING) {
        // It plays: the "playing" at the stop's moment was its start.
        echoPlays();
        return;
    }
    if (!m_echoAwaits)
        m_echo.reset();
    if (m_shown && *m_shown != state)
        // The answer is newer than every push that came before it: the moment shown, of another
        // state, is no longer where the server is.
        m_momentKnown = false;
    // An answer tells the state, not the moment, and emits nothing of its own.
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
