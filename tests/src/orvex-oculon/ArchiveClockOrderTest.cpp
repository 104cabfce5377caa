// The archive playback clock against a scripted archive player on loopback, one sequence at a
// time: the orderings of answers, pushes and failures next to those of the generated test. After
// every step the clock runs exactly while the server plays and shows the server's moment within a
// second, allowing one push or one state answer of delay (and the seek that follows it); it may
// show no moment only after the server failed a command or went away. Where the operator chose a
// moment to play from, the server plays from it.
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

#include <deque>
#include <iostream>
#include <mutex>

namespace zelttest {

using orvexcore::DeviceAuthenticationState;
using zelt::rest::ConnectionState;
namespace archivefrontend = orvex::archive::frontend;

namespace {

const QDateTime begin(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

} // namespace

class ArchiveClockOrderTest : public ArchiveClockFixture
{
protected:
    void SetUp() override
    {
        ArchiveClockFixture::SetUp();
        peer->setChooser([this](const QString& route, const QString&) {
            std::lock_guard<std::mutex> lock(scriptMutex);
            PlayerAnswer answer = always;
            if (!script.empty()) {
                answer = script.front();
                script.pop_front();
            }
            served << route.mid(7);
            return answer;
        });
    }

    /// The server takes the next commands as \a answers says, then each as \a then.
    void answerWith(std::deque<PlayerAnswer> answers, PlayerAnswer then = PlayerAnswer::Serve)
    {
        std::lock_guard<std::mutex> lock(scriptMutex);
        script = std::move(answers);
        always = then;
    }

    QString servedSoFar()
    {
        std::lock_guard<std::mutex> lock(scriptMutex);
        return served.join(", ");
    }

    /// The clock agrees within one push or state answer (and its seek), and goes on agreeing for
    /// a while.
    bool follows(bool unknownAllowed)
    {
        const auto agreeing = [&] { return agrees(unknownAllowed); };
        if (!QTest::qWaitFor(agreeing, 3 * readTimeout.count()))
            return false;
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 2500) {
            (void)QTest::qWaitFor([&] { return !agreeing() || held.elapsed() >= 2500; }, 3000);
            if (!agreeing() && !QTest::qWaitFor(agreeing, 3 * readTimeout.count()))
                return false;
        }
        return agreeing();
    }

    std::string seen()
    {
        const QDateTime shown = timeline->currentTimestamp();
        return QStringLiteral("[%1] the server %2 at %3, the clock %4 at %5")
            .arg(servedSoFar())
            .arg(serverPlays() ? "plays" : "stands")
            .arg(peer->moment().toString("hh:mm:ss"))
            .arg(timeline->isRunning() ? "runs" : "stands")
            .arg(shown.isValid() ? shown.toString("hh:mm:ss") : QStringLiteral("no moment"))
            .toStdString();
    }

    /// As the window's bar and track rows start playback.
    void playFrom(const QDateTime& moment)
    {
        player->seek(moment);
        player->play();
    }

    /// The clock follows a server that plays from the moment the operator pressed Play at.
    void expectPlaysFrom(const QDateTime& pressed)
    {
        EXPECT_TRUE(follows(false)) << seen();
        EXPECT_EQ(peer->state(), "PLAYING") << seen();
        EXPECT_LE(std::abs(peer->moment().secsTo(pressed)), 10) << "the press: " << seen();
    }

    /// Stops with every command served and the pushes on time, as the next sequence begins.
    void stopServed()
    {
        peer->setPushDelay(std::chrono::milliseconds(0));
        answerWith({});
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && !timeline->isRunning(); }, 10000));
    }

    /// Plays from \a moment with every command served, and checks the clock follows.
    void playServed(const QDateTime& moment)
    {
        answerWith({});
        const int arrivals = peer->arrivals();
        playFrom(moment);
        waitQuiet(arrivals, 2);
        ASSERT_TRUE(follows(false)) << seen();
        ASSERT_EQ(peer->state(), "PLAYING");
    }

    std::mutex scriptMutex;
    std::deque<PlayerAnswer> script;
    PlayerAnswer always = PlayerAnswer::Serve;
    QStringList served;
};

