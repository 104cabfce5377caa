// The archive playback clock against a scripted archive player on loopback, through the objects
// the archive window calls: random sequences of what an operator does (Play from a chosen moment,
// Play from where the clock stands, Stop, Stop again and again, presses while a command is out,
// Play then Stop at once, a Play after one that failed), with the server taking each command its
// own way (slowly within the time-out, late, failed after serving, refused 401, 403, 404 or 500,
// its connection closed mid-answer, staying stopped), failing its state questions any number of
// times in a row, telling where its seeks landed or not, and stopping, echoing, going down for
// any time and coming back by itself, the client starting anew meanwhile; its REST service and
// its push channel failing apart (the REST service down with the pushes up, the pushes back before
// the REST service, the REST service back before the pushes), another client stopping or pausing
// it, a Play from the recording's last seconds, pushes lagging up to 500 ms, presses 100 to 300 ms
// apart. The server tells only
// the moments at which its playback starts, pauses or stops (and, where it is so made, where a
// seek landed). After every step the clock must agree with the server as the fixture's rule says,
// the server must have been sought only to moments the operator pressed, and it must not be left
// paused where nothing refused the play that would have followed. And once the failures stop
// (every command and question served), within 10 s the server is in the state of the operator's
// last press, unless it or another client changed it since, and the clock shows its moment.
#include "ArchiveClockFixture.h"

#include <ScriptedArchivePlayer.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace zelttest {

using zelt::rest::ConnectionState;

namespace {

const QDateTime begin(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

const char* answerName(PlayerAnswer answer)
{
    switch (answer) {
    case PlayerAnswer::Serve:
        return "served";
    case PlayerAnswer::ServeLate:
        return "served late";
    case PlayerAnswer::AnswerLate:
        return "answered late";
    case PlayerAnswer::AnswerSlow:
        return "answered slowly";
    case PlayerAnswer::ServeThenFail:
        return "served, then 500";
    case PlayerAnswer::Refuse401:
        return "refused 401";
    case PlayerAnswer::Refuse403:
        return "refused 403";
    case PlayerAnswer::Refuse404:
        return "refused 404";
    case PlayerAnswer::Refuse500:
        return "refused 500";
    case PlayerAnswer::CutUnserved:
        return "refused, cut off";
    case PlayerAnswer::ServeThenCut:
        return "served, cut off";
    case PlayerAnswer::StayStopped:
        return "stayed stopped";
    }
    return "?";
}

} // namespace

/// Slow answers come 2.1 s after the command, within the 2.8 s time-out; late ones after it.
class ArchiveClockTest : public ArchiveClockFixture
{
protected:
    ArchiveClockTest() : ArchiveClockFixture(std::chrono::milliseconds(2800)) {}

    /// The server answers every command as \a chooser says, and the test keeps a line of each.
    void answerWith(std::function<PlayerAnswer(const QString& route)> chooser)
    {
        peer->setChooser([this, chooser](const QString& route, const QString&) {
            const PlayerAnswer answer = chooser(route);
            std::lock_guard<std::mutex> lock(servedMutex);
            served << route.mid(7) + " " + answerName(answer);
            return answer;
        });
    }

    QString takeServed()
    {
        std::lock_guard<std::mutex> lock(servedMutex);
        const QString text = served.join("; ");
        served.clear();
        return text;
    }

    /// Stops with every command served, as the next sequence begins.
    void stopServed()
    {
        answerWith([](const QString&) { return PlayerAnswer::Serve; });
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && !timeline->isRunning(); }, 20000))
            << seen();
        settle();
        takeServed();
    }

    std::mutex servedMutex;
    QStringList served;
};

/// The seeds of the suite's run; ZELT_ARCHIVE_CLOCK_SEEDS=<n> runs n seeds from the first on
/// (ZELT_ARCHIVE_CLOCK_STEPS sets the steps of each, 8 by default).
std::vector<unsigned> clockSeeds()
{
    const int count = qEnvironmentVariableIntValue("ZELT_ARCHIVE_CLOCK_SEEDS");
    if (count <= 0)
        return {20261229u, 20261230u, 20261231u, 20270101u, 20270102u, 20270103u};
    std::vector<unsigned> seeds;
    for (int i = 0; i < count; ++i)
        seeds.push_back(20261229u + unsigned(i));
    return seeds;
}

