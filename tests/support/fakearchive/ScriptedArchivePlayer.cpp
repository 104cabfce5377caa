#include "ScriptedArchivePlayer.h"

#include <http/HttpExceptions>
#include <http/WebSocketServer>

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMetaObject>
#include <QTimer>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace zelttest {

namespace {

const QString playing = QStringLiteral("PLAYING");
const QString paused = QStringLiteral("PAUSED");
const QString stopped = QStringLiteral("STOPPED");

[[noreturn]] void refuse(http::HttpCode status, const char* message)
{
    BOOST_THROW_EXCEPTION(exception::http::Exception()
                          << exception::http::ResponseStatus(status) << exception::http::ResponseMessage(message));
}

} // namespace

bool serves(PlayerAnswer answer)
{
    switch (answer) {
    case PlayerAnswer::Refuse401:
    case PlayerAnswer::Refuse403:
    case PlayerAnswer::Refuse404:
    case PlayerAnswer::Refuse500:
    case PlayerAnswer::CutUnserved:
        return false;
    default:
        return true;
    }
}

struct ScriptedArchivePlayer::Private
{
    Options options;
    QObject* owner = nullptr;
    /// Its REST service (its own WebSocket unused) and, apart, its push channel: either may fail
    /// while the other goes on, as the recorder's web service and its broadcast do.
    std::unique_ptr<FakeDevice> device;
    std::unique_ptr<http::WebSocketServer> pushServer;
    int httpPort = 0;
    int webSocketPort = 0;

    mutable std::mutex mutex;
    std::condition_variable turnChanged;
    quint64 nextTicket = 0;
    quint64 serving = 0;
    Chooser chooser;
    std::function<PlayerAnswer()> stateChooser;
    bool echoes = false;
    bool seekPushes = false;
    std::chrono::milliseconds pushDelay {0};
    std::chrono::milliseconds stateDelay {0};
    bool restUp = false;
    bool pushesUp = false;
    int arrivals = 0;
    int busy = 0;
    int questions = 0;
    QList<QDateTime> seeks;
    /// The order of the events that move the replay without telling and of the pushes made: a
    /// push tells the moment only where it was made after the last such move.
    quint64 events = 0;
    quint64 untoldAt = 0;
    quint64 toldAt = 0;
    bool refused = false;
    bool seekInDoubt = false;
    int pending = 0;
    int pushes = 0;
    QString state = stopped;
    /// The archive time at which the player last started, sought or stood, and the wall time
    /// since it started, while it plays.
    QDateTime position;
    QElapsedTimer since;
    /// Counts the starts, seeks, pauses and stops: a stop at the end belongs to one run of play.
    quint64 run = 0;

    /// The end of the recording; null where every moment is recorded.
    QDateTime end() const { return options.recorded.isEmpty() ? QDateTime() : options.recorded.last().second; }

    /// Where the player stands now: where it last started, sought or stood, and the whole seconds
    /// played since, never past the end. Call under the lock.
    QDateTime moment() const
    {
        if (state != playing)
            return position;
        const QDateTime reached = position.addSecs(since.elapsed() / 1000);
        return end().isValid() && reached > end() ? end() : reached;
    }

    /// The first frame at or after \a at: frames fall at the frame offset after each second.
    QDateTime frameAt(const QDateTime& at) const
    {
        const QDateTime second = at.addMSecs(-at.time().msec());
        const QDateTime frame = second.addMSecs(options.frameOffset.count());
        return frame >= at ? frame : frame.addSecs(1);
    }

    /// Where a seek to \a asked lands: a recorder replays only what it recorded.
    QDateTime landing(const QDateTime& asked) const
    {
        if (!asked.isValid() || options.recorded.isEmpty())
            return asked.isValid() ? frameAt(asked) : asked;
        for (const auto& stretch : options.recorded) {
            if (asked < stretch.first)
                return frameAt(stretch.first);
            if (asked < stretch.second)
                return std::min(frameAt(asked), stretch.second);
        }
        return end();
    }

    /// Stops the playback of this run where the recording ends. Call under the lock.
    void stopAtTheEnd()
    {
        if (!end().isValid() || state != playing)
            return;
        const qint64 left = position.msecsTo(end());
        if (left <= 0) {
            stopPlayback();
            return;
        }
        const quint64 thisRun = run;
        QMetaObject::invokeMethod(
            owner,
            [this, left, thisRun] {
                QTimer::singleShot(left, owner, [this, thisRun] {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (run != thisRun)
                        return;
                    // At the end itself, whatever whole seconds the wall clock counted.
                    position = end();
                    since.start();
                    stopPlayback();
                });
            },
            Qt::QueuedConnection);
    }

