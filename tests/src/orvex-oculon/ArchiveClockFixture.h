#pragma once

// The archive playback clock and the objects the archive window calls, over the archive
// connection as start-up wires it, against a scripted archive player on loopback that tells only
// the moments at which its playback starts, pauses or stops, and replays a recording as a recorder
// does: with gaps, a seek landing on the next recorded moment, on a frame some milliseconds after
// the second asked, or at the end, where playback stops by itself.
//
// What the operator must see, judged from the server alone: the clock runs exactly while the
// server plays and shows the server's moment within a second. It may show no moment instead, and
// only then, where the server has not told where it stands since its replay last moved without a
// word (a seek, an outage, a restart) and either stands or refused what would have made it tell;
// while the server cannot be reached it shows none. The server is sought only to moments the
// operator pressed Play at. (Refused: the last command it took since was one it did not carry out;
// a command it carried out since may have made it tell, and the client must have sent it.) Where
// it failed a seek without saying whether it carried it out and pushed nothing since, no client
// can know where it stands, and no moment is right too.
#include "ArchiveWiring.h"

#include <ScriptedArchivePlayer.h>

#include <core/archive/client/PlayerApiAdapter.h>
#include <frontend/archive/AuthConnectionQml.h>
#include <frontend/archive/PlayerQml.h>
#include <frontend/archive/TimelineQml.h>

#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zelttest {

class ArchiveClockFixture : public ::testing::Test
{
protected:
    /// \a readTimeout is the client's read time-out; the server's late answers come half as late
    /// again, its slow ones at three quarters of it.
    explicit ArchiveClockFixture(std::chrono::milliseconds readTimeout = std::chrono::milliseconds(600))
        : readTimeout(readTimeout)
    {
    }

    /// The recording of the tests' archive: from 08:01 to 08:58 of 1 March 2024, with gaps from
    /// 08:13 to 08:16 and from 08:33:30 to 08:36.
    static QList<QPair<QDateTime, QDateTime>> recordingWithGaps()
    {
        const auto at = [](int h, int m, int s = 0) { return QDateTime(QDate(2024, 3, 1), QTime(h, m, s), Qt::UTC); };
        return {{at(8, 1), at(8, 13)}, {at(8, 16), at(8, 33, 30)}, {at(8, 36), at(8, 58)}};
    }

    void SetUp() override
    {
        ScriptedArchivePlayer::Options options;
        options.late = readTimeout * 3 / 2;
        options.slow = readTimeout * 3 / 4;
        options.recorded = recordingWithGaps();
        options.frameOffset = frameOffset;
        peer = std::make_unique<ScriptedArchivePlayer>(options);
        peer->start();
        orvex::archive::core::Settings defaults = peer->clientSettings();
        defaults.mediaStream.rtsp.host = "127.0.0.1";
        defaults.mediaStream.rtsp.port = 9;
        defaults.connectOnStartup = true;
        archive = oculon::makeArchiveConnection(defaults, dir.filePath("archive.json"));
        orvexcore::ConnectionTimings timings = archive.connection->timings();
        // A loaded machine must not drop a live link; a lost one is tried again soon.
        timings.pong = std::chrono::milliseconds(30000);
        timings.retry = std::chrono::milliseconds(300);
        archive.connection->setTimings(timings);
        archive.connection->httpClient().setReadTimeout(readTimeout);
        control = std::make_unique<orvex::archive::frontend::AuthConnectionQml>(
            archive.connection.get(), archive.login.get(), archive.settings.connectOnStartup);
        oculon::wireArchiveConnection(archive, control.get());
        makeClient();
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
    }

    /// The adapter and the objects the archive window calls, as start-up makes them.
    void makeClient()
    {
        adapter = std::make_shared<orvex::archive::client::PlayerApiAdapter>(archive.client.get(),
                                                                             archive.connection.get());
        if (retryPace)
            adapter->setRetryPace(retryPace->first, retryPace->second);
        player = std::make_unique<orvex::archive::frontend::PlayerQml>(adapter);
        timeline = std::make_unique<orvex::archive::frontend::TimelineQml>(*adapter);
    }

    /// The client ends and starts again on the same connection, as a restarted program does: it
    /// knows nothing of the server.
    void restartClient()
    {
        timeline.reset();
        player.reset();
        adapter.reset();
        makeClient();
    }

    void TearDown() override
    {
        peer->setChooser(nullptr);
        peer->setStateChooser(nullptr);
        timeline.reset();
        player.reset();
        adapter.reset();
        control.reset();
        archive = {};
        peer.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    }