/// One random sequence a seed; on odd seeds the recording's frames fall 40 ms after the second.
/// The adapter's pace of asking again is shortened to 200 ms at first, 800 ms at the slowest, so
/// that a run of failed questions costs seconds, not tens of them.
class ArchiveClockSequenceTest : public ArchiveClockTest, public ::testing::WithParamInterface<unsigned>
{
protected:
    ArchiveClockSequenceTest()
    {
        frameOffset = std::chrono::milliseconds(GetParam() % 2 == 1 ? 40 : 0);
        retryPace = std::make_pair(std::chrono::milliseconds(200), std::chrono::milliseconds(800));
    }
};

TEST_P(ArchiveClockSequenceTest, ShowsTheServersMomentAndSendsItTheLastPress)
{
    enum Action {
        PlayFromMoment,
        PlayFromClock,
        Stop,
        Stops,
        PressWhileOut,
        OwnStop,
        Outage,
        Burst,
        AfterAFailedPlay,
        PlayThenStop,
        RestDown,
        PushesBackFirst,
        RestBackFirst,
        StoppedElsewhere,
        PausedElsewhere,
        PlayToTheEnd,
        PressesApart,
        ActionCount
    };
    const char* const actionNames[] = {"Play from a chosen moment",
                                       "Play from the clock's moment",
                                       "Stop",
                                       "Stop pressed again and again",
                                       "Play, and while its command is out",
                                       "the server stops by itself",
                                       "the server goes down",
                                       "at once:",
                                       "a Play whose play",
                                       "Play, then Stop within 250 ms",
                                       "the REST service down, the pushes up",
                                       "both down, the pushes back first",
                                       "both down, the REST service back first",
                                       "another client stops the server",
                                       "another client pauses the server",
                                       "Play from the recording's last seconds",
                                       "presses 100 to 300 ms apart:"};
    // How the server takes a command: mostly served, often slowly.
    const std::vector<PlayerAnswer> answers {
        PlayerAnswer::Serve,       PlayerAnswer::Serve,        PlayerAnswer::Serve,      PlayerAnswer::Serve,
        PlayerAnswer::Serve,       PlayerAnswer::Serve,        PlayerAnswer::AnswerSlow, PlayerAnswer::AnswerSlow,
        PlayerAnswer::AnswerSlow,  PlayerAnswer::ServeLate,    PlayerAnswer::AnswerLate, PlayerAnswer::ServeThenFail,
        PlayerAnswer::Refuse401,   PlayerAnswer::Refuse403,    PlayerAnswer::Refuse404,  PlayerAnswer::Refuse500,
        PlayerAnswer::CutUnserved, PlayerAnswer::ServeThenCut, PlayerAnswer::StayStopped};
    // What makes a command's outcome unknown, or refuses it.
    const std::vector<PlayerAnswer> failures {
        PlayerAnswer::Refuse404,    PlayerAnswer::Refuse500,     PlayerAnswer::CutUnserved,
        PlayerAnswer::ServeThenCut, PlayerAnswer::ServeThenFail, PlayerAnswer::AnswerLate,
        PlayerAnswer::ServeLate,    PlayerAnswer::Refuse401,     PlayerAnswer::Refuse403};
    // How a state question fails.
    const std::vector<PlayerAnswer> questionFailures {PlayerAnswer::Refuse500, PlayerAnswer::Refuse404,
                                                      PlayerAnswer::CutUnserved, PlayerAnswer::ServeThenFail};
    const int stepCount = qEnvironmentVariableIsSet("ZELT_ARCHIVE_CLOCK_STEPS")
        ? qEnvironmentVariableIntValue("ZELT_ARCHIVE_CLOCK_STEPS")
        : 8;
    int steps = 0;
    QStringList wrong;
    {
        const unsigned seed = GetParam();
        std::mt19937 random(seed);
        const auto draw = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        std::mutex answerMutex;
        std::mt19937 answerRandom(seed * 7 + 1);
        // Once the failures stop: every command and question served.
        bool failuresStopped = false;
        // Commands taken as the script says before any drawn answer (a failed play, the client's
        // own commands refused after an outage); the next state questions that fail, and how.
        std::deque<std::pair<QString, PlayerAnswer>> forced;
        std::deque<PlayerAnswer> failingQuestions;
        answerWith([&](const QString& route) {
            std::lock_guard<std::mutex> lock(answerMutex);
            if (failuresStopped)
                return PlayerAnswer::Serve;
            if (!forced.empty() && (forced.front().first.isEmpty() || forced.front().first == route)) {
                const PlayerAnswer answer = forced.front().second;
                forced.pop_front();
                return answer;
            }
            return answers.at(std::uniform_int_distribution<std::size_t>(0, answers.size() - 1)(answerRandom));
        });
        peer->setStateChooser([&] {
            std::lock_guard<std::mutex> lock(answerMutex);
            if (failingQuestions.empty() || failuresStopped)
                return PlayerAnswer::Serve;
            const PlayerAnswer answer = failingQuestions.front();
            failingQuestions.pop_front();
            return answer;
        });
        const auto force = [&](const QString& route, PlayerAnswer answer) {
            std::lock_guard<std::mutex> lock(answerMutex);
            forced.emplace_back(route, answer);
        };
        const auto failQuestions = [&](int count) {
            std::lock_guard<std::mutex> lock(answerMutex);
            for (int i = 0; i < count; ++i)
                failingQuestions.push_back(questionFailures.at(draw(0, int(questionFailures.size()) - 1)));
        };
        const auto unforce = [&] {
            std::lock_guard<std::mutex> lock(answerMutex);
            forced.clear();
            failingQuestions.clear();
        };
        peer->setEchoes(seed % 2 == 0);
        peer->setSeekPushes(seed % 3 != 0);
        // Pushes and state answers on their way for a while, so that answers come before pushes.
        peer->setPushDelay(std::chrono::milliseconds(draw(0, 2) * 400));
        peer->setStateDelay(std::chrono::milliseconds(draw(0, 1) * 300));
        const auto anyMoment = [&] { return begin.addSecs(draw(0, 3600)); };
        // The operator's last press over the whole sequence, and whether the server itself or
        // another client changed its state since.
        std::optional<QDateTime> pressedPlay;
        bool pressedStop = false;
        bool changedSince = false;
        QStringList history;
        for (int step = 0; step < stepCount; ++step) {
            const auto action = static_cast<Action>(draw(0, ActionCount - 1));
            QString what = actionNames[action];
            // The operator's last press of the step: a Stop, or a Play from a moment.
            std::optional<QDateTime> lastPlay;
            bool lastStop = false;
            const auto playAt = [&](const QDateTime& moment) {
                playFrom(moment);
                lastPlay = moment;
                lastStop = false;
                pressedPlay = moment;
                pressedStop = false;
                changedSince = false;
            };
            const auto stopNow = [&] {
                player->stop();
                lastPlay.reset();
                lastStop = true;
                pressedPlay.reset();
                pressedStop = true;
                changedSince = false;
            };
            // A Stop one time in three, else a Play from any moment.
            const auto stopOrPlay = [&] {
                if (draw(0, 2) == 0) {
                    stopNow();
                    what += " Stop";
                } else {
                    playAt(anyMoment());
                    what += " Play";
                }
            };
            // Pushes lagging up to 500 ms at times, as the project's own fakes do.
            if (draw(0, 3) == 0)
                peer->setPushDelay(std::chrono::milliseconds(draw(0, 500)));
            switch (action) {
            case PlayFromMoment:
                playAt(anyMoment());
                break;
            case PlayFromClock:
                playAt(timeline->currentTimestamp().isValid() ? timeline->currentTimestamp() : anyMoment());
                break;
            case Stop:
                stopNow();
                break;
            case Stops:
                for (int i = 0, count = draw(2, 6); i < count; ++i) {
                    stopNow();
                    (void)QTest::qWaitFor([&] { return peer->busy() > 0; }, 300);
                }
                break;
            case PressWhileOut: {
                playAt(anyMoment());
                (void)QTest::qWaitFor([&] { return peer->busy() > 0; }, 3000);
                if (draw(0, 1) == 0) {
                    stopNow();
                    what += " Stop";
                } else {
                    playAt(anyMoment());
                    what += " Play";
                }
                break;
            }
            case OwnStop:
                changedSince = changedSince || peer->state() == "PLAYING";
                peer->stopByItself();
                break;
            case StoppedElsewhere:
                changedSince = changedSince || peer->state() != "STOPPED";
                peer->stopFromElsewhere();
                break;
            case PausedElsewhere:
                changedSince = changedSince || peer->state() == "PLAYING";
                peer->pauseFromElsewhere();
                break;
            case PlayToTheEnd:
                // It stops by itself at the end a few seconds on.
                playAt(recordingWithGaps().last().second.addSecs(-draw(2, 8)));
                break;
            case PressesApart:
                for (int i = 0, count = draw(2, 4); i < count; ++i) {
                    if (i > 0)
                        (void)QTest::qWaitFor([] { return false; }, draw(100, 300));
                    stopOrPlay();
                }
                break;
            case RestDown: {
                const int downMs = draw(0, 3) * 1000;
                const int press = draw(0, 2);
                what += QStringLiteral(" for %1 s%2").arg(downMs / 1000).arg(press == 0 ? ", Play pressed" : press == 1 ? ", Stop pressed" : "");
                peer->restDown();
                if (press == 0)
                    playAt(anyMoment());
                else if (press == 1)
                    stopNow();
                (void)QTest::qWaitFor([] { return false; }, downMs);
                peer->restBack();
                break;
            }
            case PushesBackFirst:
            case RestBackFirst: {
                const int laterMs = draw(0, 4) * 1000;
                const bool press = draw(0, 1) == 0;
                what += QStringLiteral(", the other %1 s later%2").arg(laterMs / 1000).arg(press ? ", Play pressed while down" : "");
                peer->goDown();
                (void)QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000);
                if (press)
                    playAt(anyMoment());
                if (action == PushesBackFirst)
                    peer->pushesBack();
                else
                    peer->restBack();
                (void)QTest::qWaitFor([] { return false; }, laterMs);
                peer->restBack();
                peer->pushesBack();
                break;
            }
            case Outage: {
                const bool restart = draw(0, 2) == 0;
                const int downMs = draw(0, 3) * 1000;
                const int questionsFailing = draw(0, 2) == 0 ? 0 : draw(1, 10);
                const int ownRefused = draw(0, 2);
                what += QStringLiteral(" for %1 s%2, %3 state questions failing, %4 commands refused")
                            .arg(downMs / 1000)
                            .arg(restart ? ", the client starting anew" : "")
                            .arg(questionsFailing)
                            .arg(ownRefused);
                peer->goDown();
                const bool lost
                    = QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000);
                ++steps;
                if (!lost || !QTest::qWaitFor([&] { return agrees(); }, 3000))
                    wrong << QStringLiteral("seed %1: %2, %3 (while down): %4")
                                 .arg(seed)
                                 .arg(history.join(", "))
                                 .arg(what)
                                 .arg(QString::fromStdString(seen()));
                if (restart)
                    restartClient();
                (void)QTest::qWaitFor([] { return false; }, downMs);
                failQuestions(questionsFailing);
                // The first commands after the return (the client's own pause and play, or the
                // presses kept while it was down) refused.
                for (int i = 0; i < ownRefused; ++i)
                    force(QString(), failures.at(draw(0, int(failures.size()) - 1)));
                const bool keptPlaying = draw(0, 1) == 1;
                what += keptPlaying ? ", playing on" : ", restarted";
                changedSince = changedSince || (!keptPlaying && peer->state() != "STOPPED");
                peer->comeBack(keptPlaying);
                EXPECT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
                break;
            }
            case Burst:
                // Plays and Stops pressed one after the other, before any answer or push came.
                for (int i = 0, count = draw(2, 4); i < count; ++i) {
                    stopOrPlay();
                }
                break;
            case AfterAFailedPlay: {
                const PlayerAnswer failure = failures.at(draw(0, int(failures.size()) - 1));
                what += QStringLiteral(" is %1, then").arg(answerName(failure));
                force("player/play", failure);
                const QDateTime first = anyMoment();
                playAt(first);
                const int arrivals = peer->arrivals();
                (void)QTest::qWaitFor([&] { return peer->arrivals() > arrivals + 1 && peer->busy() == 0; }, 10000);
                if (draw(0, 2) == 0) {
                    stopNow();
                    what += " Stop and";
                    (void)QTest::qWaitFor([&] { return peer->busy() == 0; }, 10000);
                }
                const bool sameRow = draw(0, 1) == 0;
                what += sameRow ? " Play on the same row" : " Play on another";
                playAt(sameRow ? first : anyMoment());
                break;
            }
            case PlayThenStop:
                playAt(anyMoment());
                (void)QTest::qWaitFor([] { return false; }, draw(0, 250));
                stopNow();
                break;
            case ActionCount:
                break;
            }
            ++steps;
            const bool agreed = follows();
            const QStringList unpressed = soughtUnpressed();
            const QString answered = takeServed();
            history << what + (answered.isEmpty() ? QString() : " [" + answered + "]");
            unforce();
            // Where the server took every command of the step as asked, it ends as the last press
            // asked: stopped, or playing from the moment pressed.
            QString missed;
            const bool servedAsAsked = !answered.contains(QRegularExpression("late|500|refused|stayed|cut"));
            if (servedAsAsked && lastStop && peer->state() != "STOPPED")
                missed = ", the last press Stop not followed";
            // (A Play from the last minute of the recording may have ended there.)
            const QDateTime end = recordingWithGaps().last().second;
            if (servedAsAsked && lastPlay && peer->landing(pressedMoment(*lastPlay)) < end.addSecs(-60)
                && (!serverPlays() || peer->seeks().isEmpty() || peer->seeks().last() != pressedMoment(*lastPlay)))
                missed = ", the last press Play from " + lastPlay->toString("hh:mm:ss") + " not followed";
            // The operator presses no Pause: the server stands paused only where the command that
            // followed the client's pause was refused. (The client's play may still be on its way.)
            if (peer->state() == "PAUSED" && !changedSince) {
                settle();
                (void)QTest::qWaitFor([&] { return peer->state() != "PAUSED" || peer->refusedSinceUntold(); },
                                      2 * readTimeout.count() + 2000);
            }
            // (Unless another client paused it since the last press.)
            if (peer->state() == "PAUSED" && !peer->refusedSinceUntold() && !changedSince)
                missed += ", left paused";
            // Liveness: once the failures stop, within 10 s the server is in the state of the
            // operator's last press, unless it or another client changed it since, and the clock
            // shows its moment.
            {
                {
                    std::lock_guard<std::mutex> lock(answerMutex);
                    failuresStopped = true;
                }
                const QDateTime end = recordingWithGaps().last().second;
                const auto atTheEnd = [&] { return peer->state() == "STOPPED" && peer->moment() >= end; };
                const auto reached = [&] {
                    if (changedSince || (!pressedPlay && !pressedStop))
                        return true;
                    if (pressedStop)
                        return peer->state() == "STOPPED";
                    return atTheEnd()
                        || (serverPlays() && !peer->seeks().isEmpty()
                            && peer->seeks().last() == pressedMoment(*pressedPlay));
                };
                // A playing server shows its moment: the adapter makes it tell where it plays.
                const auto shows = [&] { return agrees() && (timeline->currentTimestamp().isValid() || !serverPlays()); };
                const bool live = QTest::qWaitFor([&] { return reached() && shows(); }, 10000);
                // A Play from the recording's last seconds may end there meanwhile: the server's own.
                if (!live)
                    missed += reached() ? ", the clock not following once the failures stopped"
                                        : ", the last press not reached within 10 s of the failures stopping";
                else if (!follows() || (!timeline->currentTimestamp().isValid() && serverPlays()))
                    missed += ", the clock not following once the failures stopped";
                if (atTheEnd())
                    changedSince = true;
                std::lock_guard<std::mutex> lock(answerMutex);
                failuresStopped = false;
            }
            if (!agreed || !unpressed.isEmpty() || !missed.isEmpty()) {
                wrong << QStringLiteral("seed %1: %2: %3%4%5")
                             .arg(seed)
                             .arg(history.join(", "))
                             .arg(QString::fromStdString(seen()))
                             .arg(unpressed.isEmpty() ? QString() : ", sought to unpressed " + unpressed.join(" "))
                             .arg(missed);
            }
        }
        peer->setStateChooser(nullptr);
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
    std::cout << "[figure] seed " << GetParam() << ": wrong at " << wrong.size() << " of " << steps << " steps"
              << std::endl;
    EXPECT_TRUE(wrong.isEmpty()) << "wrong at " << wrong.size() << " of " << steps << " steps:\n"
                                 << wrong.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ArchiveClockSequenceTest, ::testing::ValuesIn(clockSeeds()));