/// A Play whose play the server did not start, then a Play whose seek the server served but
/// answered 500: the server plays from the second moment.
TEST_F(ArchiveClockOrderTest, APlayAfterASeekServedThenFailed)
{
    struct Case
    {
        const char* name;
        PlayerAnswer firstPlay;
        std::chrono::milliseconds stateDelay;
    };
    const Case cases[] = {
        {"first play refused 403", PlayerAnswer::Refuse403, std::chrono::milliseconds(0)},
        {"first play answered, the server stayed stopped", PlayerAnswer::StayStopped, std::chrono::milliseconds(0)},
        {"first play answered, the server stayed stopped; state answers 300 ms late", PlayerAnswer::StayStopped,
         std::chrono::milliseconds(300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer->setStateDelay(c.stateDelay);
        int arrivals = peer->arrivals();
        answerWith({PlayerAnswer::Serve, c.firstPlay});
        playFrom(begin.addSecs(600));
        waitQuiet(arrivals, 2);
        EXPECT_TRUE(follows(c.firstPlay != PlayerAnswer::StayStopped)) << "after the first Play: " << seen();
        arrivals = peer->arrivals();
        answerWith({PlayerAnswer::ServeThenFail, PlayerAnswer::Serve});
        playFrom(begin.addSecs(2400));
        waitQuiet(arrivals, 2);
        EXPECT_TRUE(follows(true)) << "after the second Play: " << seen();
        EXPECT_LE(std::abs(peer->moment().secsTo(begin.addSecs(2400))), 10) << "the press: " << seen();
        answerWith({});
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && !timeline->isRunning(); }, 10000));
    }
}

/// As above, the server slow to answer the second play (within the client's time-out): its
/// "playing" comes before the answer.
TEST_F(ArchiveClockOrderTest, APlayAnsweredSlowlyAfterASeekServedThenFailed)
{
    archive.connection->httpClient().setReadTimeout(readTimeout * 4);
    int arrivals = peer->arrivals();
    answerWith({PlayerAnswer::Serve, PlayerAnswer::StayStopped});
    playFrom(begin.addSecs(600));
    waitQuiet(arrivals, 2);
    EXPECT_TRUE(follows(false)) << "after the first Play: " << seen();
    arrivals = peer->arrivals();
    answerWith({PlayerAnswer::ServeThenFail, PlayerAnswer::AnswerLate});
    playFrom(begin.addSecs(2400));
    waitQuiet(arrivals, 2);
    EXPECT_TRUE(follows(true)) << "after the second Play: " << seen();
    EXPECT_LE(std::abs(peer->moment().secsTo(begin.addSecs(2400))), 10) << "the press: " << seen();
}

/// Stop and a Play from a track row pressed at once while it plays, the server's pushes coming
/// after its answers: the server plays from the track's moment and the clock with it.
TEST_F(ArchiveClockOrderTest, StopAndPlayAtOnceWithPushesLaterThanAnswers)
{
    for (const int delayMs : {0, 150, 400}) {
        SCOPED_TRACE(delayMs);
        peer->setPushDelay(std::chrono::milliseconds(0));
        playServed(begin.addSecs(600));
        peer->setPushDelay(std::chrono::milliseconds(delayMs));
        const int arrivals = peer->arrivals();
        player->stop();
        playFrom(begin.addSecs(2400));
        waitQuiet(arrivals, 3);
        expectPlaysFrom(begin.addSecs(2400));
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// Stop, and once the server answered it, a Play from a track row, the server's pushes 400 ms on
/// their way.
TEST_F(ArchiveClockOrderTest, PlayAfterAStopTheServerAnsweredWithPushesOnTheirWay)
{
    for (const int delayMs : {0, 400}) {
        SCOPED_TRACE(delayMs);
        playServed(begin.addSecs(600));
        peer->setPushDelay(std::chrono::milliseconds(delayMs));
        const int arrivals = peer->arrivals();
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->arrivals() > arrivals && peer->busy() == 0; }, 5000));
        playFrom(begin.addSecs(2400));
        waitQuiet(arrivals, 3);
        EXPECT_TRUE(follows(false)) << seen();
        EXPECT_LE(std::abs(peer->moment().secsTo(begin.addSecs(2400))), 10) << "the press: " << seen();
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// A slow server (answers within the client's time-out): Stop, and while it waits for its answer,
/// a Play from a track row.
TEST_F(ArchiveClockOrderTest, APlayPressedWhileASlowServersStopIsOut)
{
    archive.connection->httpClient().setReadTimeout(readTimeout * 4);
    playServed(begin.addSecs(600));
    const int arrivals = peer->arrivals();
    answerWith({PlayerAnswer::AnswerLate});
    player->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->arrivals() > arrivals; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline->isRunning(); }, 5000)) << seen();
    playFrom(begin.addSecs(2400));
    waitQuiet(arrivals, 3);
    EXPECT_TRUE(follows(false)) << seen();
    EXPECT_LE(std::abs(peer->moment().secsTo(begin.addSecs(2400))), 10) << "the press: " << seen();
}