    bool connected() const
    {
        return archive.connection->state() == zelt::rest::ConnectionState::CONNECTED
            && archive.login->state() == orvexcore::DeviceAuthenticationState::SUCCESS;
    }

    bool reachable() const
    {
        return peer->isUp() && archive.connection->state() == zelt::rest::ConnectionState::CONNECTED;
    }

    bool serverPlays() const { return peer->state() == QLatin1String("PLAYING"); }

    /// Whether the clock shows what the server does (see the top of this file).
    bool agrees() const
    {
        const QDateTime shown = timeline->currentTimestamp();
        if (!reachable())
            return !shown.isValid();
        if (!shown.isValid())
            return (!peer->momentTold() && (!serverPlays() || peer->refusedSinceUntold())) || peer->seekInDoubt();
        return timeline->isRunning() == serverPlays() && std::abs(shown.msecsTo(peer->moment())) <= 1000;
    }

    /// The moment the server is sought to for a press at \a moment: its whole second of UTC.
    static QDateTime pressedMoment(const QDateTime& moment)
    {
        const QDateTime utc = moment.toUTC();
        return utc.addMSecs(-utc.time().msec());
    }

    /// As the window's bar and track rows start playback: the seek, then the play.
    void playFrom(const QDateTime& moment)
    {
        pressed.insert(pressedMoment(moment));
        player->seek(moment);
        player->play();
    }

    /// The seeks the server got that the operator did not press, none if all is well.
    QStringList soughtUnpressed() const
    {
        QStringList unpressed;
        for (const QDateTime& moment : peer->seeks()) {
            if (!pressed.contains(moment))
                unpressed << (moment.isValid() ? moment.toString("hh:mm:ss") : QStringLiteral("(empty)"));
        }
        return unpressed;
    }

    /// Waits until the server has been idle for a while: no command or question arrived, none
    /// being served, no push on its way.
    void settle()
    {
        QElapsedTimer idle;
        idle.start();
        int requests = peer->arrivals() + peer->questions();
        (void)QTest::qWaitFor(
            [&] {
                const int now = peer->arrivals() + peer->questions();
                if (now != requests || peer->busy() > 0 || peer->pushesPending() > 0) {
                    requests = now;
                    idle.restart();
                }
                return idle.elapsed() >= 500;
            },
            60000);
    }

    /// Settles, then waits until the clock agrees with the server and checks it goes on agreeing;
    /// a push or a state answer still on its way may put it out for a moment, no longer.
    bool follows()
    {
        settle();
        const auto agreeing = [&] { return agrees(); };
        if (!QTest::qWaitFor(agreeing, 3 * readTimeout.count() + 2000))
            return false;
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 1500) {
            (void)QTest::qWaitFor([&] { return !agreeing() || held.elapsed() >= 1500; }, 3000);
            if (!agreeing() && !QTest::qWaitFor(agreeing, readTimeout.count()))
                return false;
        }
        return agreeing();
    }

    /// What the server and the clock do, for a failure's message.
    std::string seen(const QString& what = QString()) const
    {
        const QDateTime shown = timeline->currentTimestamp();
        return QStringLiteral("%1the server %2 at %3%4, the clock %5 at %6")
            .arg(what.isEmpty() ? QString() : "[" + what + "] ")
            .arg(!reachable() ? "cannot be reached, " : "")
            .arg(peer->moment().toString("hh:mm:ss"))
            .arg(QStringLiteral(" (%1%2)")
                     .arg(serverPlays() ? "plays" : "stands")
                     .arg(peer->momentTold() ? ", told" : ", untold"))
            .arg(timeline->isRunning() ? "runs" : "stands")
            .arg(shown.isValid() ? shown.toString("hh:mm:ss") : QStringLiteral("no moment"))
            .toStdString();
    }

    const std::chrono::milliseconds readTimeout;
    /// Where the recording's frames fall after each whole second; set before SetUp.
    std::chrono::milliseconds frameOffset {0};
    /// The adapter's pace of asking again and trying again, where a test shortens it.
    std::optional<std::pair<std::chrono::milliseconds, std::chrono::milliseconds>> retryPace;
    QTemporaryDir dir;
    std::unique_ptr<ScriptedArchivePlayer> peer;
    oculon::ArchiveConnection archive;
    std::unique_ptr<orvex::archive::frontend::AuthConnectionQml> control;
    std::shared_ptr<orvex::archive::client::PlayerApiAdapter> adapter;
    std::unique_ptr<orvex::archive::frontend::PlayerQml> player;
    std::unique_ptr<orvex::archive::frontend::TimelineQml> timeline;
    /// The moments the operator pressed Play at, to the whole second of UTC.
    QSet<QDateTime> pressed;
};

} // namespace zelttest
