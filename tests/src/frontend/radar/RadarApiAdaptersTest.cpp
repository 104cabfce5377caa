// The radar adapters, the work zone session and the jammer provider over the real radar client of
// a device, against fake device services on 127.0.0.190 to 127.0.0.193.
#include "../../core/DeviceClientFixture.h"
#include "SignalLog.h"

#include <LoopbackBlocks.h>

#include <core/devices/DeviceManager.h>
#include <frontend/devices/JammerDataProvider.h>
#include <frontend/devices/PhyzoneHelper.h>
#include <frontend/radar/RadarQml.h>

#include <json/JsonComposer>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace zelttest {

namespace {

/// The property names of "name=value" notes.
QStringList names(const QStringList& notes)
{
    QStringList result;
    for (const QString& note : notes)
        result << note.section('=', 0, 0);
    return result;
}

/// Waits until \a log holds \a count notes in all and returns them.
QStringList waitNotes(SignalLog& log, int count)
{
    QStringList notes;
    QTest::qWaitFor(
        [&] {
            notes << log.take();
            return notes.size() >= count;
        },
        20000);
    QTest::qWait(100);
    return notes + log.take();
}

} // namespace

class RadarPanelsApiTest : public DeviceClientFixture
{
protected:
    RadarPanelsApiTest() { resultArea = "radar/"; }

    void start(int addressIndex)
    {
        createService(loopback::radarPanels.address(addressIndex));
        fakeRadar->setSetting("position", json::toValue(oculon::RadarPosition {QGeoCoordinate(55.5, 37.25, 0), 10}));
        startDevice();
        takeEvents();
    }

    /// Moves the started device into a registry; the fixture's own record of it is spent.
    orvexcore::Device& register_()
    {
        manager = std::make_unique<orvexcore::DeviceManagerImpl>(directory.filePath("devices.json"));
        return *manager->insert(std::move(*device));
    }

    QTemporaryDir directory;
    std::unique_ptr<orvexcore::DeviceManagerImpl> manager;
};

TEST_F(RadarPanelsApiTest, ProbeAndPositionWritesComeBackBeforeTheCallReturns)
{
    start(0);
    oculon::RadarQml adapter(device->weakRadar(), nullptr);
    SignalLog probeLog(adapter.probe());
    SignalLog syncLog(adapter.probeSyncState());
    SignalLog positionLog(adapter.position());

    adapter.probe()->setProperty("sensitivity", int(Sensitivity::LEVEL_2));
    EXPECT_EQ(probeLog.take(), QStringList({"sensitivity=2"}));
    ASSERT_TRUE(waitResults("radar/set_sensitivity", 1));
    EXPECT_EQ(service->requests("radar/set_sensitivity"), QList<QJsonObject>({QJsonObject {{"value", "LEVEL_2"}}}));
    settle();
    syncLog.take();
    takeEvents();

    // A refusal puts the old value back and marks that setting alone.
    service->setNextFault("radar/set_sensitivity", FakeFault::Forbidden);
    adapter.probe()->setSensitivity(Sensitivity::LEVEL_3);
    EXPECT_EQ(probeLog.take(), QStringList({"sensitivity=3"}));
    ASSERT_TRUE(waitResults("radar/set_sensitivity", 1));
    settle();
    EXPECT_EQ(probeLog.take(), QStringList({"sensitivity=2"}));
    EXPECT_EQ(syncLog.take(),
              QStringList({"sensitivity=" + QString::number(orvexcore::SynchronizationState::NOT_PERMITTED)}));
    EXPECT_EQ(adapter.probe()->sensitivity(), Sensitivity::LEVEL_2);

    // The azimuth goes with the cached coordinate, as one record; both parts are announced.
    adapter.position()->setAzimuth(45);
    EXPECT_EQ(positionLog.take(), QStringList({"coord=55.5,37.25", "azimuth=45"}));
    ASSERT_TRUE(waitArrivals("radar/set_position", 1));
    EXPECT_EQ(service->requests("radar/set_position").value(0),
              QJsonObject({{"position", json::toValue(oculon::RadarPosition {QGeoCoordinate(55.5, 37.25, 0), 45})}}));
}

