// The archive playback clock against a scripted archive player on loopback, one sequence at a
// time: the orderings of answers, pushes and failures next to those of the generated test, and a
// slow server that answers within the client's time-out. After every step the clock agrees with
// the server as the fixture's rule says, the server was sought only to moments the operator
// pressed, and where the operator chose a moment to play from, the server plays from it.
#include "ArchiveClockFixture.h"

#include <ScriptedArchivePlayer.h>

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <utility>

namespace zelttest {

using zelt::rest::ConnectionState;

namespace {

const QDateTime begin(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);

} // namespace

class ArchiveClockOrderTest : public ArchiveClockFixture
{
protected:
    explicit ArchiveClockOrderTest(std::chrono::milliseconds readTimeout = std::chrono::milliseconds(600))
        : ArchiveClockFixture(readTimeout)
    {
    }

    void SetUp() override
    {
        ArchiveClockFixture::SetUp();
        followScript();
    }

    /// The server takes the commands as answerWith() says.
    void followScript()
    {
        peer->setChooser([this](const QString& route, const QString&) {
            std::lock_guard<std::mutex> lock(scriptMutex);
            PlayerAnswer answer = always;
            if (!script.empty()) {
                answer = script.front();
                script.pop_front();
            }
            served << route.mid(7);
            if (route == QLatin1String("player/stop") && stopArrived < 0 && sinceStop.isValid())
                stopArrived = sinceStop.elapsed();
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

    std::string seenNow()
    {
        std::lock_guard<std::mutex> lock(scriptMutex);
        return seen(served.join(", "));
    }

    /// The clock follows a server that plays from the moment the operator pressed Play at.
    void expectPlaysFrom(const QDateTime& pressedAt)
    {
        EXPECT_TRUE(follows()) << seenNow();
        EXPECT_EQ(peer->state(), "PLAYING") << seenNow();
        EXPECT_LE(std::abs(peer->moment().secsTo(peer->landing(pressedAt))), 10) << "the press: " << seenNow();
        EXPECT_TRUE(soughtUnpressed().isEmpty()) << soughtUnpressed().join(" ").toStdString();
    }

    /// Stops with every command served and the pushes on time, as the next sequence begins.
    void stopServed()
    {
        peer->setPushDelay(std::chrono::milliseconds(0));
        answerWith({});
        player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED" && !timeline->isRunning(); }, 20000))
            << seenNow();
        settle();
    }

    /// Plays from \a moment with every command served, and checks the clock follows.
    void playServed(const QDateTime& moment)
    {
        answerWith({});
        playFrom(moment);
        ASSERT_TRUE(follows()) << seenNow();
        ASSERT_EQ(peer->state(), "PLAYING");
    }

    std::mutex scriptMutex;
    std::deque<PlayerAnswer> script;
    PlayerAnswer always = PlayerAnswer::Serve;
    QStringList served;
    /// When the operator pressed Stop, and how long after it the first stop arrived.
    QElapsedTimer sinceStop;
    qint64 stopArrived = -1;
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
        answerWith({PlayerAnswer::Serve, c.firstPlay});
        playFrom(begin.addSecs(600));
        EXPECT_TRUE(follows()) << "after the first Play: " << seenNow();
        answerWith({PlayerAnswer::ServeThenFail, PlayerAnswer::Serve});
        playFrom(begin.addSecs(2400));
        expectPlaysFrom(begin.addSecs(2400));
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// Stop and a Play from a track row pressed at once while it plays, the server's pushes coming
/// after its answers: the server plays from the track's moment and the clock with it.
TEST_F(ArchiveClockOrderTest, StopAndPlayAtOnceWithPushesLaterThanAnswers)
{
    for (const int delayMs : {0, 150, 400}) {
        SCOPED_TRACE(delayMs);
        playServed(begin.addSecs(600));
        peer->setPushDelay(std::chrono::milliseconds(delayMs));
        player->stop();
        playFrom(begin.addSecs(2400));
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
        expectPlaysFrom(begin.addSecs(2400));
        ASSERT_NO_FATAL_FAILURE(stopServed());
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
        peer->stopByItself();
        playFrom(begin.addSecs(2400));
        expectPlaysFrom(begin.addSecs(2400));
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// A server that takes no seek, while it plays: the clock shows no wrong moment, and the adapter
/// sends nothing of its own beyond the one pause and play that make the server tell its moment,
/// and two more tries of a seek whose outcome is unknown.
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
        EXPECT_TRUE(follows()) << seenNow();
        // The pause before the seek, the seek and the play; a seek whose outcome nothing tells is
        // sent twice more, and the play, timed out behind a late seek, once more after the
        // server's word. A refused seek leaves the press unreached: it is tried again at the
        // backing-off pace, never faster.
        if (seekAnswer == PlayerAnswer::Refuse403)
            EXPECT_GE(peer->arrivals() - arrivals, 3) << seenNow();
        else
            EXPECT_LE(peer->arrivals() - arrivals, 6) << seenNow();
        EXPECT_TRUE(soughtUnpressed().isEmpty());
        followScript();
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// Presses while the connection is down fail inside the client's call: the last of them stays
/// the goal and is carried out once the connection is back, whether the server played on or
/// restarted, with the commands it takes and no more; the clock follows the server.
TEST_F(ArchiveClockOrderTest, PressesWhileTheConnectionIsDown)
{
    for (const bool keptPlaying : {true, false}) {
        SCOPED_TRACE(keptPlaying);
        playServed(begin.addSecs(600));
        peer->goDown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return agrees(); }, 2000)) << seenNow();
        playFrom(begin.addSecs(1200));
        player->stop();
        playFrom(begin.addSecs(1800));
        const int arrivals = peer->arrivals();
        const int seeks = peer->seeks().size();
        peer->comeBack(keptPlaying);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
        expectPlaysFrom(peer->landing(begin.addSecs(1800)));
        // A pause while the state is not yet known, the seek and the play.
        EXPECT_LE(peer->arrivals() - arrivals, 3) << seenNow();
        EXPECT_EQ(peer->seeks().mid(seeks), QList<QDateTime> {begin.addSecs(1800)}) << seenNow();
        EXPECT_TRUE(timeline->currentTimestamp().isValid()) << seenNow();
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// A second Play while it plays, the connection lost for 3 s while the adapter's pause is out:
/// the seek and the play that could not leave are sent once the connection is back, and the
/// server plays from the second Play's moment instead of standing where the pause left it.
TEST_F(ArchiveClockOrderTest, ASecondPlayWithTheConnectionLostWhileItsPauseIsOut)
{
    playServed(begin.addSecs(600));
    answerWith({PlayerAnswer::AnswerSlow});
    const int arrivals = peer->arrivals();
    playFrom(begin.addSecs(2400));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->arrivals() > arrivals; }, 5000));
    peer->goDown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000));
    EXPECT_EQ(peer->state(), "PAUSED") << "the adapter's own pause was served";
    QTest::qWait(3000);
    peer->comeBack(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
    expectPlaysFrom(peer->landing(begin.addSecs(2400)));
    EXPECT_TRUE(timeline->currentTimestamp().isValid()) << seenNow();
    std::cout << "[figure] a second Play, the connection lost 3 s while its pause was out: " << seen() << std::endl;
}

/// A Play from a moment where the recording lets the server land elsewhere: inside a gap (the next
/// recorded moment), before the recording's first moment, past its end (clamped to the end, where
/// playback stops at once). The clock shows the moment the server pushed, runs while it plays and
/// stands at the stop's moment after a Stop or the end.
TEST_F(ArchiveClockOrderTest, APlayLandsWhereTheRecordingLetsIt)
{
    struct Case
    {
        const char* name;
        QDateTime pressed;
        bool atTheEnd;
    };
    const Case cases[] = {
        {"into a gap", QDateTime(QDate(2024, 3, 1), QTime(8, 14, 30), Qt::UTC), false},
        {"before the recording's first moment", QDateTime(QDate(2024, 3, 1), QTime(8, 0, 20), Qt::UTC), false},
        {"past the end", QDateTime(QDate(2024, 3, 1), QTime(8, 59, 10), Qt::UTC), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime landing = peer->landing(c.pressed);
        ASSERT_NE(landing, c.pressed);
        answerWith({});
        playFrom(c.pressed);
        EXPECT_TRUE(follows()) << seenNow();
        if (c.atTheEnd) {
            EXPECT_EQ(peer->state(), "STOPPED");
            EXPECT_EQ(timeline->currentTimestamp(), landing) << seenNow();
            EXPECT_FALSE(timeline->isRunning());
        } else {
            EXPECT_EQ(peer->state(), "PLAYING");
            EXPECT_TRUE(timeline->isRunning()) << seenNow();
            EXPECT_LE(std::abs(timeline->currentTimestamp().msecsTo(peer->moment())), 1000) << seenNow();
            player->stop();
            EXPECT_TRUE(follows()) << seenNow();
            EXPECT_EQ(timeline->currentTimestamp(), peer->moment()) << seenNow();
        }
        std::cout << "[figure] " << c.name << ": pressed " << c.pressed.toString("hh:mm:ss").toStdString()
                  << ", the server landed at " << landing.toString("hh:mm:ss.zzz").toStdString()
                  << ", the clock at the end " << seen() << std::endl;
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// Play a row, Stop within the same second, Play the same row: the play's push carries the stop's
/// moment. With the state answered 1.5 s late, or every state question lost (a 500, or no answer
/// within the time-out), the clock runs with the server from the play for the whole replay, and
/// stands at the end's moment when the recording ends.
TEST_F(ArchiveClockOrderTest, PlayStopPlayOfOneRowWithinASecond)
{
    struct Case
    {
        const char* name;
        std::chrono::milliseconds stateDelay;
        PlayerAnswer question;
    };
    const Case cases[] = {
        {"the state answered 1.5 s late", std::chrono::milliseconds(1500), PlayerAnswer::Serve},
        {"the state question answered 500", std::chrono::milliseconds(0), PlayerAnswer::ServeThenFail},
        {"the state question not answered within the time-out", std::chrono::milliseconds(0),
         PlayerAnswer::AnswerLate},
    };
    const QDateTime row = begin.addSecs(600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer->setStateDelay(c.stateDelay);
        // Every state question of the replay is taken so.
        std::atomic<bool> replay {false};
        peer->setStateChooser([&] { return replay ? c.question : PlayerAnswer::Serve; });
        // The stop must land in the play's second; a machine too slow for that tries again.
        bool sameSecond = false;
        for (int attempt = 0; attempt < 3 && !sameSecond; ++attempt) {
            answerWith({});
            playFrom(row);
            ASSERT_TRUE(QTest::qWaitFor([&] { return serverPlays() && peer->busy() == 0; }, 5000));
            player->stop();
            ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED"; }, 5000));
            sameSecond = peer->moment() == peer->landing(row);
            settle();
        }
        ASSERT_TRUE(sameSecond) << seenNow();
        replay = true;
        playFrom(row);
        EXPECT_TRUE(follows()) << seenNow();
        EXPECT_EQ(peer->state(), "PLAYING");
        qint64 worst = 0;
        for (int i = 0; i < 8; ++i) {
            QTest::qWait(500);
            const QDateTime shown = timeline->currentTimestamp();
            worst = shown.isValid() ? std::max(worst, std::abs(shown.msecsTo(peer->moment()))) : 999999;
            EXPECT_TRUE(agrees()) << i * 500 << " ms on: " << seenNow();
        }
        peer->stopByItself();
        EXPECT_TRUE(follows()) << seenNow();
        EXPECT_EQ(timeline->currentTimestamp(), peer->moment()) << seenNow();
        replay = false;
        std::cout << "[figure] " << c.name << ": the clock at most " << worst
                  << " ms off the server while it played; at the end " << seen() << std::endl;
        peer->setStateDelay(std::chrono::milliseconds(0));
        peer->setStateChooser(nullptr);
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// The state question after a reconnect lost (a 500, or no answer within the time-out), the server
/// playing on: it is asked again, and the clock shows the moment the server then tells.
TEST_F(ArchiveClockOrderTest, AStateQuestionLostAfterAReconnectIsAskedAgain)
{
    for (const PlayerAnswer question : {PlayerAnswer::ServeThenFail, PlayerAnswer::AnswerLate}) {
        SCOPED_TRACE(question == PlayerAnswer::ServeThenFail ? "500" : "no answer");
        playServed(begin.addSecs(600));
        peer->goDown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000));
        std::atomic<bool> firstQuestion {true};
        peer->setStateChooser([&] { return firstQuestion.exchange(false) ? question : PlayerAnswer::Serve; });
        const int questions = peer->questions();
        peer->comeBack(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
        EXPECT_TRUE(follows()) << seenNow();
        EXPECT_GE(peer->questions() - questions, 2) << seenNow();
        EXPECT_TRUE(serverPlays());
        EXPECT_TRUE(timeline->currentTimestamp().isValid()) << seenNow();
        std::cout << "[figure] state question lost after a reconnect ("
                  << (question == PlayerAnswer::ServeThenFail ? "500" : "no answer") << "): " << seen() << std::endl;
        peer->setStateChooser(nullptr);
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// The recording's frames fall 40 ms after each second: a Play lands on the frame after the
/// second asked, and the clock shows that moment with its milliseconds.
class ArchiveClockFramesTest : public ArchiveClockOrderTest
{
protected:
    ArchiveClockFramesTest() { frameOffset = std::chrono::milliseconds(40); }
};

TEST_F(ArchiveClockFramesTest, APlayLandsOnTheFrameAfterTheSecond)
{
    const QDateTime pressed = begin.addSecs(600);
    ASSERT_EQ(peer->landing(pressed), pressed.addMSecs(40));
    answerWith({});
    playFrom(pressed);
    EXPECT_TRUE(follows()) << seenNow();
    EXPECT_TRUE(timeline->isRunning());
    EXPECT_LE(std::abs(timeline->currentTimestamp().msecsTo(peer->moment())), 1000) << seenNow();
    // A second Play while it plays, from another moment.
    playFrom(begin.addSecs(2400));
    expectPlaysFrom(begin.addSecs(2400));
    player->stop();
    EXPECT_TRUE(follows()) << seenNow();
    EXPECT_EQ(timeline->currentTimestamp(), peer->moment()) << seenNow();
    EXPECT_EQ(timeline->currentTimestamp().time().msec(), 40) << seenNow();
    std::cout << "[figure] frames 40 ms after the second: " << seen() << ", "
              << timeline->currentTimestamp().toString("hh:mm:ss.zzz").toStdString() << std::endl;
}

/// Pushes that come well after the answers: a Stop, or a second Play, pressed once the first Play
/// was answered and before its push came; and the connection back to a server that played on,
/// with a Stop pressed at once, whose state answer was read before the stop.
TEST_F(ArchiveClockOrderTest, PressesWhileAPushIsOnItsWay)
{
    enum Press { Stop, SecondPlay, StopAsTheConnectionIsBack };
    for (const Press press : {Stop, SecondPlay, StopAsTheConnectionIsBack}) {
        SCOPED_TRACE(static_cast<int>(press));
        if (press == StopAsTheConnectionIsBack) {
            playServed(begin.addSecs(600));
            peer->goDown();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000));
            peer->setStateDelay(std::chrono::milliseconds(500));
            peer->setPushDelay(std::chrono::milliseconds(1500));
            peer->comeBack(true);
            ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
            player->stop();
            EXPECT_TRUE(follows()) << seenNow();
            EXPECT_EQ(peer->state(), "STOPPED") << seenNow();
        } else {
            peer->setPushDelay(std::chrono::milliseconds(800));
            peer->setStateDelay(std::chrono::milliseconds(500));
            const int arrivals = peer->arrivals();
            playFrom(begin.addSecs(600));
            ASSERT_TRUE(QTest::qWaitFor([&] { return peer->arrivals() - arrivals == 2 && peer->busy() == 0; }, 5000));
            if (press == Stop) {
                player->stop();
                EXPECT_TRUE(follows()) << seenNow();
                EXPECT_EQ(peer->state(), "STOPPED") << seenNow();
            } else {
                playFrom(begin.addSecs(2400));
                expectPlaysFrom(begin.addSecs(2400));
            }
        }
        peer->setStateDelay(std::chrono::milliseconds(0));
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// A Play while it plays, the pause's push coming after the seek's answer, the play refused: the
/// pause's moment, older than the seek, is not shown while the server stands where it was
/// sought, and the play, tried again, starts it from the moment pressed.
TEST_F(ArchiveClockOrderTest, ThePausesPushAfterTheSeekAndThePlayRefused)
{
    playServed(begin.addSecs(600));
    peer->setPushDelay(std::chrono::milliseconds(600));
    answerWith({PlayerAnswer::Serve, PlayerAnswer::Serve, PlayerAnswer::Refuse403});
    playFrom(begin.addSecs(2400));
    // Once the seek took the moment away, until the play is tried again, the clock shows no
    // moment, never the pause's (before the moment sought).
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->seeks().contains(begin.addSecs(2400)); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timeline->currentTimestamp().isValid(); }, 10000)) << seenNow();
    QStringList shownOlder;
    (void)QTest::qWaitFor(
        [&] {
            const QDateTime shown = timeline->currentTimestamp();
            if (shown.isValid() && shown < begin.addSecs(2399))
                shownOlder << shown.toString("hh:mm:ss");
            return peer->state() == "PLAYING";
        },
        10000);
    EXPECT_TRUE(shownOlder.isEmpty()) << shownOlder.join(" ").toStdString();
    expectPlaysFrom(begin.addSecs(2400));
}

namespace {

const char* answerText(PlayerAnswer answer)
{
    switch (answer) {
    case PlayerAnswer::Refuse401:
        return "refused 401";
    case PlayerAnswer::Refuse403:
        return "refused 403";
    case PlayerAnswer::Refuse404:
        return "refused 404";
    case PlayerAnswer::Refuse500:
        return "refused 500";
    case PlayerAnswer::CutUnserved:
        return "cut off before any answer, not carried out";
    case PlayerAnswer::ServeThenCut:
        return "carried out, cut off before any answer";
    case PlayerAnswer::ServeThenFail:
        return "carried out, answered 500";
    case PlayerAnswer::AnswerLate:
        return "carried out, answered after the read time-out";
    case PlayerAnswer::ServeLate:
        return "carried out after the read time-out";
    default:
        return "served";
    }
}

/// Every case of a table, or (by default) the first of each kind, so that the suite stays short:
/// ZELT_ARCHIVE_CLOCK_ALL_CASES=1 runs them all.
bool allCases()
{
    return !qEnvironmentVariableIsEmpty("ZELT_ARCHIVE_CLOCK_ALL_CASES");
}

/// The recorder takes the next "player/play" as \a answer, every other command as served.
void failNextPlay(ScriptedArchivePlayer& peer, PlayerAnswer answer, std::mutex& mutex, QStringList& served)
{
    auto pending = std::make_shared<std::atomic<bool>>(true);
    peer.setChooser([&mutex, &served, answer, pending](const QString& route, const QString&) {
        std::lock_guard<std::mutex> lock(mutex);
        served << route.mid(7);
        if (route == QLatin1String("player/play") && pending->exchange(false))
            return answer;
        return PlayerAnswer::Serve;
    });
}

} // namespace

/// A Play whose play the recorder refuses (404, 500, and 401 or 403), cuts off before any answer,
/// or answers after the read time-out, the recorder standing or playing before; then the
/// operator's next Play, on the same row or another: the recorder plays from the row pressed and
/// pushes its moment, and the clock shows it and runs with it for as long as watched (2 s).
TEST_F(ArchiveClockOrderTest, ThePlayAfterAFailedPlayIsFollowed)
{
    const PlayerAnswer failures[] = {PlayerAnswer::Refuse404,     PlayerAnswer::Refuse500,  PlayerAnswer::CutUnserved,
                                     PlayerAnswer::ServeThenCut,  PlayerAnswer::AnswerLate, PlayerAnswer::ServeLate,
                                     PlayerAnswer::ServeThenFail, PlayerAnswer::Refuse401,  PlayerAnswer::Refuse403};
    int cases = 0;
    int right = 0;
    int index = 0;
    for (const PlayerAnswer failure : failures) {
        for (const bool playingBefore : {false, true}) {
            for (const bool sameRow : {true, false}) {
                // By default one case of each failure, the others in turn.
                if (!allCases() && (playingBefore != (index % 2 == 1) || sameRow != ((index / 2) % 2 == 0)))
                    continue;
                const QString name = QStringLiteral("play %1, the recorder %2 before, the next Play on %3")
                                         .arg(answerText(failure))
                                         .arg(playingBefore ? "playing" : "standing")
                                         .arg(sameRow ? "the same row" : "another");
                SCOPED_TRACE(name.toStdString());
                if (playingBefore)
                    playServed(begin.addSecs(300));
                failNextPlay(*peer, failure, scriptMutex, served);
                const QDateTime first = begin.addSecs(600);
                playFrom(first);
                EXPECT_TRUE(follows()) << "after the failed Play: " << seenNow();
                followScript();
                answerWith({});
                const QDateTime second = sameRow ? first : begin.addSecs(2400);
                playFrom(second);
                bool ok = follows() && serverPlays() && timeline->currentTimestamp().isValid()
                    && std::abs(peer->moment().secsTo(peer->landing(second))) <= 10;
                for (int i = 0; ok && i < 4; ++i) {
                    QTest::qWait(500);
                    ok = agrees() && timeline->currentTimestamp().isValid();
                }
                EXPECT_TRUE(ok) << seenNow();
                ++cases;
                right += ok ? 1 : 0;
                std::cout << "[figure] " << name.toStdString() << ": " << (ok ? "right" : "wrong") << ", " << seen()
                          << std::endl;
                ASSERT_NO_FATAL_FAILURE(stopServed());
            }
        }
        ++index;
    }
    std::cout << "[figure] a Play after a failed Play: " << right << " of " << cases << " right" << std::endl;
}

/// A Play held past the read time-out (answered late, or carried out late), then Stop and Play
/// again, pressed once the play timed out or while it is still held: the recorder plays from the
/// second Play's row, and the clock with it.
TEST_F(ArchiveClockOrderTest, APlayPastTheTimeOutThenStopAndPlay)
{
    for (const bool whileHeld : {false, true})
        for (const PlayerAnswer failure : {PlayerAnswer::AnswerLate, PlayerAnswer::ServeLate}) {
            SCOPED_TRACE(answerText(failure));
            SCOPED_TRACE(whileHeld ? "pressed while the play is held" : "pressed once it timed out");
            failNextPlay(*peer, failure, scriptMutex, served);
            const int arrivals = peer->arrivals();
            playFrom(begin.addSecs(600));
            if (whileHeld)
                (void)QTest::qWaitFor([&] { return peer->arrivals() >= arrivals + 2 && peer->busy() > 0; }, 10000);
            else
                (void)QTest::qWaitFor([&] { return peer->arrivals() >= arrivals + 2 && peer->busy() == 0; }, 10000);
            player->stop();
            EXPECT_TRUE(follows()) << "after the Stop: " << seenNow();
            followScript();
            answerWith({});
            playFrom(begin.addSecs(2400));
            expectPlaysFrom(begin.addSecs(2400));
            EXPECT_TRUE(timeline->currentTimestamp().isValid()) << seenNow();
            std::cout << "[figure] play " << answerText(failure) << ", Stop, Play "
                      << (whileHeld ? "while it is held" : "once it timed out") << ": " << seen() << std::endl;
            ASSERT_NO_FATAL_FAILURE(stopServed());
        }
}

/// A recorder that tells where its seeks land (the topic of the state it is in, with the moment),
/// its push coming before the seek's answer (answered within the time-out, at three quarters of
/// it): Play, then Stop within 250 ms, the recorder standing or playing before. The clock shows
/// the moment the recorder pushed after the seek, and stands there with it.
TEST_F(ArchiveClockOrderTest, ARecorderThatTellsItsSeeksAPlayThenAStop)
{
    peer->setSeekPushes(true);
    int cases = 0;
    int right = 0;
    for (const bool playingBefore : {false, true}) {
        for (const int stopAfterMs : {0, 100, 250}) {
            const QString name = QStringLiteral("the recorder %1 before, Stop %2 ms after the Play")
                                     .arg(playingBefore ? "playing" : "standing")
                                     .arg(stopAfterMs);
            SCOPED_TRACE(name.toStdString());
            if (playingBefore)
                playServed(begin.addSecs(300));
            peer->setChooser([this](const QString& route, const QString&) {
                std::lock_guard<std::mutex> lock(scriptMutex);
                served << route.mid(7);
                return route == QLatin1String("player/seek") ? PlayerAnswer::AnswerSlow : PlayerAnswer::Serve;
            });
            playFrom(begin.addSecs(1500 + 60 * cases));
            QTest::qWait(stopAfterMs);
            player->stop();
            // (A Stop pressed before the seek left replaces it: the recorder then told nothing.)
            const bool ok = follows() && peer->state() == "STOPPED"
                && (!peer->momentTold() || timeline->currentTimestamp() == peer->moment());
            EXPECT_TRUE(ok) << seenNow();
            ++cases;
            right += ok ? 1 : 0;
            std::cout << "[figure] " << name.toStdString() << ": " << (ok ? "right" : "wrong") << ", " << seen()
                      << std::endl;
            followScript();
            ASSERT_NO_FATAL_FAILURE(stopServed());
        }
    }
    std::cout << "[figure] a recorder that tells its seeks, Play then Stop: " << right << " of " << cases << " right"
              << std::endl;
}

/// The adapter's pace of asking again shortened (100 ms at first, 600 ms at the slowest), so that a
/// dozen failed questions take seconds.
class ArchiveClockQuestionsTest : public ArchiveClockOrderTest
{
protected:
    ArchiveClockQuestionsTest()
    {
        retryPace = std::make_pair(std::chrono::milliseconds(100), std::chrono::milliseconds(600));
    }

    /// The recorder plays; the connection goes and comes back, or the client starts anew while it
    /// is down (it then knows nothing of the recorder).
    void outage(bool clientStarts)
    {
        peer->goDown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000));
        if (clientStarts)
            restartClient();
        peer->comeBack(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
    }
};

/// After an outage while the recorder plays, or at the client's start while it already plays, its
/// first state questions answered 500 (a recorder whose player is not ready yet) 3, 6 or 12 times:
/// the adapter asks on, and the clock runs with the recorder's moment.
TEST_F(ArchiveClockQuestionsTest, StateQuestionsFailingAgainAndAgainAfterAnOutage)
{
    int cases = 0;
    int right = 0;
    for (const bool clientStarts : {false, true}) {
        for (const int failing : {3, 6, 12}) {
            // By default the client's start with 6 failures, an outage with the others.
            if (!allCases() && clientStarts != (failing == 6))
                continue;
            const QString name = QStringLiteral("%1, %2 questions answered 500")
                                     .arg(clientStarts ? "the client's start" : "an outage")
                                     .arg(failing);
            SCOPED_TRACE(name.toStdString());
            playServed(begin.addSecs(600));
            auto left = std::make_shared<std::atomic<int>>(failing);
            peer->setStateChooser(
                [left] { return left->fetch_sub(1) > 0 ? PlayerAnswer::Refuse500 : PlayerAnswer::Serve; });
            ASSERT_NO_FATAL_FAILURE(outage(clientStarts));
            const bool told = QTest::qWaitFor([&] { return timeline->currentTimestamp().isValid(); }, 20000);
            const bool ok = told && follows() && serverPlays() && timeline->isRunning();
            EXPECT_TRUE(ok) << seenNow();
            ++cases;
            right += ok ? 1 : 0;
            std::cout << "[figure] " << name.toStdString() << ": " << (ok ? "right" : "wrong") << ", " << seen()
                      << std::endl;
            peer->setStateChooser(nullptr);
            ASSERT_NO_FATAL_FAILURE(stopServed());
        }
    }
    std::cout << "[figure] state questions failing after an outage: " << right << " of " << cases << " right"
              << std::endl;
}

/// The adapter's own pause and play, after an outage while the recorder plays or at the client's
/// start: the pause, or the play, refused (403, 404, 500) once or twice. They are tried again; the
/// recorder is never left paused, and the clock runs with its moment.
TEST_F(ArchiveClockQuestionsTest, TheAdaptersOwnPauseAndPlayRefused)
{
    int cases = 0;
    int right = 0;
    for (const bool clientStarts : {false, true}) {
        int combination = 0;
        for (const char* route : {"player/pause", "player/play"}) {
            for (const PlayerAnswer refusal :
                 {PlayerAnswer::Refuse403, PlayerAnswer::Refuse404, PlayerAnswer::Refuse500}) {
                // By default each refusal of each command once, at the start or after an outage in
                // turn.
                if (!allCases() && clientStarts != (combination++ % 2 == 1))
                    continue;
                const int times = refusal == PlayerAnswer::Refuse500 ? 2 : 1;
                const QString name = QStringLiteral("%1, its own %2 %3%4")
                                         .arg(clientStarts ? "the client's start" : "an outage")
                                         .arg(QString(route).mid(7))
                                         .arg(answerText(refusal))
                                         .arg(times > 1 ? " twice" : "");
                SCOPED_TRACE(name.toStdString());
                playServed(begin.addSecs(600));
                auto left = std::make_shared<std::atomic<int>>(times);
                const QString refused = QString::fromLatin1(route);
                peer->setChooser([this, left, refused, refusal](const QString& arrived, const QString&) {
                    std::lock_guard<std::mutex> lock(scriptMutex);
                    served << arrived.mid(7);
                    if (arrived == refused && left->fetch_sub(1) > 0)
                        return refusal;
                    return PlayerAnswer::Serve;
                });
                ASSERT_NO_FATAL_FAILURE(outage(clientStarts));
                const bool told = QTest::qWaitFor(
                    [&] { return serverPlays() && timeline->currentTimestamp().isValid() && *left <= 0; }, 20000);
                const bool ok = told && follows() && serverPlays() && timeline->isRunning();
                EXPECT_TRUE(ok) << seenNow();
                ++cases;
                right += ok ? 1 : 0;
                std::cout << "[figure] " << name.toStdString() << ": " << (ok ? "right" : "wrong") << ", " << seen()
                          << std::endl;
                followScript();
                ASSERT_NO_FATAL_FAILURE(stopServed());
            }
        }
    }
    std::cout << "[figure] the adapter's own pause and play refused: " << right << " of " << cases << " right"
              << std::endl;
}

/// A slow server: it answers within the 4 s time-out, 3 s after each command.
class ArchiveClockSlowServerTest : public ArchiveClockOrderTest
{
protected:
    ArchiveClockSlowServerTest() : ArchiveClockOrderTest(std::chrono::milliseconds(4000)) {}

    /// Checks the clock every half second for \a seconds while nothing changes.
    void expectAgreesFor(int seconds, const char* when)
    {
        for (int i = 0; i < 2 * seconds; ++i) {
            QTest::qWait(500);
            EXPECT_TRUE(agrees()) << when << ", " << i * 500 << " ms on: " << seenNow();
        }
    }
};

/// A replay runs; Play from another row while it plays, every answer slow; Stop 5 s later, or the
/// recording ends: the clock shows the moments the server played at and stopped at.
TEST_F(ArchiveClockSlowServerTest, APlayWhilePlayingThenAStopOrTheEnd)
{
    for (const bool ownStop : {false, true}) {
        SCOPED_TRACE(ownStop ? "the recording ends" : "Stop");
        playServed(begin.addSecs(600));
        answerWith({}, PlayerAnswer::AnswerSlow);
        playFrom(begin.addSecs(2400));
        expectPlaysFrom(begin.addSecs(2400));
        expectAgreesFor(5, "playing");
        if (ownStop)
            peer->stopByItself();
        else
            player->stop();
        EXPECT_TRUE(follows()) << seenNow();
        EXPECT_EQ(peer->state(), "STOPPED");
        expectAgreesFor(2, "stopped");
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// Play from row A; Play from row B, whose seek the server answers after the time-out; Stop: the
/// stopped server is left where it stopped, never sought again.
TEST_F(ArchiveClockSlowServerTest, AStopAfterAPlayWhoseSeekTimedOut)
{
    playServed(begin.addSecs(600));
    answerWith({PlayerAnswer::Serve, PlayerAnswer::AnswerLate});
    playFrom(begin.addSecs(2400));
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->busy() > 0 && peer->seeks().size() == 2; }, 10000));
    player->stop();
    EXPECT_TRUE(follows()) << seenNow();
    EXPECT_EQ(peer->state(), "STOPPED") << seenNow();
    const QDateTime stoppedAt = peer->moment();
    QTest::qWait(2000);
    EXPECT_EQ(peer->seeks(), (QList<QDateTime> {begin.addSecs(600), begin.addSecs(2400)}));
    EXPECT_EQ(peer->moment(), stoppedAt);
    EXPECT_TRUE(follows()) << seenNow();
}

/// Stops pressed again and again on a server that answers them after the time-out, then a Play:
/// the Play's seek reaches the server once the one stop out has ended, and the stops pressed
/// while it was out are at most one more stop.
TEST_F(ArchiveClockSlowServerTest, StopsPressedAgainAndAgainThenAPlay)
{
    struct Case
    {
        const char* name;
        int stops;
        PlayerAnswer stopAnswer;
    };
    const Case cases[] = {
        {"five stops answered after the time-out", 5, PlayerAnswer::AnswerLate},
        {"10,000 stops answered after the time-out", 10000, PlayerAnswer::AnswerLate},
        {"ten stops answered slowly", 10, PlayerAnswer::AnswerSlow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playServed(begin.addSecs(600));
        answerWith({}, c.stopAnswer);
        const int arrivals = peer->arrivals();
        for (int i = 0; i < c.stops; ++i)
            player->stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->arrivals() > arrivals; }, 5000));
        answerWith({});
        QElapsedTimer sincePlay;
        sincePlay.start();
        const int seeks = peer->seeks().size();
        playFrom(begin.addSecs(2400));
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->seeks().size() > seeks; }, 30000)) << seenNow();
        // The stop out ends at the time-out at the latest.
        EXPECT_LE(sincePlay.elapsed(), readTimeout.count() + 1500) << seenNow();
        expectPlaysFrom(begin.addSecs(2400));
        EXPECT_LE(peer->arrivals() - arrivals, 4) << "a stop, a seek and a play: " << seenNow();
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
}

