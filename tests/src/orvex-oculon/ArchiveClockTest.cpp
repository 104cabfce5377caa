// The archive playback clock against a scripted archive player on loopback, through the objects
// the archive window calls: random sequences of what an operator does (Play from a chosen moment,
// Play again from where the clock stands, Stop), with the server taking each command its own way
// (late, failed after serving, refused, staying stopped) and stopping, echoing, going down and
// coming back by itself. The server tells only the moments at which its playback starts, pauses
// or stops. The rule: once the server is quiet, the clock runs exactly while the server plays and
// can be reached, and shows the server's moment within a second; it may show no moment instead
// only after the server failed a command or went away, until the server has told a moment again.
#include "ArchiveClockFixture.h"

#include <ScriptedArchivePlayer.h>

#include <core/archive/client/PlayerApiAdapter.h>
#include <frontend/archive/AuthConnectionQml.h>
#include <frontend/archive/PlayerQml.h>
#include <frontend/archive/TimelineQml.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <mutex>
#include <random>

namespace zelttest {

using orvexcore::DeviceAuthenticationState;
using zelt::rest::ConnectionState;
namespace archivefrontend = orvex::archive::frontend;

namespace {

const char* answerName(PlayerAnswer answer)
{
    switch (answer) {
    case PlayerAnswer::Serve:
        return "served";
    case PlayerAnswer::ServeLate:
        return "served late";
    case PlayerAnswer::AnswerLate:
        return "answered late";
    case PlayerAnswer::ServeThenFail:
        return "served, then 500";
    case PlayerAnswer::Refuse401:
        return "refused 401";
    case PlayerAnswer::Refuse403:
        return "refused 403";
    case PlayerAnswer::StayStopped:
        return "stayed stopped";
    }
    return "?";
}

} // namespace

class ArchiveClockTest : public ArchiveClockFixture
{
protected:
    /// Waits until the clock agrees with the server, which may take one push and one state answer
    /// (and the seek that follows an answer where the moment was lost). Returns whether it agrees
    /// and goes on agreeing.
    bool clockFollows(bool unknownAllowed)
    {
        const auto agreeing = [&] { return agrees(unknownAllowed); };
        if (!QTest::qWaitFor(agreeing, 3 * readTimeout.count()))
            return false;
        // And goes on agreeing. A push the server sent before it fell quiet may still be on its
        // way (a stale stop after the answer that it plays): the clock may follow it for as long
        // as one state answer takes, no longer.
        QElapsedTimer held;
        held.start();
        for (int pushes = 0; held.elapsed() <= 1000 && pushes < 4; ++pushes) {
            (void)QTest::qWaitFor([&] { return !agreeing() || held.elapsed() > 1000; }, 3000);
            if (!agreeing() && !QTest::qWaitFor(agreeing, readTimeout.count()))
                return false;
        }
        return agreeing();
    }
};

TEST_F(ArchiveClockTest, RunsExactlyWhileTheServerPlays)
{
    enum Action { PlayFromMoment, PlayFromClock, Stop, OwnStop, Outage, Burst, ActionCount };
    const char* const actionNames[] = {"Play from a chosen moment", "Play from the clock's moment", "Stop",
                                       "the server stops by itself", "the server goes down and comes back",
                                       "at once:"};
    // How the server takes a command: mostly as asked.
    const std::vector<PlayerAnswer> answers {PlayerAnswer::Serve,      PlayerAnswer::Serve,
                                             PlayerAnswer::Serve,      PlayerAnswer::Serve,
                                             PlayerAnswer::ServeLate,  PlayerAnswer::AnswerLate,
                                             PlayerAnswer::ServeThenFail, PlayerAnswer::Refuse401,
                                             PlayerAnswer::Refuse403,  PlayerAnswer::StayStopped};
    int steps = 0;
    // Nothing has told the clock a moment yet.
    bool mayBeUnknown = true;
    QStringList wrong;
    for (const unsigned seed : {20261228u, 20261229u, 20261230u, 20261231u}) {
        std::mt19937 random(seed);
        std::mutex answerMutex;
        std::mt19937 answerRandom(seed * 7 + 1);
        QStringList served;
        // Whether the server failed a command of this step, and whether it answered a seek.
        bool failed = false;
        bool soughtAnswered = false;
        peer->setChooser([&](const QString& route, const QString&) {
            std::lock_guard<std::mutex> lock(answerMutex);
            const PlayerAnswer answer = answers.at(
                std::uniform_int_distribution<std::size_t>(0, answers.size() - 1)(answerRandom));
            served << route.mid(7) + " " + answerName(answer);
            const bool answered = answer == PlayerAnswer::Serve || answer == PlayerAnswer::StayStopped;
            failed = failed || !answered;
            soughtAnswered = soughtAnswered || (answered && route == QLatin1String("player/seek"));
            return answer;
        });
        peer->setEchoes(seed % 2 == 0);
        QStringList history;
        for (int step = 0; step < 14; ++step) {
            const auto action = static_cast<Action>(std::uniform_int_distribution<int>(0, ActionCount - 1)(random));
            const int arrivals = peer->arrivals();
            const int pushes = peer->pushes();
            bool outage = false;
            int commands = 0;
            QString burst;
            switch (action) {
            case PlayFromMoment:
            case PlayFromClock: {
                // As the window's bar and track rows start playback: the seek, then the play.
                QDateTime from = QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC)
                                     .addSecs(std::uniform_int_distribution<int>(0, 3600)(random));
                if (action == PlayFromClock && timeline->currentTimestamp().isValid())
                    from = timeline->currentTimestamp();
                player->seek(from);
                player->play();
                commands = 2;
                break;
            }
            case Stop:
                player->stop();
                commands = 1;
                break;
            case OwnStop:
                peer->stopByItself();
                break;
            case Outage: {
                outage = true;
                peer->goDown();
                const bool lost = QTest::qWaitFor(
                    [&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000);
                const bool stands = lost && QTest::qWaitFor([&] { return !timeline->isRunning(); }, 2000);
                ++steps;
                if (!stands)
                    wrong << QStringLiteral("seed %1: %2 (while down)").arg(seed).arg(history.join(", "));
                const bool keptPlaying = std::uniform_int_distribution<int>(0, 1)(random) == 1;
                peer->comeBack(keptPlaying);
                EXPECT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
                break;
            }
            case Burst:
                // Plays and Stops pressed one after the other, before any answer or push came: a
                // Stop and a Play at once, a second Play, a Play from a track row while one plays.
                for (int i = 0, count = std::uniform_int_distribution<int>(2, 4)(random); i < count; ++i) {
                    if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
                        player->stop();
                        commands += 1;
                        burst += QStringLiteral(" Stop");
                        continue;
                    }
                    player->seek(QDateTime(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC)
                                     .addSecs(std::uniform_int_distribution<int>(0, 3600)(random)));
                    player->play();
                    commands += 2;
                    burst += QStringLiteral(" Play");
                }
                break;
            case ActionCount:
                break;
            }
            std::unique_lock<std::mutex> lock(answerMutex);
            history << actionNames[action] + burst;
            lock.unlock();
            ++steps;
            // The moment may stay unknown from a failure or an outage until the server tells one:
            // a push, or a seek it answered. What the server did is known once the step's
            // commands have reached it.
            waitQuiet(arrivals, commands);
            lock.lock();
            const bool allowed = failed || outage || (mayBeUnknown && !soughtAnswered && peer->pushes() == pushes);
            lock.unlock();
            const bool follows = clockFollows(allowed);
            mayBeUnknown = allowed && !timeline->currentTimestamp().isValid();
            lock.lock();
            if (!served.isEmpty())
                history.last() += " [" + served.join("; ") + "]";
            served.clear();
            failed = false;
            soughtAnswered = false;
            lock.unlock();
            if (!follows) {
                wrong << QStringLiteral("seed %1: %2 (the server %3, the clock %4)")
                             .arg(seed)
                             .arg(history.join(", "))
                             .arg((serverPlays() ? "plays at " : "stands at ") + peer->moment().toString("hh:mm:ss"))
                             .arg((timeline->isRunning() ? "runs at " : "stands at ")
                                  + (timeline->currentTimestamp().isValid()
                                         ? timeline->currentTimestamp().toString("hh:mm:ss")
                                         : QStringLiteral("no moment")));
            }
        }
        peer->setChooser(nullptr);
        // The next sequence begins with the player stopped.
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && !timeline->isRunning(); }, 10000));
    }
    EXPECT_TRUE(wrong.isEmpty()) << "wrong at " << wrong.size() << " of " << steps << " steps:\n"
                                 << wrong.join("\n").toStdString();
}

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
        {"Plays behind a seek served late", PlayerAnswer::ServeLate, false},
        {"Plays behind a seek answered late", PlayerAnswer::AnswerLate, false},
        {"Plays behind a seek served, then failed", PlayerAnswer::ServeThenFail, false},
        {"Plays and a Stop behind a seek served late", PlayerAnswer::ServeLate, true},
        {"Plays and a Stop behind a seek answered late", PlayerAnswer::AnswerLate, true},
    };
    const QDateTime begin(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex mutex;
        QStringList served;
        peer->setChooser([&](const QString& route, const QString&) {
            std::lock_guard<std::mutex> lock(mutex);
            const PlayerAnswer answer = served.isEmpty() ? c.first : PlayerAnswer::Serve;
            served << route.mid(7) + " " + answerName(answer);
            return answer;
        });
        const int arrivals = peer->arrivals();
        for (int press = 0; press < 4; ++press) {
            player->seek(begin.addSecs(600 * (press + 1)));
            player->play();
        }
        if (c.endWithStop)
            player->stop();
        waitQuiet(arrivals, 2);
        const bool follows = clockFollows(false);
        {
            std::lock_guard<std::mutex> lock(mutex);
            EXPECT_TRUE(follows) << served.join("; ").toStdString() << ": the server " << peer->state().toStdString()
                                 << " at " << peer->moment().toString("hh:mm:ss").toStdString() << ", the clock "
                                 << (timeline->isRunning() ? "runs" : "stands") << " at "
                                 << timeline->currentTimestamp().toString("hh:mm:ss").toStdString();
            EXPECT_EQ(peer->state(), c.endWithStop ? "STOPPED" : "PLAYING") << served.join("; ").toStdString();
            if (!c.endWithStop)
                EXPECT_LE(std::abs(peer->moment().secsTo(begin.addSecs(2400))), 5) << served.join("; ").toStdString();
        }
        peer->setChooser(nullptr);
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && !timeline->isRunning(); }, 10000));
    }
}

