#include "PlayerApiAdapter.h"

#include <json/JsonComposer>
#include <json/JsonParser>
#include <log/Log2>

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

/// The transport's numbers for a request that met a closed connection or a closed port, or was cut
/// off in the middle of its answer (the client's own refusal while its connection is down too), and
/// for a call the client dropped. Either may or may not have reached the server.
constexpr int notConnected = 2;
constexpr int cancelled = 7;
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
/// How often a seek the server answered with a failure is sent again; one that got no answer (its
/// connection refused or cut) is sent again for as long as the press stands.
constexpr int seekResends = 2;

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
    , m_timer(std::make_unique<QTimer>())
    , m_alive(std::make_shared<bool>(true))
{
    m_clock.start();
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_playerSignals.get(), [this] { step(); });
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
        pushed(core::PlayerState::PLAYING, pushedTime(message));
        step();
    });
    m_restClient->subscribe(pausedTopic, [this](const QJsonObject& message) {
        pushed(core::PlayerState::PAUSED, pushedTime(message));
        step();
    });
    m_restClient->subscribe(stoppedTopic, [this](const QJsonObject& message) {
        pushed(core::PlayerState::STOPPED, pushedTime(message));
        step();
    });
}

void PlayerApiAdapter::followConnection(const zelt::rest::HttpWsConnection& connection)
{
    m_known.connected = connection.state() == zelt::rest::ConnectionState::CONNECTED;
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::stateChanged, m_playerSignals.get(),
                     [this](zelt::rest::ConnectionState::Value state) {
                         if (state == zelt::rest::ConnectionState::CONNECTED) {
                             m_known.connected = true;
                             // The server is asked at once, and presses whose commands could not
                             // leave are taken up now.
                             m_requests.questionDue.reset();
                             m_requests.commandDue.reset();
                             step();
                         } else if (std::exchange(m_known.connected, false)) {
                             lost();
                             step();
                         }
                     });
    // A new address drops the calls still queued in the HTTP client, whose handlers then never
    // run: the requests out are given up so that the next ones still go.
    QObject::connect(&connection, &zelt::rest::HttpWsConnection::httpSettingsChanged, m_playerSignals.get(),
                     [this](const http::ConnectionSettings&) {
                         m_requests.questionsOut = 0;
                         if (m_requests.commandOut) {
                             m_requests.commandOut = false;
                             ++m_requests.sent;
                         }
                         step();
                     });
}

// ---- The presses ------------------------------------------------------------------------------

void PlayerApiAdapter::play()
{
    m_goal.origin = Origin::Press;
    m_goal.state = core::PlayerState::PLAYING;
    pressed(core::PlayerState::PLAYING);
    step();
}

void PlayerApiAdapter::pause()
{
    m_goal.origin = Origin::Press;
    m_goal.state = core::PlayerState::PAUSED;
    pressed(core::PlayerState::PAUSED);
    step();
}

void PlayerApiAdapter::stop()
{
    // Whatever earlier presses still wanted to play ends here.
    m_goal = Goal {Origin::Press, core::PlayerState::STOPPED, std::nullopt, false, false};
    pressed(core::PlayerState::STOPPED);
    m_press.seek.reset();
    step();
}

void PlayerApiAdapter::seek(const QDateTime& timestamp)
{
    // A seek alone leaves the server as it was: a playing one plays on from the moment sought.
    if (!m_goal.state)
        m_goal.state = knownState();
    m_goal.origin = Origin::Press;
    m_goal.seek = timestamp;
    m_goal.pauseFirst = true;
    pressed(std::nullopt);
    m_press.seek = timestamp;
    m_press.seekResent = 0;
    step();
}

void PlayerApiAdapter::pressed(std::optional<core::PlayerState> state)
{
    ++m_press.count;
    if (state)
        m_press.state = state;
    m_press.ledTo.clear();
    if (m_requests.commandOut && m_requests.outLeadsTo)
        m_press.ledTo.insert(*m_requests.outLeadsTo);
    // A command left unanswered may still be carried out: its push is no other client's.
    if (m_known.lateMayCome && m_known.doubtLeadsTo)
        m_press.ledTo.insert(*m_known.doubtLeadsTo);
    // A failed press's next try goes at once.
    m_requests.commandFailures = 0;
    // The adapter's own pause and play end with any press; a press's first try goes at once.
    m_requests.retold = false;
    m_requests.ownDue.reset();
}

