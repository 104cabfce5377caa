#include "ControllerTestSupport.h"

#include "frontend/controller/ControllerClient.h"
#include "frontend/controller/ControllerObjectsProvider.h"
#include "frontend/controller/ControllersBinder.h"
#include "frontend/controller/ControllersModel.h"

#include <FakeController.h>
#include <LogCapture.h>
#include <LoopbackBlocks.h>

#include <core/devices/DeviceManager.h>
#include <exception/MissingEntity>
#include <rest/HttpWsConnection>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using oculon::ControllerObject;
using oculon::ControllerObjectsProvider;

namespace {

/// The provider's signals as "name(index)" in emission order.
class SignalLog
{
public:
    explicit SignalLog(ControllerObjectsProvider& provider)
    {
        auto record = [this](const char* name) { return [this, name](int index) { entries << QStringLiteral("%1(%2)").arg(name).arg(index); }; };
        QObject::connect(&provider, &ControllerObjectsProvider::updated, record("updated"));
        QObject::connect(&provider, &ControllerObjectsProvider::aboutToInsert, record("aboutToInsert"));
        QObject::connect(&provider, &ControllerObjectsProvider::inserted, record("inserted"));
        QObject::connect(&provider, &ControllerObjectsProvider::aboutToRemove, record("aboutToRemove"));
        QObject::connect(&provider, &ControllerObjectsProvider::removed, record("removed"));
    }
    QStringList take()
    {
        QStringList result;
        result.swap(entries);
        return result;
    }
    QStringList entries;
};

QStringList ids(const ControllerObjectsProvider& provider)
{
    QStringList result;
    for (int i = 0; i < provider.count(); ++i)
        result << provider.controller(i).deviceId;
    return result;
}

} // namespace

TEST(ControllerObject, MapHoldsEveryKeyAndImageNames)
{
    ControllerObject record;
    const QVariantMap empty = record.toVariant().toMap();
    EXPECT_EQ(empty.keys(),
              (QStringList {"cpu_load", "developer_mode", "development", "disk", "id", "images", "memory", "name",
                            "network", "revision", "serviceVersions", "services", "system", "version"}));
    EXPECT_EQ(empty["id"], QVariant(QString()));
    EXPECT_EQ(empty["disk"].toMap().size(), 4);
    EXPECT_EQ(empty["memory"].toMap().keys(), (QStringList {"available", "cache", "free", "shared", "swapFree",
                                                             "swapTotal", "swapUsed", "total", "used"}));
    EXPECT_EQ(empty["development"].toMap(),
              (QVariantMap {{"vpn", false}, {"ssh", false}, {"samba", false}, {"camera_web_interface", false},
                            {"video_record", false}, {"port_filtering", true}}));

    record.deviceId = "dev-1";
    record.services = {{"radar", "1", "running", "Up"}, {"radar", "2", "exited", "Down"}};
    record.serviceVersions = {{"radar", "1.2"}, {"ghost", "0.1"}};
    for (const char* repository : {"team/base/runner", "plain", "ends/", ""})
        record.images.append({repository, "id", "tag", "240101"});
    record.memoryState.swapFree = "2G";
    const QVariantMap map = record.toVariant().toMap();
    QStringList names;
    for (const QVariant& image : map["images"].toList())
        names << image.toMap()["name"].toString();
    EXPECT_EQ(names, (QStringList {"runner", "plain", "", ""}));
    EXPECT_EQ(map["images"].toList()[0].toMap()["repository"], "team/base/runner");
    EXPECT_EQ(map["services"].toList().size(), 2) << "duplicates stay, in order";
    EXPECT_EQ(map["services"].toList()[1].toMap()["status"], "Down");
    EXPECT_EQ(map["serviceVersions"].toMap()["ghost"], "0.1");
    EXPECT_EQ(map["memory"].toMap()["swapFree"], "2G");

    record.cpuLoad = "12%";
    EXPECT_EQ(map["cpu_load"], QVariant(QString())) << "a snapshot";
}

