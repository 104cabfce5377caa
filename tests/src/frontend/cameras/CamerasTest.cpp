// Cameras, their manager, the cameras facade and the camera adapters over a real device
// registry in a temporary directory, with frame providers that need no network.
#include "FakeFrameProvider.h"
#include "LogCapture.h"

#include "core/devices/DeviceManager.h"
#include "frontend/cameras/CameraQml.h"
#include "frontend/cameras/CameraWatcher.h"
#include "frontend/cameras/CamerasHelper.h"
#include "frontend/cameras/CamerasManager.h"

#include <json/JsonUtilities>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using oculon::CameraQml;
using oculon::CamerasManager;
using oculon::CameraWatcher;
using orvexcore::CameraSettings;
using orvexcore::Device;
using zelt::net::StableLinkState;
using zelttest::FakeFrameProvider;

namespace {

class RecordingCameraClient : public oculon::BackendCameraClient
{
public:
    void setCameraAddress(const oculon::ID& id, const orvexcore::NetworkAddress& address) override
    {
        sent.push_back({id, address.host + ":" + QString::number(address.port)});
    }

    std::vector<std::pair<QString, QString>> sent;
};

CameraSettings::Streams streamEntries(int count)
{
    CameraSettings::Streams streams;
    for (int i = 0; i < count; ++i) {
        streams.push_back({QStringLiteral("s%1").arg(i), QStringLiteral("rtsp://cam/full%1").arg(i),
                           QStringLiteral("rtsp://cam/preview%1").arg(i)});
    }
    return streams;
}

class CamerasTest : public ::testing::Test
{
protected:
    CamerasTest()
        : registry(dir.filePath("devices.json"))
    { }

    /// Inserts a device named \a name whose camera has \a streams entries; returns its id.
    QString addDevice(const QString& name, int streams)
    {
        Device device(name, Model::TQ_210, {"127.0.0.9", 80});
        CameraSettings camera = device.settings().camera();
        camera.streams = streamEntries(streams);
        device.settings().setCamera(camera);
        return registry.insert(std::move(device))->id();
    }

    Device& device(const QString& id) { return *registry.find(id); }

    QTemporaryDir dir;
    oculon::OculonConfig config;
    videoprocessing::VizorsSettings settings;
    std::vector<FakeFrameProvider*> made;
    orvexcore::DeviceManagerImpl registry;
};

std::vector<QString> names(const orvexcore::Camera& camera)
{
    std::vector<QString> result;
    for (const auto& stream : camera.streams())
        result.push_back(stream->name());
    return result;
}

} // namespace

TEST_F(CamerasTest, CameraMirrorsItsDeviceByPosition)
{
    const QString id = addDevice("A", 3);
    CameraWatcher camera(settings, config, &device(id), device(id).weakCamera(), FakeFrameProvider::factory(&made));
    ASSERT_EQ(camera.streams().size(), 3u);
    EXPECT_EQ(names(camera), (std::vector<QString> {"s0", "s1", "s2"}));
    EXPECT_EQ(camera.streams()[1]->fullSizeUrl(), "rtsp://cam/full1");
    EXPECT_EQ(camera.streams()[1]->linkState(), StableLinkState::CONNECTING) << "each stream is switched online";
    EXPECT_EQ(camera.uid(), id);
    EXPECT_EQ(camera.name(), "A");
    EXPECT_FALSE(camera.control().expired());

    QSignalSpy added(camera.streamsSignals().get(), &orvexcore::CameraStreamsSignals::streamAdded);
    QSignalSpy removed(camera.streamsSignals().get(), &orvexcore::CameraStreamsSignals::streamRemoved);
    orvexcore::CameraStream* last = camera.streams()[2];

    // Removing the front entry: the objects take their successors' values, the last one leaves
    // the list and stops playing but lives on with the camera.
    camera.removeStream(0);
    EXPECT_EQ(names(camera), (std::vector<QString> {"s1", "s2"}));
    EXPECT_EQ(camera.streams()[0]->previewUrl(), "rtsp://cam/preview1");
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][0].toInt(), 2);
    EXPECT_EQ(last->linkState(), StableLinkState::OFFLINE);
    EXPECT_EQ(device(id).settings().camera().streams.size(), 2u);

    camera.removeStream(2);
    EXPECT_EQ(removed.count(), 1) << "a position past the end changes nothing";

    camera.addStream("new", "rtsp://cam/nf", "rtsp://cam/np");
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(names(camera), (std::vector<QString> {"s1", "s2", "new"}));

    // An edit on a stream is written into the device's settings at its position.
    camera.streams()[1]->setName("renamed");
    EXPECT_EQ(device(id).settings().camera().streams[1].name, "renamed");
    camera.streams()[2]->setFullSizeUrl("rtsp://cam/other");
    EXPECT_EQ(device(id).settings().camera().streams[2].fullSizeUrl, "rtsp://cam/other");

    // Settings from elsewhere shrink the list one signal at a time, last first.
    removed.clear();
    CameraSettings shrunk = device(id).settings().camera();
    shrunk.streams.resize(1);
    camera.setCameraSettings(shrunk);
    ASSERT_EQ(removed.count(), 2);
    EXPECT_EQ(removed[0][0].toInt(), 2);
    EXPECT_EQ(removed[1][0].toInt(), 1);
    EXPECT_EQ(camera.cameraSettings(), shrunk);
}