// ---- The one decision -------------------------------------------------------------------------

void PlayerApiAdapter::step()
{
    // A handler run inside a request's call (the client refusing it at once) asks for a step while
    // one runs: it runs next, from the record as that handler left it.
    if (m_stepping) {
        m_stepAgain = true;
        return;
    }
    m_stepping = true;
    do {
        m_stepAgain = false;
        stepQuestion();
        stepCommand();
    } while (m_stepAgain);
    m_stepping = false;
    armTimer();
}

bool PlayerApiAdapter::wantsState() const
{
    return m_known.state != Knowledge::Known || m_known.doubt || (m_known.echo && !m_known.echoAwaits)
        || (m_known.starting && !m_known.startConfirmed);
}

void PlayerApiAdapter::stepQuestion()
{
    // One question at a time, while the server's word is needed, and while the connection stands;
    // a failed one is asked again at the backing-off pace, for as long as it is needed.
    if (!wantsState() || !m_known.connected)
        return;
    // The question out counts while no push, loss or command answer came since it was asked;
    // otherwise its answer is stale, and the server is asked again.
    if (m_requests.questionsOut > 0 && m_requests.askedAt == std::make_pair(m_known.news, m_known.answers))
        return;
    if (m_requests.questionDue && now() < *m_requests.questionDue)
        return;
    m_requests.questionDue.reset();
    askState();
}