/// How long a stop's push comes after its answer, with pushes not held back: the window in which
/// a Play meets the stop's push late.
TEST_F(ArchiveClockOrderTest, AStopsPushAfterItsAnswer)
{
    for (int round = 0; round < 5; ++round) {
        playServed(begin.addSecs(600));
        const int arrivals = peer->arrivals();
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->arrivals() > arrivals && peer->busy() == 0; }, 5000));
        QElapsedTimer since;
        since.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline->isRunning(); }, 5000));
        std::cout << "the stop's push came " << since.elapsed() << " ms after its answer" << std::endl;
    }
}

/// The recording ends while a Play from a track row is on its way: the server ends playing from
/// the track's moment.
TEST_F(ArchiveClockOrderTest, ThePlaybackEndsAsAPlayIsPressed)
{
    for (const int delayMs : {0, 400}) {
        SCOPED_TRACE(delayMs);
        playServed(begin.addSecs(600));
        peer->setPushDelay(std::chrono::milliseconds(delayMs));
        const int arrivals = peer->arrivals();
        peer->stopByItself();
        playFrom(begin.addSecs(2400));
        waitQuiet(arrivals, 2);
        expectPlaysFrom(begin.addSecs(2400));
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// A server that takes no seek: the adapter's own seek goes once, not over and over, and the clock
/// shows no wrong moment.
TEST_F(ArchiveClockOrderTest, AServerThatTakesNoSeek)
{
    for (const PlayerAnswer seekAnswer :
         {PlayerAnswer::Refuse403, PlayerAnswer::ServeLate, PlayerAnswer::AnswerLate, PlayerAnswer::ServeThenFail}) {
        SCOPED_TRACE(static_cast<int>(seekAnswer));
        playServed(begin.addSecs(600));
        peer->setChooser([this, seekAnswer](const QString& route, const QString&) {
            std::lock_guard<std::mutex> lock(scriptMutex);
            served << route.mid(7);
            return route == QLatin1String("player/seek") ? seekAnswer : PlayerAnswer::Serve;
        });
        const int arrivals = peer->arrivals();
        playFrom(begin.addSecs(2400));
        waitQuiet(arrivals, 2);
        EXPECT_TRUE(follows(true)) << seen();
        const int after = peer->arrivals();
        // Any further command would be the adapter's own.
        EXPECT_FALSE(QTest::qWaitFor([&] { return peer->arrivals() > after + 1; }, 4000))
            << peer->arrivals() - arrivals << " commands: " << seen();
        // The moment may stay unknown: a server that took the seek without saying so plays from
        // the moment asked for, one that did not from where it was, and none tells which.
        EXPECT_TRUE(follows(true)) << seen();
        answerWith({});
        peer->setChooser([this](const QString& route, const QString&) {
            std::lock_guard<std::mutex> lock(scriptMutex);
            served << route.mid(7);
            return PlayerAnswer::Serve;
        });
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && !timeline->isRunning(); }, 10000));
        std::lock_guard<std::mutex> lock(scriptMutex);
        served.clear();
    }
}

/// Presses while the connection is down fail inside the client's call: each is lost once, none
/// is sent after the connection is back, and the clock follows the server there.
TEST_F(ArchiveClockOrderTest, PressesWhileTheConnectionIsDown)
{
    for (const bool keptPlaying : {true, false}) {
        SCOPED_TRACE(keptPlaying);
        playServed(begin.addSecs(600));
        peer->goDown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline->isRunning(); }, 2000)) << seen();
        playFrom(begin.addSecs(1200));
        player->stop();
        playFrom(begin.addSecs(1800));
        const int arrivals = peer->arrivals();
        peer->comeBack(keptPlaying);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
        waitQuiet(arrivals, 0);
        EXPECT_TRUE(follows(true)) << seen();
        // At most the adapter's one seek to the clock's moment.
        EXPECT_LE(peer->arrivals() - arrivals, 1) << seen();
        answerWith({});
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && !timeline->isRunning(); }, 10000));
    }
}

} // namespace zelttest
