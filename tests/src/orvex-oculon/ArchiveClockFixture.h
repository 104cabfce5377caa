#pragma once

// The archive playback clock and the objects the archive window calls, over the archive
// connection as start-up wires it, against a scripted archive player on loopback that tells only
// the moments at which its playback starts, pauses or stops.
#include "ArchiveWiring.h"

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

#include <chrono>
#include <cstdlib>
#include <memory>

namespace zelttest {

/// The client's read time-out here; the server's late answers come later than it.
constexpr std::chrono::milliseconds archiveClockReadTimeout {600};

class ArchiveClockFixture : public ::testing::Test
{
protected:
    static constexpr std::chrono::milliseconds readTimeout = archiveClockReadTimeout;

    void SetUp() override
    {
        ScriptedArchivePlayer::Options options;
        options.late = readTimeout * 3 / 2;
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
        adapter = std::make_shared<orvex::archive::client::PlayerApiAdapter>(archive.client.get(),
                                                                             archive.connection.get());
        player = std::make_unique<orvex::archive::frontend::PlayerQml>(adapter);
        timeline = std::make_unique<orvex::archive::frontend::TimelineQml>(*adapter);
        ASSERT_TRUE(QTest::qWaitFor([&] { return connected(); }, 20000));
    }

    void TearDown() override
    {
        peer->setChooser(nullptr);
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

    /// What the operator sees the clock should do: run while the server plays and can be reached.
    bool serverPlays() const
    {
        return peer->isUp() && archive.connection->state() == zelt::rest::ConnectionState::CONNECTED
            && peer->state() == QLatin1String("PLAYING");
    }

    /// Whether the clock shows what the server does: it runs exactly while the server plays and
    /// can be reached, at the server's moment within a second (while the server cannot be reached,
    /// at any moment); or, where \a unknownAllowed, it shows none.
    bool agrees(bool unknownAllowed) const
    {
        const QDateTime shown = timeline->currentTimestamp();
        if (!shown.isValid())
            return unknownAllowed;
        if (timeline->isRunning() != serverPlays())
            return false;
        if (!peer->isUp() || archive.connection->state() != zelt::rest::ConnectionState::CONNECTED)
            return true;
        return std::abs(shown.msecsTo(peer->moment())) <= 1000;
    }

    /// Waits until the commands of a step have reached the server (or cannot) and the server has
    /// answered them and sent its pushes.
    void waitQuiet(int arrivalsBefore, int commands)
    {
        QElapsedTimer since;
        since.start();
        (void)QTest::qWaitFor(
            [&] {
                return peer->arrivals() >= arrivalsBefore + commands
                    || archive.connection->state() != zelt::rest::ConnectionState::CONNECTED;
            },
            3 * readTimeout.count() * (commands + 1));
        (void)QTest::qWaitFor([&] { return since.elapsed() > 200 && peer->busy() == 0 && peer->pushesPending() == 0; },
                        10000);
    }

    QTemporaryDir dir;
    std::unique_ptr<ScriptedArchivePlayer> peer;
    oculon::ArchiveConnection archive;
    std::unique_ptr<orvex::archive::frontend::AuthConnectionQml> control;
    std::shared_ptr<orvex::archive::client::PlayerApiAdapter> adapter;
    std::unique_ptr<orvex::archive::frontend::PlayerQml> player;
    std::unique_ptr<orvex::archive::frontend::TimelineQml> timeline;
};

} // namespace zelttest