    /// Queues a push for the owner's thread. Call under the lock: pushes leave in the order the
    /// commands that made them were served.
    void push(const QString& topic, const QDateTime& at)
    {
        ++pending;
        ++pushes;
        seekInDoubt = false;
        const quint64 made = ++events;
        const QJsonObject message {{"type", "player/" + topic}, {"data", at.toString(Qt::ISODateWithMs)}};
        const std::chrono::milliseconds delay = pushDelay;
        QMetaObject::invokeMethod(
            owner,
            [this, message, delay, made] {
                const auto send = [this, message, made] {
                    http::WebSocketServer* target = nullptr;
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        --pending;
                        if (pushesUp && pushServer) {
                            target = pushServer.get();
                            toldAt = std::max(toldAt, made);
                        }
                    }
                    // Pushes go out on the owner's thread, where the push server lives and ends.
                    if (target)
                        target->broadcast(message);
                };
                // Its pushes leave by another way than its answers, and may come after them.
                if (delay.count() > 0)
                    QTimer::singleShot(delay, owner, send);
                else
                    send();
            },
            Qt::QueuedConnection);
    }

    /// The replay moved, or its clients missed what it told. Call under the lock.
    void untold()
    {
        untoldAt = ++events;
        refused = false;
    }

    /// Stops a playing or paused player where it stands, with the stale echo when asked. Call
    /// under the lock.
    void stopPlayback()
    {
        if (state == stopped)
            return;
        const bool wasPlaying = state == playing;
        position = moment();
        state = stopped;
        ++run;
        // "The archive server reports only the moments at which its playback starts, pauses or
        // stops, each with the archive timestamp of that moment."
        push("stopped", position);
        // "A server event on the topic "player/playing" whose timestamp equals that of the last
        // "player/stopped" event is dropped by the adapter": the server may send one.
        if (wasPlaying && echoes)
            push("playing", position);
    }

    /// Serves a command of \a route. Call under the lock.
    void serve(const QString& route, const QJsonObject& body, PlayerAnswer answer)
    {
        if (route == QLatin1String("player/seek")) {
            // Silent whatever the state: a playing player plays on from where the seek lands, a
            // standing one stands there.
            position = landing(QDateTime::fromString(body.value("seek").toString(), Qt::ISODate));
            since.start();
            ++run;
            untold();
            if (seekPushes) {
                // A recorder may tell where a seek landed; the Parts name no topic for it, so it
                // tells the state it is in ("player/playing", "player/paused", "player/stopped").
                push(state == playing ? "playing" : state == paused ? "paused" : "stopped", position);
            }
            stopAtTheEnd();
        } else if (route == QLatin1String("player/play")) {
            if (state == playing || (answer == PlayerAnswer::StayStopped && state == stopped))
                return;
            since.start();
            state = playing;
            ++run;
            // "The archive server reports only the moments at which its playback starts, ..."
            push("playing", position);
            stopAtTheEnd();
        } else if (route == QLatin1String("player/pause")) {
            if (state == paused)
                return;
            position = moment();
            state = paused;
            ++run;
            // "... pauses or stops, each with the archive timestamp of that moment."
            push("paused", position);
        } else {
            stopPlayback();
        }
    }

    QJsonObject command(const QString& route, const QJsonObject& body)
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++arrivals;
        ++busy;
        if (route == QLatin1String("player/seek"))
            seeks << QDateTime::fromString(body.value("seek").toString(), Qt::ISODate);
        const quint64 ticket = nextTicket++;
        turnChanged.wait(lock, [&] { return serving == ticket; });
        const PlayerAnswer answer = chooser ? chooser(route, state) : PlayerAnswer::Serve;
        if (answer == PlayerAnswer::ServeLate) {
            lock.unlock();
            std::this_thread::sleep_for(options.late);
            lock.lock();
        }
        const bool served = serves(answer);
        // Judged by what it carried out last: a command it served since a refusal told or moved
        // what that refusal left.
        refused = !served;
        if (route == QLatin1String("player/seek") && answer != PlayerAnswer::Serve && answer != PlayerAnswer::AnswerSlow
            && answer != PlayerAnswer::StayStopped && answer != PlayerAnswer::Refuse401
            && answer != PlayerAnswer::Refuse403)
            seekInDoubt = true;
        if (served)
            serve(route, body, answer);
        ++serving;
        turnChanged.notify_all();
        lock.unlock();
        if (answer == PlayerAnswer::AnswerLate)
            std::this_thread::sleep_for(options.late);
        if (answer == PlayerAnswer::AnswerSlow)
            std::this_thread::sleep_for(options.slow);
        const auto done = [this] {
            std::lock_guard<std::mutex> guard(mutex);
            --busy;
        };
        done();
        // "An HTTP failure of a command, a seek or the state request": a 500 after serving, or a
        // refusal before it.
        if (answer == PlayerAnswer::ServeThenFail)
            throw std::runtime_error("served, then failed");
        if (answer == PlayerAnswer::Refuse401)
            refuse(http::HttpCode::Unauthorized, "Token is not valid");
        if (answer == PlayerAnswer::Refuse403)
            refuse(http::HttpCode::Forbidden, "Operation not permitted");
        // "An HTTP failure of a command, a seek or the state request": a server that does not
        // find the player yet, or fails before acting, or whose connection closes as it answers.
        if (answer == PlayerAnswer::Refuse404)
            refuse(static_cast<http::HttpCode>(404), "Player not found");
        if (answer == PlayerAnswer::Refuse500)
            refuse(http::HttpCode::InternalServerError, "Player not ready");
        if (answer == PlayerAnswer::CutUnserved || answer == PlayerAnswer::ServeThenCut)
            FakeDevice::cutThisAnswer();
        // "| `play()` | POST | "player/play" | {} | none |": the answer carries nothing.
        return QJsonObject();
    }

    std::unique_ptr<FakeDevice> makeDevice()
    {
        FakeDeviceOptions deviceOptions;
        deviceOptions.httpPort = httpPort;
        // Its pushes leave by the push server, at the broadcast address.
        deviceOptions.webSocketPort = 0;
        auto made = std::make_unique<FakeDevice>(deviceOptions);
        made->acceptCredentials(options.login, QString());
        for (const char* name : {"player/play", "player/pause", "player/stop", "player/seek"}) {
            const QString route = QString::fromLatin1(name);
            made->addRoute(http::HttpMethod::POST, route, FakeDevice::RouteFunction([this, route](const QJsonObject& body) {
                               return command(route, body);
                           }));
        }
        // "state request | GET | "player/get_state" | none | {"data": state name}"
        made->addRoute(http::HttpMethod::GET, "player/get_state", FakeDevice::RouteFunction([this](const QJsonObject&) {
                           std::unique_lock<std::mutex> lock(mutex);
                           ++questions;
                           const QJsonObject answer {{"data", state}};
                           const std::chrono::milliseconds delay = stateDelay;
                           const PlayerAnswer how = stateChooser ? stateChooser() : PlayerAnswer::Serve;
                           lock.unlock();
                           std::this_thread::sleep_for(delay);
                           // "An HTTP failure of a command, a seek or the state request": a 500,
                           // or an answer after the client's time-out.
                           if (how == PlayerAnswer::AnswerLate || how == PlayerAnswer::ServeLate)
                               std::this_thread::sleep_for(options.late);
                           if (how == PlayerAnswer::ServeThenFail || how == PlayerAnswer::Refuse500)
                               throw std::runtime_error("state read, then failed");
                           if (how == PlayerAnswer::Refuse401)
                               refuse(http::HttpCode::Unauthorized, "Token is not valid");
                           if (how == PlayerAnswer::Refuse403)
                               refuse(http::HttpCode::Forbidden, "Operation not permitted");
                           if (how == PlayerAnswer::Refuse404)
                               refuse(static_cast<http::HttpCode>(404), "Player not found");
                           if (how == PlayerAnswer::CutUnserved || how == PlayerAnswer::ServeThenCut)
                               FakeDevice::cutThisAnswer();
                           return answer;
                       }));
        return made;
    }
};