/// Eight Stop and Play alternations against a server that answers each stop after 2 s: the last
/// Play is served once the one command out has been answered.
TEST_F(ArchiveClockSlowServerTest, StopAndPlayAlternations)
{
    playServed(begin.addSecs(600));
    peer->setChooser([this](const QString& route, const QString&) {
        std::lock_guard<std::mutex> lock(scriptMutex);
        served << route.mid(7);
        return route == QLatin1String("player/stop") ? PlayerAnswer::AnswerSlow : PlayerAnswer::Serve;
    });
    QElapsedTimer sinceLast;
    for (int i = 0; i < 8; ++i) {
        player->stop();
        QTest::qWait(100);
        sinceLast.start();
        playFrom(begin.addSecs(1200 + 60 * i));
        QTest::qWait(100);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->seeks().contains(begin.addSecs(1200 + 60 * 7)); }, 30000))
        << seenNow();
    EXPECT_LE(sinceLast.elapsed(), readTimeout.count()) << seenNow();
    expectPlaysFrom(begin.addSecs(1200 + 60 * 7));
}


/// The recorder's REST service and its push channel failing apart, and other clients acting on
/// it. What the operator must see once the failures stop, judged from the recorder alone: within
/// 10 s the recorder is in the state of the operator's last press, unless it or another client
/// changed it since, and the clock shows the recorder's moment (a moment, not none) and runs
/// exactly while it plays.
class ArchiveClockChannelsTest : public ArchiveClockOrderTest
{
protected:
    /// Waits until the recorder \a state ("PLAYING", ...), the clock shows a moment, and follows.
    bool reaches(const QString& state)
    {
        const bool there = QTest::qWaitFor(
            [&] { return peer->state() == state && timeline->currentTimestamp().isValid() && agrees(); }, 10000);
        return there && follows() && peer->state() == state && timeline->currentTimestamp().isValid();
    }

