#include "LoopbackBlocks.h"
#include "TrackWiring.h"

#include <FakeCamera.h>
#include <FakeDevice.h>

#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/tracks/DeviceTrackObjectProviderImpl.h>

#include <json/JsonComposer>
#include <json/JsonUtilities>

#include <QJsonArray>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace zelttest {

using orvexcore::Device;

TEST(TrackWiring, TracksReachTheViewsAndTracesSurviveTheTeardown)
{
    FakeDeviceOptions options;
    options.address = loopback::wiring.address(2);
    FakeDevice service(options);
    service.acceptCredentials("admin", "");
    FakeCamera camera(service);
    service.start();

    QTemporaryDir dir;
    const QString tracesFile = dir.filePath("orvex-oculon_tracks_traces.json");
    oculon::OculonPreferences mainPreferences;
    oculon::ArchivePreferences archivePreferences;
    archivePreferences.tracksVisibilityByDeviceUnitType[orvexcore::DeviceUnitType::UNDEFINED] = false;
    mainPreferences.tracksTraces.color = QColor(0, 0, 255);
    orvexcore::FixedUnitInfoManager units;
    units.setInfos({{orvexcore::DeviceUnitType::RADAR, "R", "r1"}});
    orvexcore::DeviceManagerImpl registry(dir.filePath("devices.json"));
    Device device("Device", Model::TQ_210, service.httpSettings());
    const Device::ID id = device.id();
    registry.insert(std::move(device));
    auto store = std::make_shared<oculon::DeviceTrackObjectsProviderImpl>(&units, &registry);
    auto traces = std::make_shared<oculon::TracksTracesProvider>(store, tracesFile);
    {
        // The engine's children point into these: they go after it.
        DeviceUnitInfoModel unitModel(&units);
        oculon::ManualModeWatcher watcher(nullptr);
        oculon::BackendClient backend(&registry);
        oculon::CamerasHelper cameras(dir.filePath("vizors.conf"), oculon::OculonConfig(), &backend, &registry, nullptr);
        QQmlEngine engine;
        const auto settings = oculon::publishTrackDisplaySettings(engine, mainPreferences, archivePreferences);
        EXPECT_TRUE(archivePreferences.tracksVisibilityByDeviceUnitType[orvexcore::DeviceUnitType::UNDEFINED]);
        EXPECT_EQ(engine.rootContext()->contextProperty("archiveTracksDisplaySettings").value<QObject*>(),
                  settings.archive);
        auto* tracksModel = new oculon::TracksModel(store.get(), &engine);
        oculon::publishTrackModels(engine, store.get(), tracksModel, &unitModel, *settings.main);
        oculon::registerTargetSelection(store.get(), &watcher, &cameras);
        const oculon::TrackTraces published = oculon::publishTrackTraces(engine, mainPreferences, traces, registry);
        traces.reset();

        Device& held = *registry.find(id);
        held.setEnabled(true);
        held.connection().start();
        held.authentication().start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return service.webSocketPeers() > 0; }, 20000));

        orvexcore::Track track;
        track.id = {4, "u", "r1", id};
        track.points.append(orvexcore::TrackPoint());
        service.push({{"type", "tracks"}, {"tracks", QJsonArray {json::toValue(track)}}});
        auto* models = engine.rootContext()->contextProperty("mainTracksModels").value<QObject*>();
        ASSERT_NE(models, nullptr);
        auto* targets = qobject_cast<QAbstractItemModel*>(models->property("targetModel").value<QObject*>());
        ASSERT_NE(targets, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return targets->rowCount() == 1; }, 20000));

        auto* helper = engine.rootContext()->contextProperty("tracksTracesHelper").value<QObject*>();
        EXPECT_EQ(helper, published.helper);
        EXPECT_EQ(published.helper->color(), QColor(0, 0, 255));
        auto* provider = dynamic_cast<ImageTracesProvider*>(engine.imageProvider("tracksTraces"));
        ASSERT_EQ(provider, published.imageProvider);
        QSize size;
        EXPECT_EQ(provider->requestImage(id + "/10/5", &size, QSize()).pixelColor(10, 10), QColor(0, 0, 255, 110));

        published.helper->setColor(QColor(255, 0, 0));
        published.helper->setMaxCount(7);
        published.helper->setVisible(true);
        EXPECT_EQ(mainPreferences.tracksTraces.color, QColor(255, 0, 0));
        EXPECT_EQ(mainPreferences.tracksTraces.maxCount, 7);
        EXPECT_TRUE(mainPreferences.tracksTraces.visible);
        EXPECT_EQ(provider->requestImage(id + "/10/5", &size, QSize()).pixelColor(10, 10), QColor(255, 0, 0, 110));
        EXPECT_FALSE(QFile::exists(tracesFile));
        held.connection().stop();
    }
    // The engine's children released their shares; the store's last share writes the file.
    EXPECT_TRUE(QFile::exists(tracesFile));
    const QJsonArray written = json::fromFile(tracesFile).value("traces").toArray();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0].toObject().value("first").toString(), id);
}

} // namespace zelttest
