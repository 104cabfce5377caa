// The archive playback clock against a scripted archive player on loopback, through the objects
// the archive window calls: random sequences of what an operator does (Play from a chosen moment,
// Play from where the clock stands, Stop, Stop again and again, presses while a command is out),
// with the server taking each command its own way (slowly within the time-out, late, failed after
// serving, refused, staying stopped) and stopping, echoing, going down and coming back by itself.
// The server tells only the moments at which its playback starts, pauses or stops. After every
// step the clock must agree with the server as the fixture's rule says, and the server must have
// been sought only to moments the operator pressed.
#include "ArchiveClockFixture.h"

#include <ScriptedArchivePlayer.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <random>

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

/// One random sequence a seed; on odd seeds the recording's frames fall 40 ms after the second.
class ArchiveClockSequenceTest : public ArchiveClockTest, public ::testing::WithParamInterface<unsigned>
{
protected:
    ArchiveClockSequenceTest() { frameOffset = std::chrono::milliseconds(GetParam() % 2 == 1 ? 40 : 0); }
};

TEST_P(ArchiveClockSequenceTest, ShowsTheServersMomentAndSendsItTheLastPress)
{
    enum Action { PlayFromMoment, PlayFromClock, Stop, Stops, PressWhileOut, OwnStop, Outage, Burst, ActionCount };
    const char* const actionNames[] = {"Play from a chosen moment",
                                       "Play from the clock's moment",
                                       "Stop",
                                       "Stop pressed again and again",
                                       "Play, and while its command is out",
                                       "the server stops by itself",
                                       "the server goes down and comes back",
                                       "at once:"};
    // How the server takes a command: mostly served, often slowly.
    const std::vector<PlayerAnswer> answers {
        PlayerAnswer::Serve,       PlayerAnswer::Serve,      PlayerAnswer::Serve,      PlayerAnswer::Serve,
        PlayerAnswer::AnswerSlow,  PlayerAnswer::AnswerSlow, PlayerAnswer::AnswerSlow, PlayerAnswer::ServeLate,
        PlayerAnswer::AnswerLate,  PlayerAnswer::ServeThenFail, PlayerAnswer::Refuse401, PlayerAnswer::Refuse403,
        PlayerAnswer::StayStopped};
    int steps = 0;
    QStringList wrong;
    {
        const unsigned seed = GetParam();
        std::mt19937 random(seed);
        std::mutex answerMutex;
        std::mt19937 answerRandom(seed * 7 + 1);
        answerWith([&](const QString&) {
            std::lock_guard<std::mutex> lock(answerMutex);
            return answers.at(std::uniform_int_distribution<std::size_t>(0, answers.size() - 1)(answerRandom));
        });
        peer->setEchoes(seed % 2 == 0);
        // Pushes and state answers on their way for a while, so that answers come before pushes.
        peer->setPushDelay(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 2)(random) * 400));
        peer->setStateDelay(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1)(random) * 300));
        const auto anyMoment = [&] { return begin.addSecs(std::uniform_int_distribution<int>(0, 3600)(random)); };
        QStringList history;
        for (int step = 0; step < 12; ++step) {
            const auto action = static_cast<Action>(std::uniform_int_distribution<int>(0, ActionCount - 1)(random));
            QString what = actionNames[action];
            // The operator's last press of the step: a Stop, or a Play from a moment.
            std::optional<QDateTime> lastPlay;
            bool lastStop = false;
            const auto playAt = [&](const QDateTime& moment) {
                playFrom(moment);
                lastPlay = moment;
                lastStop = false;
            };
            const auto stopNow = [&] {
                player->stop();
                lastPlay.reset();
                lastStop = true;
            };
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
                for (int i = 0, count = std::uniform_int_distribution<int>(2, 6)(random); i < count; ++i) {
                    stopNow();
                    (void)QTest::qWaitFor([&] { return peer->busy() > 0; }, 300);
                }
                break;
            case PressWhileOut: {
                playAt(anyMoment());
                (void)QTest::qWaitFor([&] { return peer->busy() > 0; }, 3000);
                if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
                    stopNow();
                    what += " Stop";
                } else {
                    playAt(anyMoment());
                    what += " Play";
                }
                break;
            }
            case OwnStop:
                peer->stopByItself();
                break;
            case Outage: {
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
                const bool keptPlaying = std::uniform_int_distribution<int>(0, 1)(random) == 1;
                what += keptPlaying ? ", playing on" : ", restarted";
                peer->comeBack(keptPlaying);
                EXPECT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
                break;
            }
            case Burst:
                // Plays and Stops pressed one after the other, before any answer or push came.
                for (int i = 0, count = std::uniform_int_distribution<int>(2, 4)(random); i < count; ++i) {
                    if (std::uniform_int_distribution<int>(0, 2)(random) == 0) {
                        stopNow();
                        what += " Stop";
                    } else {
                        playAt(anyMoment());
                        what += " Play";
                    }
                }
                break;
            case ActionCount:
                break;
            }
            ++steps;
            const bool agreed = follows();
            const QStringList unpressed = soughtUnpressed();
            const QString answered = takeServed();
            history << what + (answered.isEmpty() ? QString() : " [" + answered + "]");
            // Where the server took every command of the step as asked, it ends as the last press
            // asked: stopped, or playing from the moment pressed.
            QString missed;
            const bool servedAsAsked = !answered.contains(QRegularExpression("late|500|refused|stayed"));
            if (servedAsAsked && lastStop && peer->state() != "STOPPED")
                missed = ", the last press Stop not followed";
            if (servedAsAsked && lastPlay
                && (!serverPlays() || peer->seeks().isEmpty() || peer->seeks().last() != pressedMoment(*lastPlay)))
                missed = ", the last press Play from " + lastPlay->toString("hh:mm:ss") + " not followed";
            if (!agreed || !unpressed.isEmpty() || !missed.isEmpty()) {
                wrong << QStringLiteral("seed %1: %2: %3%4%5")
                             .arg(seed)
                             .arg(history.join(", "))
                             .arg(QString::fromStdString(seen()))
                             .arg(unpressed.isEmpty() ? QString() : ", sought to unpressed " + unpressed.join(" "))
                             .arg(missed);
            }
        }
        ASSERT_NO_FATAL_FAILURE(stopServed());
    }
    EXPECT_TRUE(wrong.isEmpty()) << "wrong at " << wrong.size() << " of " << steps << " steps:\n"
                                 << wrong.join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ArchiveClockSequenceTest, ::testing::Values(20261229u, 20261230u, 20261231u, 20270101u));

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