    /// Whether the recorder plays from the moment the operator pressed Play at, and the clock with it.
    bool playsFrom(const QDateTime& pressedAt)
    {
        return reaches(QStringLiteral("PLAYING")) && std::abs(peer->moment().secsTo(peer->landing(pressedAt))) <= 12
            && soughtUnpressed().isEmpty();
    }

    /// The next command of \a route is cut unserved, and the REST service goes down with it.
    void cutWithTheRestService(const QString& route)
    {
        auto cut = std::make_shared<std::atomic<bool>>(false);
        peer->setChooser([this, cut, route](const QString& arrived, const QString&) {
            std::lock_guard<std::mutex> lock(scriptMutex);
            served << arrived.mid(7);
            if (arrived == route && !cut->exchange(true))
                return PlayerAnswer::CutUnserved;
            return PlayerAnswer::Serve;
        });
        cutNow = cut;
    }

    void figure(const QString& name, bool ok)
    {
        ++cases;
        right += ok ? 1 : 0;
        std::cout << "[figure] " << name.toStdString() << ": " << (ok ? "right" : "wrong") << ", " << seenNow()
                  << std::endl;
    }

    void total(const char* what)
    {
        std::cout << "[figure] " << what << ": " << right << " of " << cases << " right" << std::endl;
        cases = 0;
        right = 0;
    }