TEST(ControllerObjectsProvider, SignalsComeInOrderAroundEachChange)
{
    ControllerObjectsProvider provider;
    SignalLog log(provider);
    EXPECT_EQ(provider.count(), 0);
    EXPECT_THROW(provider.controller(0), std::out_of_range);
    try {
        provider.setSystemState("nobody", "ok");
        ADD_FAILURE() << "no record";
    } catch (const exception::MissingEntity& error) {
        EXPECT_NE(std::string(error.what()).find("Controller not found, uid: \"nobody\""), std::string::npos);
    }
    {
        zelttest::LogCapture capture;
        provider.removeController("nobody");
        EXPECT_TRUE(capture.contains("Failed to remove controller: "));
        EXPECT_TRUE(capture.contains("Controller not found, uid: \"nobody\""));
    }
    EXPECT_TRUE(log.take().isEmpty());

    for (const char* id : {"a", "b", "c"})
        provider.addController(id, QStringLiteral("name %1").arg(id));
    EXPECT_EQ(log.take(), (QStringList {"aboutToInsert(0)", "inserted(0)", "aboutToInsert(1)", "inserted(1)",
                                        "aboutToInsert(2)", "inserted(2)"}));
    EXPECT_EQ(provider.controller("b").name, "name b");
    EXPECT_TRUE(provider.controller("b").development.portFiltering);

    provider.setSystemState("c", "ok");
    provider.setSystemState("c", "ok");
    provider.setInfo("c", "1.0", "abc");
    EXPECT_EQ(log.take(), (QStringList {"updated(2)", "updated(2)", "updated(2)"})) << "equal values still signal";
    EXPECT_EQ(provider.controller(2).systemState, "ok");
    EXPECT_EQ(provider.controller(2).revision, "abc");
    EXPECT_TRUE(provider.controller(1).systemState.isEmpty());

    provider.setVpnEnabled("a", true);
    provider.setPortFilteringEnabled("a", false);
    EXPECT_TRUE(provider.controller("a").development.vpn);
    EXPECT_FALSE(provider.controller("a").development.portFiltering);
    log.take();

    provider.removeController("a");
    EXPECT_EQ(log.take(), (QStringList {"aboutToRemove(0)", "removed(0)"}));
    EXPECT_EQ(ids(provider), (QStringList {"b", "c"}));

    provider.updateDeviceId("b", "C");
    EXPECT_EQ(log.take(), (QStringList {"updated(0)"}));
    provider.addController("c", "again");
    provider.setCpuLoad("c", "5");
    EXPECT_EQ(provider.controller(1).cpuLoad, "5") << "the first of a repeated id";
    EXPECT_TRUE(provider.controller(2).cpuLoad.isEmpty());
    EXPECT_EQ(provider.controller("C").name, "name b") << "ids compare exactly";
}

TEST(ControllersModel, RelaysTheProviderToViews)
{
    auto provider = std::make_shared<ControllerObjectsProvider>();
    provider->addController("first", "First");
    ControllersModel model(provider, nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray> {{257, "uid"}, {258, "controller"}}));

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    provider->addController("second", "Second");
    provider->addController("third", "Third");
    ASSERT_EQ(inserted.size(), 2);
    EXPECT_EQ(inserted[1][1].toInt(), 2);
    EXPECT_EQ(inserted[1][2].toInt(), 2);
    EXPECT_EQ(model.deviceIndexByUid("third"), 2);
    EXPECT_EQ(model.deviceIndexByUid("THIRD"), -1);
    EXPECT_EQ(model.data(model.index(1, 0), ControllersModel::UidRole), QVariant("second"));
    EXPECT_EQ(model.data(model.index(1, 0), ControllersModel::DataRole).toMap()["name"], "Second");
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::DisplayRole).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0) << "rows have no children";

    provider->setCpuLoad("third", "9");
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(2, 0));
    EXPECT_EQ(changed[0][2].value<QVector<int>>(), QVector<int> {ControllersModel::DataRole});

    provider->removeController("first");
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(model.deviceIndexByUid("third"), 1);
}

/// A registry, an archive connection and the binder between them and the client and records.
class ControllersBinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        using zelttest::loopback::controllers;
        archiveAgent = std::make_unique<zelttest::FakeController>(
            zelttest::FakeControllerOptions {controllers.address(20), 0, 0, true});
        ASSERT_TRUE(archiveAgent->start());
        settings.port = archiveAgent->port();
        settings.breakPort = archiveAgent->breakPort();
        for (int i = 21; i < 24; ++i) {
            agents.push_back(std::make_unique<zelttest::FakeController>(
                zelttest::FakeControllerOptions {controllers.address(i), settings.port, settings.breakPort, true}));
            ASSERT_TRUE(agents.back()->start());
        }
        client = std::make_unique<oculon::ControllerClient>(settings, nullptr);
        registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath("devices.json"));
        archive = std::make_unique<zelt::rest::HttpWsConnection>(http::ConnectionSettings {archiveAgent->address(), 9},
                                                                 http::ConnectionSettings {archiveAgent->address(), 10},
                                                                 QStringLiteral("Archive"));
    }

    void addDevice(const QString& name, int agent)
    {
        registry->insert(orvexcore::Device(name, Model::TQ_210, {agents[agent]->address(), 18080}));
    }

    orvexcore::Device& device(const QString& name)
    {
        for (orvexcore::Device& each : *registry) {
            if (each.name() == name)
                return each;
        }
        throw std::runtime_error("no device");
    }

    /// Answers of get_info per agent, by asking the client for each record's agent.
    int infoArrivals(int agent) { return agents[agent]->arrivals("info"); }

    void askInfo(const QString& id)
    {
        bool answered = false;
        client->getInfo(id, [&answered](const QJsonObject&) { answered = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000)) << id.toStdString();
    }

    QTemporaryDir dir;
    oculon::ControllerSettings settings;
    std::unique_ptr<zelttest::FakeController> archiveAgent;
    std::vector<std::unique_ptr<zelttest::FakeController>> agents;
    std::unique_ptr<oculon::ControllerClient> client;
    ControllerObjectsProvider provider;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::unique_ptr<zelt::rest::HttpWsConnection> archive;
};