/// Presses while the first command is still out: the server gets the last press once the command
/// out has completed, however it completes, and the clock follows what the server then does.
TEST_F(ArchiveClockTest, ThePressesMadeWhileACommandIsOutEndInTheLastOne)
{
    struct Case
    {
        const char* name;
        PlayerAnswer first;
        bool endWithStop;
    };
    const Case cases[] = {
        {"Plays behind a seek answered slowly", PlayerAnswer::AnswerSlow, false},
        {"Plays behind a seek served late", PlayerAnswer::ServeLate, false},
        {"Plays behind a seek answered late", PlayerAnswer::AnswerLate, false},
        {"Plays behind a seek served, then failed", PlayerAnswer::ServeThenFail, false},
        {"Plays and a Stop behind a seek answered slowly", PlayerAnswer::AnswerSlow, true},
        {"Plays and a Stop behind a seek served late", PlayerAnswer::ServeLate, true},
        {"Plays and a Stop behind a seek answered late", PlayerAnswer::AnswerLate, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool first = true;
        answerWith([&](const QString&) { return std::exchange(first, false) ? c.first : PlayerAnswer::Serve; });
        const int arrivals = peer->arrivals();
        for (int press = 0; press < 4; ++press)
            playFrom(begin.addSecs(600 * (press + 1)));
        if (c.endWithStop)
            player->stop();
        EXPECT_TRUE(follows()) << seen(takeServed());
        EXPECT_EQ(peer->state(), c.endWithStop ? "STOPPED" : "PLAYING");
        if (!c.endWithStop) {
            EXPECT_LE(std::abs(peer->moment().secsTo(begin.addSecs(2400))), 5) << seen();
        }
        // The first seek, and the last press's.
        EXPECT_LE(peer->arrivals() - arrivals, c.endWithStop ? 2 : 3) << seen(takeServed());
        EXPECT_TRUE(soughtUnpressed().isEmpty());
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// A slow server that answers every command late, within the client's time-out: a Stop pressed
/// after ten Plays reaches it once the one command out has been answered, not after every seek
/// and play still waiting, and the server ends stopped with the clock standing at its moment.
TEST_F(ArchiveClockTest, AStopAfterPlaysReachesASlowServerAfterTheOneCommandOut)
{
    answerWith([](const QString&) { return PlayerAnswer::Serve; });
    playFrom(begin);
    ASSERT_TRUE(follows()) << seen(takeServed());
    ASSERT_EQ(peer->state(), "PLAYING");
    std::mutex mutex;
    QElapsedTimer pressed;
    qint64 stopArrived = -1;
    answerWith([&](const QString& route) {
        std::lock_guard<std::mutex> lock(mutex);
        if (route == QLatin1String("player/stop") && stopArrived < 0)
            stopArrived = pressed.elapsed();
        return PlayerAnswer::AnswerSlow;
    });
    const int arrivals = peer->arrivals();
    QElapsedTimer pressing;
    pressing.start();
    for (int press = 0; press < 10; ++press) {
        playFrom(begin.addSecs(300 * (press + 1)));
        // Ten a second, as fast as an operator clicks track rows.
        (void)QTest::qWaitFor([&] { return pressing.elapsed() >= 100 * (press + 1); }, 1000);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        pressed.start();
    }
    player->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && peer->busy() == 0; }, 60000));
    EXPECT_TRUE(follows()) << seen(takeServed());
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_GE(stopArrived, 0);
    EXPECT_LE(stopArrived, readTimeout.count()) << takeServed().toStdString();
    // The pause before the first press's seek (the one out when the Stop came), and the Stop.
    EXPECT_LE(peer->arrivals() - arrivals, 2) << takeServed().toStdString();
}

} // namespace zelttest