ScriptedArchivePlayer::ScriptedArchivePlayer(Options options, QObject* parent)
    : QObject(parent)
    , d(std::make_shared<Private>())
{
    d->options = std::move(options);
    d->owner = this;
    d->position = d->options.begin;
    d->device = d->makeDevice();
}

ScriptedArchivePlayer::~ScriptedArchivePlayer()
{
    std::unique_ptr<FakeDevice> device;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->restUp = false;
        d->pushesUp = false;
        device = std::move(d->device);
    }
    device.reset();
    d->pushServer.reset();
}

void ScriptedArchivePlayer::start()
{
    d->device->start();
    d->httpPort = d->device->httpSettings().port;
    d->pushServer = std::make_unique<http::WebSocketServer>(
        http::ConnectionSettings {QStringLiteral("127.0.0.1"), 0}, nullptr);
    d->pushServer->listen();
    d->webSocketPort = d->pushServer->port();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->restUp = true;
    d->pushesUp = true;
}

orvex::archive::core::Settings ScriptedArchivePlayer::clientSettings() const
{
    orvex::archive::core::Settings settings;
    settings.restEntry.httpAddress = http::ConnectionSettings {QStringLiteral("127.0.0.1"), d->httpPort};
    settings.restEntry.broadcastAddress = http::ConnectionSettings {QStringLiteral("127.0.0.1"), d->webSocketPort};
    settings.restEntry.login = d->options.login;
    return settings;
}