TEST_F(RadarPanelsApiTest, PushedTelemetryAndWorkZonesReachTheAdapters)
{
    start(1);
    oculon::RadarQml adapter(device->weakRadar(), nullptr);
    oculon::RadarTelemetryQml& telemetry = *adapter.telemetry();
    SignalLog telemetryLog(&telemetry);

    fakeRadar->pushTelemetry("mode", "SCAN");
    EXPECT_EQ(waitNotes(telemetryLog, 1), QStringList({"mode=4"}));
    EXPECT_EQ(telemetry.mode().userType(), qMetaTypeId<RadarMode::Value>());
    fakeRadar->pushTelemetry("frequency", "FREQ_5658");
    fakeRadar->pushTelemetry("frequency", QJsonValue::Null);
    EXPECT_EQ(waitNotes(telemetryLog, 2), QStringList({"frequency=1", "frequency=undefined"}));

    QByteArray hardware(20, '\0');
    hardware[7] = 7; // emission, any non-zero byte
    hardware[16] = 1; // no jamming in sector 2
    fakeRadar->pushTelemetry("hardware_status", QString::fromLatin1(hardware.toBase64()));
    const QStringList notes = waitNotes(telemetryLog, 1);
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_EQ(notes.first(),
              "hardwareStatus={analogReceiver:false,digitalReceiver:false,emission:true,"
              "sectorJammer:[0,0,1,0,0,0],totalJammer:false,transmitter:false}");
    EXPECT_EQ(telemetry.hardwareStatus().toMap().value("sectorJammer").value<QList<bool>>().size(), 6);

    // A work zone that differs in one radius: both models reset, the four numbers announced.
    oculon::RadarWorkzoneQml& workzone = *adapter.workzone();
    SignalLog workzoneLog(&workzone);
    SignalLog sectorLog(workzone.sectorModel());
    SignalLog zoneLog(workzone.zoneModel());
    oculon::RadarWorkzone next = device->radar().workzone();
    auto& zone = next.sectors[next.startSector].zones[0];
    zone.enabled = true;
    zone.radiusMin = 5;
    zone.radiusMax = 749.9;
    fakeRadar->pushTopic("radar/workzone_data", json::toValue(next));
    const QStringList announced = waitNotes(workzoneLog, 4);
    ASSERT_EQ(announced.size(), 4);
    EXPECT_EQ(announced.last(), "range=749");
    EXPECT_EQ(names(announced), QStringList({"sectorsCount", "zonesCount", "startSector", "range"}));
    EXPECT_EQ(sectorLog.take(), QStringList({"modelReset"}));
    EXPECT_EQ(zoneLog.take(), QStringList({"modelReset"}));
    fakeRadar->pushTopic("radar/workzone_data", json::toValue(next));
    settle(500);
    EXPECT_TRUE(workzoneLog.take().isEmpty());
    EXPECT_TRUE(zoneLog.take().isEmpty());
}

TEST_F(RadarPanelsApiTest, ASubmittedSessionIsPostedWhole)
{
    start(2);
    orvexcore::Device& held = register_();
    PhyzoneHelper helper(manager.get(), nullptr);
    helper.initSession(held.id());
    auto* zones = qobject_cast<ZoneModel*>(helper.zoneModel());
    ASSERT_NE(zones, nullptr);
    zones->setData(zones->index(9), 321.5, ZoneModel::MaxRadiusRole);
    oculon::RadarWorkzone expected = held.radar().workzone();
    expected.sectors[2].zones[1].radiusMax = 321.5;

    helper.submit();
    ASSERT_TRUE(waitArrivals("radar/set_workzone", 1));
    EXPECT_EQ(service->requests("radar/set_workzone").value(0), QJsonObject({{"workzone", json::toValue(expected)}}));
}

TEST_F(RadarPanelsApiTest, AScanEndsAfterThreeDeliveriesWithoutAChange)
{
    start(3);
    orvexcore::Device& held = register_();
    oculon::JammerDataProvider provider(manager.get(), nullptr);
    int deliveries = 0;
    QObject::connect(held.radar().jammerSignals().get(), &orvexcore::RadarJammerSignals::jammerDataChanged,
                     [&deliveries] { ++deliveries; });
    QSignalSpy updated(&provider, &oculon::JammerDataProvider::updated);

    provider.enableScan(held.id());
    EXPECT_TRUE(provider.isScanEnabled());
    ASSERT_TRUE(waitArrivals("radar/set_scanning", 1));
    EXPECT_EQ(service->requests("radar/set_scanning"), QList<QJsonObject>({QJsonObject {{"enabled", true}}}));

    QJsonArray zeros;
    QJsonArray ramp;
    for (int i = 0; i < 16; ++i) {
        zeros.append(0);
        ramp.append(i + 0.5);
    }
    const auto deliver = [&](const QJsonArray& levels) {
        const int before = deliveries;
        fakeRadar->pushTopic("radar/jammer_data", QJsonObject {{"levels", levels}});
        ASSERT_TRUE(waitFor([&] { return deliveries == before + 1; }));
    };
    // Zeros are the levels the provider starts with: unchanged twice, then a change, then
    // unchanged twice: the count starts again and the scan goes on.
    deliver(zeros);
    deliver(zeros);
    EXPECT_EQ(updated.count(), 0);
    deliver(ramp);
    EXPECT_EQ(updated.count(), 1);
    deliver(ramp);
    deliver(ramp);
    EXPECT_TRUE(provider.isScanEnabled());
    // The third in a row without a change ends it.
    deliver(ramp);
    EXPECT_FALSE(provider.isScanEnabled());
    ASSERT_TRUE(waitArrivals("radar/set_scanning", 2));
    EXPECT_EQ(service->requests("radar/set_scanning").value(1), QJsonObject({{"enabled", false}}));
    EXPECT_EQ(updated.count(), 1);
}

} // namespace zelttest