    std::shared_ptr<std::atomic<bool>> cutNow;
    int cases = 0;
    int right = 0;
};

/// The REST service fails while the pushes go on: a Play of another row, or a Stop, cut as the
/// service goes down, the service back 3 s or 20 s later. The press is carried out, and so is the next.
TEST_F(ArchiveClockChannelsTest, TheRestServiceDownWithThePushesUpDuringAPress)
{
    // Down 3 s, and 20 s: longer than the slowest pace of asking again, many times over.
    for (const int downMs : {3000, 20000})
    for (const bool stop : {false, true}) {
        const QString name = QStringLiteral("%1, back %2 s later")
                                 .arg(stop ? "a Stop cut as the REST service goes down"
                                           : "a Play cut as the REST service goes down")
                                 .arg(downMs / 1000);
        SCOPED_TRACE(name.toStdString());
        playServed(begin.addSecs(600));
        cutWithTheRestService(stop ? "player/stop" : "player/play");
        if (stop)
            player->stop();
        else
            playFrom(begin.addSecs(2400));
        ASSERT_TRUE(QTest::qWaitFor([&] { return cutNow->load(); }, 10000)) << seenNow();
        peer->restDown();
        QTest::qWait(downMs);
        peer->restBack();
        bool ok = stop ? reaches("STOPPED") : playsFrom(begin.addSecs(2400));
        // A later press goes too.
        if (stop) {
            playFrom(begin.addSecs(1200));
            ok = ok && playsFrom(begin.addSecs(1200));
        } else {
            player->stop();
            ok = ok && reaches("STOPPED");
        }
        EXPECT_TRUE(ok) << seenNow();
        figure(name, ok);
        followScript();
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
    total("the REST service down with the pushes up during a press");
}

/// Both channels go down while the recorder plays; the pushes come back first, the REST service
/// 0, 2 or 4 s later; nobody presses: the clock runs with the recorder's moment.
TEST_F(ArchiveClockChannelsTest, BothDownThePushesBackFirst)
{
    for (const int restLaterMs : {0, 2000, 4000}) {
        SCOPED_TRACE(restLaterMs);
        playServed(begin.addSecs(600));
        peer->goDown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000));
        peer->pushesBack();
        QTest::qWait(restLaterMs);
        peer->restBack();
        const bool ok = reaches("PLAYING");
        EXPECT_TRUE(ok) << seenNow();
        figure(QStringLiteral("the pushes back first, the REST service %1 ms later").arg(restLaterMs), ok);
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
    total("both down, the pushes back first");
}