/// A slow server that answers every command late, within the client's time-out: a Stop pressed
/// after ten Plays reaches it once the one command out has been answered, not after every seek
/// and play still waiting, and the server ends stopped with the clock standing at its moment.
TEST_F(ArchiveClockTest, AStopAfterPlaysReachesASlowServerAfterTheOneCommandOut)
{
    const std::chrono::milliseconds late = readTimeout * 3 / 2;
    archive.connection->httpClient().setReadTimeout(late * 4);
    std::mutex mutex;
    QElapsedTimer pressed;
    qint64 stopArrived = -1;
    QStringList served;
    peer->setChooser([&](const QString& route, const QString&) {
        std::lock_guard<std::mutex> lock(mutex);
        served << route.mid(7);
        if (route == QLatin1String("player/stop") && stopArrived < 0)
            stopArrived = pressed.elapsed();
        return PlayerAnswer::AnswerLate;
    });
    const int arrivals = peer->arrivals();
    const QDateTime begin(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    QElapsedTimer pressing;
    pressing.start();
    for (int press = 0; press < 10; ++press) {
        player->seek(begin.addSecs(300 * (press + 1)));
        player->play();
        // Ten a second, as fast as an operator clicks track rows.
        (void)QTest::qWaitFor([&] { return pressing.elapsed() >= 100 * (press + 1); }, 1000);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        pressed.start();
    }
    player->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && peer->busy() == 0; }, 60000));
    waitQuiet(arrivals, 2);
    EXPECT_TRUE(clockFollows(false));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_GE(stopArrived, 0);
    EXPECT_LE(stopArrived, 2 * late.count()) << served.join(", ").toStdString();
    // The first press's seek, the one out when the Stop came (at most), and the Stop.
    EXPECT_LE(peer->arrivals() - arrivals, 4) << served.join(", ").toStdString();
}

} // namespace zelttest