void PlayerApiAdapter::stepCommand()
{
    // A command whose outcome is unknown holds the next one until the server says what it did:
    // the pushes owed before a seek must be known to tell the seek's own moments apart.
    if (m_requests.commandOut || m_known.doubt || !m_known.connected)
        return;
    // A failed press waits for its next try; a press made since goes at once.
    if (m_requests.commandDue && m_requests.commandDueFor == m_press.count) {
        if (now() < *m_requests.commandDue)
            return;
    }
    m_requests.commandDue.reset();
    // While its state is being asked, the server's word comes first: a command sent not knowing
    // it would owe a push or not (one failed question at most).
    if (m_known.state != Knowledge::Known && m_requests.questionFailures < doubtQuestions)
        return;
    // The adapter's own pause and play, due again: sent only while the server is still in the state
    // they were meant for; one that told it stopped or paused of its own since is followed.
    if (m_requests.ownDue && now() >= *m_requests.ownDue) {
        m_requests.ownDue.reset();
        const std::optional<core::PlayerState> known = knownState();
        if (m_goal.origin == Origin::Own && !(m_known.moment && known == core::PlayerState::PLAYING) && known
            && known != core::PlayerState::STOPPED) {
            m_requests.retold = true;
            // A paused server is played again; a playing one paused first, so that its play is a
            // start it reports.
            m_goal = Goal {Origin::Own, core::PlayerState::PLAYING, std::nullopt, true, false};
        }
    }
    const std::optional<core::PlayerState> known = knownState();
    // A seek alone leaves the server as it is found: pressed before its state was known, it takes
    // the state once known (before any pause of its own).
    if (m_goal.seek && !m_goal.state && !m_goal.paused)
        m_goal.state = known;
    const Goal before = m_goal;
    if (m_goal.seek) {
        // Sought while it plays, the server would say nothing of where it then plays; standing,
        // its next play is a start that it reports with its moment. Not knowing whether it plays,
        // it is paused as well.
        const bool mayPlay = !known || *known == core::PlayerState::PLAYING || m_known.lateMayCome;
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
    if (m_known.moment || !known || m_known.starting || m_known.echo || owesPush())
        return;
    if (*known == core::PlayerState::PLAYING && !m_requests.retold) {
        // Paused, it tells the moment where it plays, and played on from there it tells it again.
        m_requests.retold = true;
        if (m_goal.origin != Origin::Own)
            m_requests.ownFailures = 0;
        m_goal = Goal {Origin::Own, core::PlayerState::PLAYING, std::nullopt, true, false};
        m_stepAgain = true;
        return;
    }
    if (m_goal.origin == Origin::Own
        && (*known == core::PlayerState::PLAYING || *known == core::PlayerState::PAUSED) && !m_requests.ownDue)
        // Its own pause and play did not make it tell, or left it paused: tried again.
        m_requests.ownDue = now() + retryPace(m_requests.ownFailures++).count();
    showNone();
}

void PlayerApiAdapter::armTimer()
{
    std::optional<qint64> due;
    const auto consider = [&due](const std::optional<qint64>& at) {
        if (at && (!due || *at < *due))
            due = at;
    };
    if (wantsState())
        consider(m_requests.questionDue);
    if (m_requests.commandDueFor == m_press.count)
        consider(m_requests.commandDue);
    consider(m_requests.ownDue);
    if (!due) {
        m_timer->stop();
        return;
    }
    m_timer->start(int(std::max<qint64>(0, *due - now())));
}

qint64 PlayerApiAdapter::now() const
{
    return m_clock.elapsed();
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

std::optional<core::PlayerState> PlayerApiAdapter::knownState() const
{
    return m_known.state == Knowledge::Known ? m_state : std::nullopt;
}

// ---- What the server tells ----------------------------------------------------------------------

void PlayerApiAdapter::pushed(core::PlayerState state, const QDateTime& moment)
{
    ++m_known.news;
    // Pushes come in the order the server made them: the first push owed of this state is this
    // one, and those owed before it never come.
    const auto found = std::find_if(m_known.owed.begin(), m_known.owed.end(),
                                    [state](const Owed& owed) { return owed.state == state; });
    std::optional<Owed> owed;
    if (found != m_known.owed.end()) {
        owed = *found;
        m_known.owed.erase(m_known.owed.begin(), found + 1);
        m_known.pushCameFor = owed->command;
    }
    // The push that a command of unknown outcome owed came: it was carried out.
    if (owed && m_known.doubt && owed->command >= m_known.doubt)
        m_known.doubt = 0;
    // Owed by no command before the seek out, it was made as the server carried the seek out or
    // after: it tells where the seek landed.
    const bool afterSeek = !owed && m_requests.commandOut && m_known.seekOut == m_requests.sent
        && knownState() == state;
    if (state == core::PlayerState::STOPPED)
        m_stopTime = moment;
    // The stale echo of a stop comes right after the stop: after one made before a seek, it was
    // made before the seek too.
    const bool afterStaleStop = std::exchange(m_known.afterStaleStop, false);
    if (!owed
        && std::any_of(m_known.owed.begin(), m_known.owed.end(), [](const Owed& entry) { return entry.beforeSeek; }))
        // Owed by nothing, it came before a push owed by a command sent before the seek: it was
        // made before the seek too (a command the server carried out after saying it had not).
        return;
    if (owed && owed->beforeSeek) {
        // Made before a seek the server carried out: where it stood then, which the command's
        // answer already told. It ends the wait for it all the same: that start pushes nothing
        // more.
        m_known.afterStaleStop = state == core::PlayerState::STOPPED;
        m_known.starting = false;
        // (A seek leaves the state as it was: the state it tells is still the server's.)
        m_known.told = state;
        return;
    }
    if (!owed && state != core::PlayerState::PLAYING && m_goal.origin == Origin::Own) {
        // Stopped or paused by another client, or at the end of its recording: the adapter's own
        // pause and play were meant for a server that plays, and it follows the server instead.
        m_goal = Goal {};
        m_requests.ownDue.reset();
    }
    if (afterStaleStop && state == core::PlayerState::PLAYING && m_stopTime && *m_stopTime == moment)
        return;
    if (state == core::PlayerState::PLAYING && m_stopTime && *m_stopTime == moment) {
        // The server's stale echo of its last stop, or a play that started where it stopped.
        if (owed && !(m_requests.commandOut && owed->command == m_requests.sent)) {
            // The play that owes a start was served: this is its start.
            pressReached(state, true, true);
            told(state, moment, afterSeek);
            return;
        }
        m_known.echo = moment;
        m_known.echoCame.start();
        // The play that owes a start is still out: its answer says whether this is its start;
        // otherwise the server alone knows which.
        m_known.echoAwaits = owed ? owed->command : 0;
        return;
    }
    pressReached(state, true, owed.has_value());
    told(state, moment, afterSeek);
}

void PlayerApiAdapter::told(core::PlayerState state, const QDateTime& moment, bool afterSeek)
{
    if (afterSeek)
        m_known.seekTold = true;
    if (state == core::PlayerState::PLAYING && moment.isValid() && m_goal.origin == Origin::Own) {
        // It tells where it plays: nothing of the adapter's own is needed any more.
        m_goal.origin = Origin::Follow;
        m_requests.ownDue.reset();
    }
    m_known.echo.reset();
    m_known.echoAwaits = 0;
    m_known.starting = false;
    m_known.state = Knowledge::Known;
    m_known.told = state;
    m_known.moment = moment.isValid();
    if (m_known.moment)
        m_requests.retold = false;
    tell(state, moment);
    // Told a state other than an unreached press asks: it is taken up again.
    takeUpThePress(state);
}

void PlayerApiAdapter::echoPlays()
{
    // The clock runs from the push as if it had been taken when it came, not from the answer.
    const QDateTime moment = m_known.echo->addMSecs(m_known.echoCame.elapsed());
    pressReached(core::PlayerState::PLAYING, true, true);
    told(core::PlayerState::PLAYING, moment);
}

void PlayerApiAdapter::lost()
{
    // Whatever it said before, and any answer still on its way, is older than what it did
    // meanwhile. The goal stays: it is taken up when the connection returns.
    ++m_known.news;
    m_known.state = Knowledge::Unknown;
    m_known.told.reset();
    m_known.moment = false;
    m_known.starting = false;
    m_known.owed.clear();
    m_known.doubt = 0;
    m_known.lateMayCome = false;
    m_known.afterStaleStop = false;
    m_known.echo.reset();
    m_known.echoAwaits = 0;
    m_requests.retold = false;
    if (!m_known.showsNone || m_known.shown != core::PlayerState::STOPPED)
        tell(core::PlayerState::STOPPED, QDateTime());
}

void PlayerApiAdapter::showNone()
{
    // Views never told anything show no moment already.
    if (!m_known.shown || (m_known.showsNone && m_known.shown == m_state))
        return;
    tell(*m_state, QDateTime());
}

void PlayerApiAdapter::tell(core::PlayerState state, const QDateTime& moment)
{
    m_state = state;
    m_known.shown = state;
    m_known.showsNone = !moment.isValid();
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

void PlayerApiAdapter::pressReached(core::PlayerState state, bool told, bool owedPush)
{
    if (!m_press.state)
        return;
    // Nor is it reached while a command that leads elsewhere is out, or, left unanswered, may
    // still be carried out (a state answer while one may is no word that the press holds).
    const bool elsewhereOut = m_requests.commandOut && m_requests.outLeadsTo && *m_requests.outLeadsTo != state;
    const bool elsewhereLate = m_known.lateMayCome && m_known.doubtLeadsTo && *m_known.doubtLeadsTo != state;
    if (state == *m_press.state && !m_press.seek && !elsewhereOut && !elsewhereLate && (told || !m_known.lateMayCome)) {
        m_press.state.reset();
        m_requests.commandFailures = 0;
        return;
    }
    // Told a state that no command owed, and none sent since the press (or out at it) leads to:
    // another client, or the server itself (its recording's end), changed it, and it is followed.
    // What the press still asked goes with it: nothing of it undoes that change.
    // (A push of the state it last told changes nothing: a recorder telling where a seek landed.)
    if (told && !owedPush && state != *m_press.state && m_press.ledTo.count(state) == 0
        && m_known.told != state) {
        m_press.state.reset();
        m_press.seek.reset();
        m_goal = Goal {};
        m_requests.commandDue.reset();
    }
}

void PlayerApiAdapter::takeUpThePress(core::PlayerState state)
{
    // The server says it is not where the last press wanted it, although the commands for it were
    // answered: the press is taken up again, at the backing-off pace.
    if (!m_press.state || *m_press.state == state || m_requests.commandOut || m_goal.state || m_goal.seek
        || m_goal.origin == Origin::Own)
        return;
    m_goal.origin = Origin::Press;
    m_goal.state = m_press.state;
    if (m_press.seek) {
        m_goal.seek = m_press.seek;
        m_goal.pauseFirst = true;
    }
    m_requests.commandDue = now() + retryPace(m_requests.commandFailures++).count();
    m_requests.commandDueFor = m_press.count;
}

// ---- The state question -------------------------------------------------------------------------

void PlayerApiAdapter::askState()
{
    const quint64 number = ++m_requests.questions;
    const quint64 news = m_known.news;
    const quint64 answers = m_known.answers;
    m_requests.askedAt = {news, answers};
    std::weak_ptr<bool> alive = m_alive;
    ++m_requests.questionsOut;
    m_restClient->get(
        QStringLiteral("player/get_state"),
        [this, alive, number, news, answers](const QJsonObject& answer) {
            if (alive.expired())
                return;
            m_requests.questionsOut = std::max(0, m_requests.questionsOut - 1);
            core::PlayerState state;
            try {
                state = readState(answer);
            } catch (const std::exception& error) {
                APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
                    << "Unreadable archive player state: " << error.what();
                if (number == m_requests.questions)
                    questionFailed(true);
                step();
                return;
            }
            m_requests.questionFailures = 0;
            // Read before later news, or before a command the server answered since, it is stale:
            // the next step asks again where the server's word is still needed.
            if (news == m_known.news && answers == m_known.answers)
                stateAnswered(state);
            else if (m_known.doubt && number > m_known.doubtAskedAfter)
                // Read after the command of unknown outcome was answered, it still says whether
                // that was carried out.
                resolveDoubt(state);
            step();
        },
        [this, alive, number](int code) {
            // Whatever failed (the REST service's port closed, "Connection error", while the push
            // channel stands, or the connection down), it is asked again at the backing-off pace
            // until answered. A later question is asked already.
            if (alive.expired())
                return;
            m_requests.questionsOut = std::max(0, m_requests.questionsOut - 1);
            if (number == m_requests.questions)
                // Refused inside the client while its connection is down: nothing to warn of.
                questionFailed(!(code == notConnected && !m_known.connected));
            step();
        });
}

void PlayerApiAdapter::questionFailed(bool warn)
{
    const int failures = ++m_requests.questionFailures;
    if (warn && failures == questionsBeforeWarning + 1)
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "The archive player's state went unanswered " << failures << " times; asking on";
    if (failures == doubtQuestions && m_known.doubt) {
        // The next press is not held for ever: the server's state, and so whether a command of
        // unknown outcome was carried out, stays unknown until it answers, and a seek pauses it
        // first.
        forgetOwed(m_known.doubt);
        m_known.doubt = 0;
        m_known.state = Knowledge::Unknown;
    }
    // Asked for as long as it is needed, ever less often.
    m_requests.questionDue = now() + retryPace(failures - 1).count();
}

void PlayerApiAdapter::resolveDoubt(core::PlayerState state)
{
    if (!m_known.doubt)
        return;
    // The command of unknown outcome was carried out where the server, read after it, is in the
    // state it leads to: its push is on its way, or came. Otherwise it never comes.
    if (m_known.doubtLeadsTo != state) {
        forgetOwed(m_known.doubt);
        // Left unanswered, it may still be carried out after the state was read: its push is
        // then no other client's.
        m_known.lateMayCome = m_known.doubtUnanswered;
        if (m_known.lateMayCome && m_known.doubtLeadsTo)
            m_press.ledTo.insert(*m_known.doubtLeadsTo);
    }
    m_known.doubt = 0;
}

void PlayerApiAdapter::stateAnswered(core::PlayerState state)
{
    m_known.told = state;
    m_known.state = Knowledge::Known;
    resolveDoubt(state);
    // Started, it pushes its moment: the clock waits for it.
    m_known.starting = m_known.starting && state == core::PlayerState::PLAYING;
    m_known.startConfirmed = m_known.starting;
    if (state != core::PlayerState::PLAYING)
        // A play it answered did not start it: that start's push never comes.
        m_known.owed.erase(std::remove_if(m_known.owed.begin(), m_known.owed.end(),
                                          [](const Owed& owed) { return owed.state == core::PlayerState::PLAYING; }),
                           m_known.owed.end());
    if (m_known.echo && !m_known.echoAwaits && state == core::PlayerState::PLAYING) {
        // It plays: the "playing" at the stop's moment was its start.
        echoPlays();
        return;
    }
    if (!m_known.echoAwaits)
        m_known.echo.reset();
    // An answer tells the state, not the moment. Newer than every push that came before it, one
    // of another state than shown ends the moment shown: that is no longer where the server is
    // (until a push on its way tells the new one).
    m_state = state;
    if (m_known.shown && *m_known.shown != state) {
        m_known.moment = false;
        if (!owesPush())
            showNone();
    }
    pressReached(state, false, false);
    takeUpThePress(state);
}

// ---- The commands -------------------------------------------------------------------------------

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
    m_requests.commandOut = true;
    const quint64 number = ++m_requests.sent;
    const quint64 presses = m_press.count;
    const bool own = m_goal.origin == Origin::Own;
    if (command == Command::Seek) {
        m_known.seekOut = number;
        m_known.seekTold = false;
    }
    const std::optional<core::PlayerState> known = knownState();
    // A command that moves the server from the state it last told owes the push of that move; a
    // play of a server that stands is a start, which it reports with its moment.
    if (leadsTo && known != *leadsTo)
        m_known.owed.push_back(Owed {*leadsTo, number, false});
    // (A seek leads to no state: a recorder telling where it landed tells the state it last told.)
    if (leadsTo)
        m_press.ledTo.insert(*leadsTo);
    m_requests.outLeadsTo = leadsTo;
    const bool start = command == Command::Play && known != core::PlayerState::PLAYING;
    std::weak_ptr<bool> alive = m_alive;
    // Whether the client refused it inside the call: then it never left.
    const auto inCall = std::make_shared<bool>(true);
    m_restClient->post(
        route, body,
        [this, alive, command, number, start, moment](const QJsonObject&) {
            if (alive.expired())
                return;
            commandAnswered(command, number, start, moment);
            step();
        },
        [this, alive, inCall, command, number, presses, before, own](int code) {
            if (alive.expired())
                return;
            commandFailed(command, number, code, *inCall, presses, before, own);
            step();
        });
    *inCall = false;
}

void PlayerApiAdapter::commandAnswered(Command command, quint64 number, bool start, const QDateTime& moment)
{
    // An answer after the adapter gave up on its command moves nothing.
    if (number != m_requests.sent || !m_requests.commandOut)
        return;
    m_requests.commandOut = false;
    if (command == Command::Seek && m_press.seek && *m_press.seek == moment)
        // The seek of the last press was carried out.
        m_press.seek.reset();
    // Answered: the server is done with every command before it.
    m_known.lateMayCome = false;
    const bool untold = start && owes(number);
    ++m_known.answers;
    if (command == Command::Seek) {
        // A seek tells no state. Where the server reported nothing of it, where it stands now it
        // has not told, and the moment shown is no longer where it stands; an echo pushed before
        // the seek cannot be the start of a play after it either. (A push owed by nothing before
        // the seek, that came while it was out, told where it landed.)
        sought();
        if (!m_known.seekTold) {
            m_known.moment = false;
            m_known.echo.reset();
            if (m_state)
                showNone();
        }
        return;
    }
    // The answer says the command was carried out, so the server is in the state it leads to;
    // the moment comes with the push. Where its push came first, that push and any after it are
    // newer than the answer.
    m_known.state = Knowledge::Known;
    if (m_known.pushCameFor != number)
        m_state = command == Command::Play ? core::PlayerState::PLAYING
            : command == Command::Pause    ? core::PlayerState::PAUSED
                                           : core::PlayerState::STOPPED;
    if (m_known.echo && m_known.echoAwaits == number) {
        // Served: the "playing" at the stop's moment that came while it was out is its start.
        echoPlays();
        return;
    }
    if (m_known.echo)
        // A "playing" that came before this command was sent is older than what it did.
        m_known.echo.reset();
    if (untold) {
        // The answer of a start may come before its push, or the server may not have started
        // after all: it says which.
        m_known.starting = true;
        m_known.startConfirmed = false;
    }
}

void PlayerApiAdapter::commandFailed(Command command, quint64 number, int code, bool unsent, quint64 presses,
                                     const Goal& before, bool own)
{
    if (number != m_requests.sent || !m_requests.commandOut)
        return;
    m_requests.commandOut = false;
    // Every failure that left the client is one case, whatever its number or status: the server
    // may have carried the command out or not. Where the command owes a push, the server's state
    // says which, and the next command waits for that word; one that got no HTTP answer may still
    // be carried out later.
    if (!unsent && command != Command::Seek && m_known.pushCameFor == number
        && !(m_known.echo && m_known.echoAwaits == number)) {
        // Its push came: the server carried it out, whatever the answer. It is taken as answered
        // (the push told the state). (A "playing" at the last stop's moment held for its answer
        // may be the stop's echo: the server is asked below.)
        ++m_known.answers;
        if (code >= firstStatus)
            m_known.lateMayCome = false;
        m_known.state = Knowledge::Known;
        return;
    }
    if (unsent) {
        forgetOwed(number);
    } else {
        if (code >= firstStatus)
            m_known.lateMayCome = false;
        // (A seek tells no state: whether it was carried out, nothing says.)
        if (command != Command::Seek) {
            m_known.doubt = number;
            m_known.doubtUnanswered = code < firstStatus;
            m_known.doubtLeadsTo = command == Command::Play ? core::PlayerState::PLAYING
                : command == Command::Pause                 ? core::PlayerState::PAUSED
                                                            : core::PlayerState::STOPPED;
            m_known.doubtAskedAfter = m_requests.questions;
        }
    }
    if (m_known.echo && m_known.echoAwaits == number) {
        // Whether the "playing" at the stop's moment was its start, the server says.
        m_known.echoAwaits = 0;
        if (unsent)
            m_known.echo.reset();
    }
    // A pause that failed leaves nothing to play after: where it was carried out after all, the
    // server's answer says it stands paused and the goal plays it.
    if (command == Command::Pause)
        m_goal.paused = false;
    if (own) {
        // Its own pause and play: tried again at a bounded pace while the server is still in the
        // state they were meant for. Where the server answered the failure, a push of its state
        // that comes after the answer is taken as another client's, and followed: the adapter
        // never undoes what another client did. (One cut off or unanswered may have been carried
        // out with its push still on its way.)
        if (code >= firstStatus)
            forgetOwed(number);
        if (!unsent && !m_requests.ownDue)
            m_requests.ownDue = now() + retryPace(m_requests.ownFailures++).count();
        return;
    }
    // The press's parts are one goal, given back whole where any part could not be carried out;
    // the next command is decided again from what the server tells. A press made since keeps what
    // it replaced and gets back the parts of this one it did not (the seek of a Play whose play
    // was pressed after the seek went).
    const bool resend = command != Command::Seek || code == notConnected || code == cancelled
        || m_press.seekResent < seekResends;
    if (!m_press.state && !m_press.seek) {
        // The press was reached, or replaced by another client's change or the server's own,
        // since: nothing of it is given back.
    } else if (presses == m_press.count) {
        if (command != Command::Seek || resend)
            m_goal = before;
        else if (!m_goal.state)
            m_goal.state = before.state;
        m_goal.paused = command == Command::Seek && before.paused;
    } else {
        if (!m_goal.state)
            m_goal.state = before.state;
        if (command == Command::Seek && resend && !m_goal.seek && before.seek && m_goal.state != core::PlayerState::STOPPED)
            m_goal.seek = before.seek;
    }
    if (command == Command::Seek) {
        if (m_goal.seek && code != notConnected && code != cancelled)
            ++m_press.seekResent;
        if (!m_goal.seek) {
            // Not sent again: whether it was carried out nothing tells, so neither whether the
            // pushes of the commands before it are older than it.
            sought();
        }
        if (!unsent && !m_known.seekTold) {
            // Where it stands now the server has not told (a push owed by nothing before the
            // seek, that came while it was out, told where it landed).
            m_known.moment = false;
            m_known.echo.reset();
            if (m_state)
                showNone();
        }
    }
    // A seek still to send pauses a server that may play first, whatever failed before it.
    if (m_goal.seek)
        m_goal.pauseFirst = true;
    // Tried again at once the first time (after the server's word, where that is needed), then at
    // the backing-off pace; while the connection is down, its return takes the press up.
    if (unsent && !m_known.connected)
        return;
    const int failures = m_requests.commandFailures++;
    // A seek the server answered with a failure is sent again at once, as often as that is done,
    // and the play after it goes at once once it is not.
    const bool resentAtOnce = command == Command::Seek && code != notConnected && code != cancelled;
    m_requests.commandDue = now() + (failures == 0 || resentAtOnce ? 0 : retryPace(failures - 1).count());
    m_requests.commandDueFor = m_press.count;
}

bool PlayerApiAdapter::owes(quint64 command) const
{
    return std::any_of(m_known.owed.begin(), m_known.owed.end(),
                       [command](const Owed& owed) { return owed.command == command; });
}

bool PlayerApiAdapter::owesPush() const
{
    return std::any_of(m_known.owed.begin(), m_known.owed.end(), [](const Owed& owed) { return !owed.beforeSeek; });
}

void PlayerApiAdapter::forgetOwed(quint64 command)
{
    m_known.owed.erase(std::remove_if(m_known.owed.begin(), m_known.owed.end(),
                                      [command](const Owed& owed) { return owed.command == command; }),
                       m_known.owed.end());
}

void PlayerApiAdapter::sought()
{
    for (Owed& owed : m_known.owed)
        owed.beforeSeek = true;
}

// ---- The Part's state and signals ---------------------------------------------------------------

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