/// After an outage the adapter pauses and plays the recorder to learn its moment; its play (or its
/// pause) is refused 500 again and again, and meanwhile the recorder is stopped or paused from
/// elsewhere, or plays to the end of its recording and stops. The adapter follows it: it never
/// plays the recorder again, no press having been made.
TEST_F(ArchiveClockChannelsTest, AStopToldWhileTheAdapterRetriesItsOwnPlay)
{
    enum class Told { StoppedElsewhere, PausedElsewhere, TheEnd };
    for (const Told told : {Told::StoppedElsewhere, Told::PausedElsewhere, Told::TheEnd}) {
        const QString name = told == Told::StoppedElsewhere ? "stopped from elsewhere"
            : told == Told::PausedElsewhere                 ? "paused from elsewhere"
                                                            : "the recording's end";
        SCOPED_TRACE(name.toStdString());
        // 10 s before the end of the recording where it is to end there.
        playServed(told == Told::TheEnd ? QDateTime(QDate(2024, 3, 1), QTime(8, 57, 52), Qt::UTC)
                                        : begin.addSecs(600));
        auto refusing = std::make_shared<std::atomic<bool>>(true);
        // The play refused: the recorder stands paused by the adapter's own pause. Otherwise the
        // pause is refused: the recorder plays on, to be paused from elsewhere or to its end.
        const QString refusedRoute = told == Told::StoppedElsewhere ? "player/play" : "player/pause";
        peer->setChooser([this, refusing, refusedRoute](const QString& arrived, const QString&) {
            std::lock_guard<std::mutex> lock(scriptMutex);
            served << arrived.mid(7);
            return arrived == refusedRoute && refusing->load() ? PlayerAnswer::Refuse500 : PlayerAnswer::Serve;
        });
        peer->goDown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000));
        const int arrivals = peer->arrivals();
        peer->comeBack(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
        // Refused at least once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->arrivals() >= arrivals + 2; }, 10000)) << seenNow();
        // Between two tries of the adapter's own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->busy() == 0; }, 5000));
        if (told == Told::StoppedElsewhere)
            peer->stopFromElsewhere();
        else if (told == Told::PausedElsewhere)
            peer->pauseFromElsewhere();
        else
            ASSERT_TRUE(QTest::qWaitFor([&] { return peer->state() == "STOPPED"; }, 20000)) << seenNow();
        const QString left = peer->state();
        // From now on it would serve the adapter's play.
        refusing->store(false);
        QTest::qWait(4000);
        const bool ok = peer->state() == left && left != QLatin1String("PLAYING") && follows()
            && !timeline->isRunning();
        EXPECT_TRUE(ok) << seenNow();
        figure(name, ok);
        followScript();
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
    total("a stop told while the adapter retries its own play");
}