TEST_F(CamerasTest, ManagerFollowsTheRegistry)
{
    const QString a = addDevice("A", 2);
    const QString b = addDevice("B", 0);
    const QString c = addDevice("C", 1);
    zelttest::LogCapture log;
    CamerasManager manager(settings, config, &registry, nullptr, FakeFrameProvider::factory(&made));
    ASSERT_EQ(manager.count(), 3);
    EXPECT_EQ(manager.at(1)->uid(), b);
    EXPECT_EQ(manager.getCamera(c)->name(), "C");

    const QVariantList streams = manager.streamsList();
    ASSERT_EQ(streams.size(), 3);
    EXPECT_EQ(streams[0].toMap().value("uid").toString(), a);
    EXPECT_EQ(streams[1].toMap().value("streamId").toInt(), 1);
    EXPECT_EQ(streams[2].toMap().value("device").toString(), "C");
    EXPECT_FALSE(streams[2].toMap().value("playing").toBool());
    // The preview provider of A's first stream is the second provider made.
    made.at(1)->report(StableLinkState::CONNECTED);
    EXPECT_TRUE(manager.streamsList()[0].toMap().value("playing").toBool());

    EXPECT_EQ(manager.at(-1), nullptr);
    EXPECT_EQ(manager.at(3), nullptr);
    EXPECT_EQ(manager.getCamera("nobody"), nullptr);
    EXPECT_TRUE(log.contains("Camera wrong index -1"));
    EXPECT_TRUE(log.contains("Camera wrong index 3"));
    EXPECT_TRUE(log.contains("Camera wrong uid nobody"));

    QSignalSpy aboutToInsert(&manager, &CamerasManager::cameraAboutToInsert);
    QSignalSpy inserted(&manager, &CamerasManager::cameraInserted);
    const QString d = addDevice("D", 1);
    ASSERT_EQ(aboutToInsert.count(), 1);
    EXPECT_EQ(aboutToInsert[0][0].toInt(), 3);
    EXPECT_EQ(inserted.count(), 1);

    QSignalSpy changed(&manager, &CamerasManager::cameraChanged);
    manager.deviceSettingsChanged(c);
    manager.deviceSettingsChanged("nobody");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toInt(), 2);

    // A removed device's camera goes; its adapter stays, detached, and reads as gone.
    CameraQml* adapterB = manager.getCamera(b);
    QSignalSpy aboutToRemove(&manager, &CamerasManager::cameraAboutToRemove);
    registry.remove(b);
    ASSERT_EQ(aboutToRemove.count(), 1);
    EXPECT_EQ(aboutToRemove[0][0].toInt(), 1);
    EXPECT_EQ(manager.count(), 3);
    EXPECT_EQ(manager.at(1)->uid(), c);
    EXPECT_EQ(adapterB->parent(), &manager);
    log.clear();
    adapterB->addStream("x");
    EXPECT_TRUE(log.contains("Failed to invoke 'addStream' for deleted camera"));
    EXPECT_EQ(manager.getCamera(d)->streams().size(), 1);
}