TEST_F(ControllersBinderTest, RecordsAndAgentClientsFollowTheRegistryAndTheArchive)
{
    addDevice("north", 0);
    addDevice("south", 1);
    SignalLog log(provider);
    oculon::ControllersBinder::bind(&provider, client.get(), registry.get(), archive.get());
    const QString north = device("north").id();
    const QString south = device("south").id();
    EXPECT_EQ(ids(provider), (QStringList {north, south, "orvex-archive"}));
    EXPECT_EQ(provider.controller("orvex-archive").name, "ORVEX Archive");
    askInfo(north);
    askInfo(south);
    askInfo("orvex-archive");
    EXPECT_EQ(infoArrivals(0), 1);
    EXPECT_EQ(infoArrivals(1), 1);
    EXPECT_EQ(archiveAgent->arrivals("info"), 1);
    log.take();

    // A later device: its clients exist before its record is announced.
    bool clientReady = false;
    QObject::connect(&provider, &ControllerObjectsProvider::inserted, [&](int index) {
        const QString id = provider.controller(index).deviceId;
        client->getInfo(id, [&clientReady](const QJsonObject&) { clientReady = true; });
    });
    addDevice("east", 2);
    EXPECT_EQ(log.take(), (QStringList {"aboutToInsert(3)", "inserted(3)"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return clientReady; }, 10000));
    const QString east = device("east").id();

    // Saving a device's settings with the same host cancels nothing on its agent.
    device("north").connection().setNetworkSettings({agents[0]->address(), 18081});
    QTest::qWait(100);
    EXPECT_EQ(agents[0]->arrivals("cancel_current_operation", zelttest::FakeController::Port::Break), 0);

    // A new host: one cancellation at the old break address, then the agent is reached at the new one.
    device("north").connection().setNetworkSettings({agents[1]->address(), 18080});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return agents[0]->arrivals("cancel_current_operation", zelttest::FakeController::Port::Break) == 1; },
        10000));
    ASSERT_TRUE(zelttest::reachesAgent(*client, north, *agents[1]));
    askInfo(north);
    EXPECT_EQ(infoArrivals(0), 1);
    EXPECT_EQ(infoArrivals(1), 2);
    EXPECT_EQ(agents[0]->arrivals("cancel_current_operation", zelttest::FakeController::Port::Break), 1);

    // The id changes; a later settings change still reaches the device's agent under its new id.
    device("south").setId("south-2");
    emit registry->idChanged(south, "south-2");
    EXPECT_EQ(log.take(), (QStringList {"updated(1)"}));
    EXPECT_EQ(provider.controller(1).deviceId, "south-2");
    askInfo("south-2");
    device("south").connection().setNetworkSettings({agents[2]->address(), 18080});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return agents[1]->arrivals("cancel_current_operation", zelttest::FakeController::Port::Break) == 1; },
        10000));
    ASSERT_TRUE(zelttest::reachesAgent(*client, "south-2", *agents[2]));
    const int eastBefore = infoArrivals(2);
    askInfo("south-2");
    EXPECT_EQ(infoArrivals(2), eastBefore + 1);

    // Removal: the record goes, then the agent's clients after its cancellation.
    registry->remove(east);
    EXPECT_EQ(log.take(), (QStringList {"aboutToRemove(3)", "removed(3)"}));
    EXPECT_TRUE(client->hasClients(east)) << "until the cancellation has ended";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return agents[2]->arrivals("cancel_current_operation", zelttest::FakeController::Port::Break) >= 1; },
        10000));
    // The clients go when the client has the cancellation's answer, not when the agent has the
    // request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !client->hasClients(east); }, 10000));
    zelttest::LogCapture capture;
    client->getInfo(east, [](const QJsonObject&) { ADD_FAILURE() << "no clients any more"; });
    EXPECT_TRUE(capture.contains("Failed to post controller message: "));

    // The archive server moves: its record stays as it was.
    archive->setHttpSettings({agents[2]->address(), 9});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return archiveAgent->arrivals("cancel_current_operation", zelttest::FakeController::Port::Break) == 1; },
        10000));
    EXPECT_EQ(ids(provider), (QStringList {north, "south-2", "orvex-archive"}));
    EXPECT_EQ(provider.controller("orvex-archive").name, "ORVEX Archive");
}