/// A Play of a row on a standing recorder while its REST service is down, its pushes up; the
/// service back 2 s later: the recorder plays from the row pressed.
TEST_F(ArchiveClockChannelsTest, APlayOfARowWhileTheRestServiceIsDown)
{
    for (const bool fromPause : {false, true}) {
        SCOPED_TRACE(fromPause);
        if (fromPause) {
            playServed(begin.addSecs(600));
            player->pause();
            ASSERT_TRUE(reaches("PAUSED")) << seenNow();
        }
        peer->restDown();
        playFrom(begin.addSecs(2400));
        QTest::qWait(2000);
        peer->restBack();
        const bool ok = playsFrom(begin.addSecs(2400));
        EXPECT_TRUE(ok) << seenNow();
        figure(fromPause ? "a Play of a row on a paused recorder, REST down" : "a Play of a row on a stopped recorder, REST down", ok);
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
    total("a Play of a row while the REST service is down");
}

/// A Play of a row pressed as the link drops while the recorder plays (its pause cut), the first
/// state questions after the return refused 500 once or three times: the recorder plays from the
/// row, and the clock with it.
TEST_F(ArchiveClockChannelsTest, APlayAsTheLinkDropsItsFirstQuestionsRefused)
{
    for (const int refusals : {1, 3}) {
        SCOPED_TRACE(refusals);
        playServed(begin.addSecs(600));
        cutWithTheRestService("player/pause");
        playFrom(begin.addSecs(2400));
        ASSERT_TRUE(QTest::qWaitFor([&] { return cutNow->load(); }, 10000)) << seenNow();
        peer->goDown();
        ASSERT_TRUE(QTest::qWaitFor([&] { return archive.connection->state() != ConnectionState::CONNECTED; }, 10000));
        auto left = std::make_shared<std::atomic<int>>(refusals);
        peer->setStateChooser([left] { return left->fetch_sub(1) > 0 ? PlayerAnswer::Refuse500 : PlayerAnswer::Serve; });
        peer->comeBack(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
        const bool ok = playsFrom(begin.addSecs(2400));
        EXPECT_TRUE(ok) << seenNow();
        figure(QStringLiteral("a Play as the link drops, %1 questions refused").arg(refusals), ok);
        peer->setStateChooser(nullptr);
        followScript();
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
    total("a Play as the link drops, its first questions refused");
}

/// A Play of a row answered before its push (the pushes 300 to 500 ms late), then within 300 ms a
/// Play of another row whose pause is refused 401, 403 or 500: the recorder plays from the second
/// row, and the clock with it.
TEST_F(ArchiveClockChannelsTest, APlayAnsweredBeforeItsPushThenAnotherRowsPauseRefused)
{
    for (const int lagMs : {300, 500}) {
        for (const PlayerAnswer refusal : {PlayerAnswer::Refuse401, PlayerAnswer::Refuse403, PlayerAnswer::Refuse500}) {
            const QString name = QStringLiteral("pushes %1 ms late, the second pause %2").arg(lagMs).arg(answerText(refusal));
            SCOPED_TRACE(name.toStdString());
            peer->setPushDelay(std::chrono::milliseconds(lagMs));
            auto refused = std::make_shared<std::atomic<bool>>(false);
            peer->setChooser([this, refused, refusal](const QString& arrived, const QString&) {
                std::lock_guard<std::mutex> lock(scriptMutex);
                served << arrived.mid(7);
                if (arrived == QLatin1String("player/pause") && !refused->exchange(true))
                    return refusal;
                return PlayerAnswer::Serve;
            });
            const int arrivals = peer->arrivals();
            playFrom(begin.addSecs(600));
            // The seek and the play answered, the start's push still on its way.
            ASSERT_TRUE(QTest::qWaitFor([&] { return peer->arrivals() >= arrivals + 2 && peer->busy() == 0; }, 5000));
            QTest::qWait(100);
            playFrom(begin.addSecs(2400));
            const bool ok = playsFrom(begin.addSecs(2400));
            EXPECT_TRUE(ok) << seenNow();
            figure(name, ok);
            followScript();
            ASSERT_NO_FATAL_FAILURE(stopServed());
        }
    }
    total("a Play answered before its push, then another row's pause refused");
}

} // namespace zelttest