TEST_F(CamerasTest, NewStreamsGoOnlineOnTheirAddresses)
{
    // Streams made at start and a stream added later: every link that starts connecting starts
    // on the stream's address, never on an empty one (a real link logs that as a failure).
    const QString id = addDevice("A", 2);
    CameraWatcher camera(settings, config, &device(id), device(id).weakCamera(), FakeFrameProvider::factory(&made));
    camera.addStream("third", "rtsp://cam/full2", "rtsp://cam/preview2");
    ASSERT_EQ(camera.streams().size(), 3u);
    int previews = 0;
    for (const FakeFrameProvider* provider : made) {
        for (const QString& url : provider->connectingUrls)
            EXPECT_FALSE(url.isEmpty()) << provider->objectName().toStdString() << " went online without an address";
        if (provider->objectName() == "PreviewProvider") {
            ++previews;
            ASSERT_EQ(provider->connectingUrls.size(), 1u);
            EXPECT_EQ(provider->connectingUrls.front(), provider->url());
            EXPECT_TRUE(provider->url().startsWith("rtsp://cam/preview"));
        }
    }
    EXPECT_EQ(previews, 3);
    // The settings still hold what they held: nothing was written back over them.
    const auto stored = device(id).settings().camera().streams;
    ASSERT_EQ(stored.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(stored[i].name, streamEntries(2)[i].name);
        EXPECT_EQ(stored[i].previewUrl, streamEntries(2)[i].previewUrl);
        EXPECT_EQ(stored[i].fullSizeUrl, streamEntries(2)[i].fullSizeUrl);
    }
    EXPECT_EQ(stored[2].previewUrl, "rtsp://cam/preview2");
}

TEST_F(CamerasTest, AdapterListsStreamsAndOutlivesItsCamera)
{
    const QString id = addDevice("A", 2);
    auto camera = std::make_shared<CameraWatcher>(settings, config, &device(id), device(id).weakCamera(),
                                                  FakeFrameProvider::factory(&made));
    CameraQml adapter(camera, nullptr);
    EXPECT_EQ(adapter.uid(), id);
    ASSERT_NE(adapter.control(), nullptr);
    // All four adapters of the control.
    EXPECT_NE(adapter.control()->connection(), nullptr);
    EXPECT_NE(adapter.control()->orientation(), nullptr);
    EXPECT_NE(adapter.control()->filters(), nullptr);
    EXPECT_NE(adapter.control()->tracks(), nullptr);
    ASSERT_EQ(adapter.streams().size(), 2);

    QSignalSpy changed(&adapter, &CameraQml::streamsChanged);
    adapter.addStream("third");
    EXPECT_EQ(adapter.streams().size(), 3);
    EXPECT_EQ(adapter.streams()[2]->name(), "third");
    oculon::CameraStreamQml* lastAdapter = adapter.streams()[2];
    adapter.removeStream(0);
    EXPECT_EQ(adapter.streams().size(), 2);
    EXPECT_EQ(adapter.streams()[0]->name(), "s1");
    adapter.removeStream(-1);
    EXPECT_EQ(adapter.streams().size(), 2);
    EXPECT_GE(changed.count(), 2);
    EXPECT_EQ(lastAdapter->parent(), &adapter) << "taken out of the list, not destroyed";

    adapter.setUid("renamed");
    EXPECT_EQ(adapter.uid(), "renamed");

    // The camera goes: every stream adapter reads neutral values and refuses writes.
    oculon::CameraStreamQml* streamAdapter = adapter.streams()[0];
    zelttest::LogCapture log;
    camera.reset();
    EXPECT_EQ(streamAdapter->name(), QString());
    EXPECT_EQ(streamAdapter->linkState(), zelt::net::StableLinkStateQt::Value::OFFLINE);
    EXPECT_EQ(streamAdapter->source(), nullptr);
    EXPECT_EQ(streamAdapter->previewWidth(), 0);
    streamAdapter->setName("x");
    EXPECT_TRUE(log.contains("Failed to invoke 'setName' for deleted camera"));
    adapter.removeStream(0);
    EXPECT_TRUE(log.contains("Failed to invoke 'removeStream' for deleted camera"));

    // Built over a camera already gone.
    log.clear();
    CameraQml orphan(std::weak_ptr<orvexcore::Camera>(), nullptr);
    EXPECT_TRUE(orphan.uid().isEmpty());
    EXPECT_EQ(orphan.control(), nullptr);
    EXPECT_TRUE(orphan.streams().isEmpty());
    const auto messages = log.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Failed to create adapter for deleted camera"), 2);
}