void ScriptedArchivePlayer::setChooser(Chooser chooser)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->chooser = std::move(chooser);
}

void ScriptedArchivePlayer::setStateChooser(std::function<PlayerAnswer()> chooser)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->stateChooser = std::move(chooser);
}

QDateTime ScriptedArchivePlayer::landing(const QDateTime& asked) const
{
    return d->landing(asked);
}

void ScriptedArchivePlayer::setEchoes(bool echoes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->echoes = echoes;
}

void ScriptedArchivePlayer::setSeekPushes(bool pushes)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->seekPushes = pushes;
}

void ScriptedArchivePlayer::setPushDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->pushDelay = delay;
}

void ScriptedArchivePlayer::setStateDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->stateDelay = delay;
}

void ScriptedArchivePlayer::stopByItself()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->state == playing)
        d->stopPlayback();
}

void ScriptedArchivePlayer::goDown()
{
    restDown();
    pushesDown();
}

void ScriptedArchivePlayer::restDown()
{
    if (!isRestUp())
        return;
    // The next server, not yet listening, keeps the sessions of this one; the port is closed
    // meanwhile: a request meets "Connection error".
    std::unique_ptr<FakeDevice> next = d->makeDevice();
    next->adoptTokensOf(*d->device);
    std::unique_ptr<FakeDevice> ending;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->restUp = false;
        ending = std::move(d->device);
        d->device = std::move(next);
    }
    ending.reset();
}

void ScriptedArchivePlayer::restBack()
{
    if (isRestUp())
        return;
    d->device->start();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->restUp = true;
}

void ScriptedArchivePlayer::pushesDown()
{
    std::unique_ptr<http::WebSocketServer> ending;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!d->pushesUp)
            return;
        d->pushesUp = false;
        // What it tells while its push channel is down reaches nobody.
        d->untold();
        ending = std::move(d->pushServer);
    }
    ending.reset();
}

void ScriptedArchivePlayer::pushesBack()
{
    if (arePushesUp())
        return;
    auto server = std::make_unique<http::WebSocketServer>(
        http::ConnectionSettings {QStringLiteral("127.0.0.1"), d->webSocketPort}, nullptr);
    server->listen();
    std::lock_guard<std::mutex> lock(d->mutex);
    d->pushServer = std::move(server);
    d->pushesUp = true;
}

void ScriptedArchivePlayer::comeBack(bool keptPlaying)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        if (!keptPlaying && d->state != stopped) {
            d->position = d->moment();
            d->state = stopped;
            ++d->run;
        }
        d->untold();
    }
    restBack();
    pushesBack();
}

bool ScriptedArchivePlayer::isUp() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->restUp && d->pushesUp;
}

bool ScriptedArchivePlayer::isRestUp() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->restUp;
}

bool ScriptedArchivePlayer::arePushesUp() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->pushesUp;
}

void ScriptedArchivePlayer::stopFromElsewhere()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    // Another client's stop, or the recorder's own panel: "The archive server reports only the
    // moments at which its playback starts, pauses or stops", whoever asked for them.
    d->stopPlayback();
}

void ScriptedArchivePlayer::pauseFromElsewhere()
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->state != playing)
        return;
    d->position = d->moment();
    d->state = paused;
    ++d->run;
    // "... pauses or stops, each with the archive timestamp of that moment."
    d->push("paused", d->position);
}

QDateTime ScriptedArchivePlayer::moment() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->moment();
}

QString ScriptedArchivePlayer::state() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->state;
}

int ScriptedArchivePlayer::arrivals() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->arrivals;
}

int ScriptedArchivePlayer::questions() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->questions;
}

QList<QDateTime> ScriptedArchivePlayer::seeks() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->seeks;
}

bool ScriptedArchivePlayer::momentTold() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->toldAt > d->untoldAt;
}

bool ScriptedArchivePlayer::refusedSinceUntold() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->refused;
}

bool ScriptedArchivePlayer::seekInDoubt() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->seekInDoubt;
}

int ScriptedArchivePlayer::busy() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->busy;
}

int ScriptedArchivePlayer::pushes() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->pushes;
}

int ScriptedArchivePlayer::pushesPending() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->pending;
}

} // namespace zelttest