TEST_F(CamerasTest, ControlFacadeOverAGoneControlLogsAndStaysEmpty)
{
    zelttest::LogCapture log;
    oculon::VizorQml facade(std::weak_ptr<orvexcore::Vizor>(), nullptr);
    EXPECT_EQ(facade.connection(), nullptr);
    EXPECT_EQ(facade.orientation(), nullptr);
    EXPECT_EQ(facade.filters(), nullptr);
    EXPECT_EQ(facade.tracks(), nullptr);
    EXPECT_TRUE(log.contains("Failed to create adapter for deleted camera control"));

    const QString id = addDevice("A", 0);
    auto facade2 = std::make_unique<oculon::VizorQml>(device(id).weakCamera(), nullptr);
    QPointer<QObject> connection = facade2->connection();
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->parent(), facade2.get());
    registry.remove(id);
    EXPECT_EQ(facade2->connection(), connection.data()) << "the adapters stay when the control goes";
    facade2.reset();
    EXPECT_FALSE(connection);
}

TEST_F(CamerasTest, FacadeEditsDevicesAndSavesTheVideoSettings)
{
    const QString a = addDevice("A", 1);
    const QString settingsFile = dir.filePath("vizors.conf");
    RecordingCameraClient client;
    zelttest::LogCapture log;
    auto helper = std::make_unique<oculon::CamerasHelper>(settingsFile, config, &client, &registry, nullptr,
                                                          FakeFrameProvider::factory(&made));
    QSignalSpy changed(helper.get(), &oculon::CamerasHelper::settingsChanged);

    helper->setAddress(a, "10.0.0.5", 554);
    EXPECT_EQ(client.sent, (std::vector<std::pair<QString, QString>> {{a, "10.0.0.5:554"}}));
    EXPECT_EQ(helper->address(a), (QVariantMap {{"host", "10.0.0.5"}, {"port", 554}}));
    EXPECT_EQ(changed.count(), 1);
    helper->setAddress(a, "10.0.0.5", 554);
    EXPECT_EQ(client.sent.size(), 2u) << "sent again";
    EXPECT_EQ(changed.count(), 1) << "but nothing changed";

    helper->setEnabled(a, true);
    helper->setEnabled(a, true);
    EXPECT_TRUE(helper->enabled(a));
    EXPECT_EQ(changed.count(), 2);

    EXPECT_EQ(helper->address("nobody"), QVariantMap());
    EXPECT_FALSE(helper->enabled("nobody"));
    helper->setAddress("nobody", "h", 1);
    helper->setEnabled("nobody", true);
    EXPECT_TRUE(log.contains("Failed to get camera address: device nobody not found"));
    EXPECT_TRUE(log.contains("Failed to get camera enabled: device nobody not found"));
    EXPECT_TRUE(log.contains("Failed to set camera address: device nobody not found"));
    EXPECT_TRUE(log.contains("Failed to set camera enabled: device nobody not found"));
    EXPECT_EQ(client.sent.size(), 2u);

    // A device inserted later is followed too.
    const QString b = addDevice("B", 2);
    helper->setEnabled(b, true);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed[2][0].toString(), b);
    EXPECT_EQ(helper->streamsList().size(), 3);
    EXPECT_EQ(helper->getCamera(b)->name(), "B");
    EXPECT_EQ(helper->getCamera(""), nullptr);
    // No tracks adapter yet: nothing happens and nothing is logged here.
    log.clear();
    helper->setCurrentTrack(a, 7);
    helper->setForcingTrack(a, 7);
    EXPECT_TRUE(log.messages().empty());

    helper.reset();
    const QJsonObject saved = json::fromFile(settingsFile);
    EXPECT_EQ(saved.value("pipSettings").toObject().value("pipAspectWidth").toInt(), 4);
    EXPECT_EQ(saved.value("rtspSettings").toObject().value("latency").toInt(), 0);
}
