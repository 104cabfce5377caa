#include <core/camera/ApiClientCamera.h>
#include <core/devices/DeviceConnection.h>
#include <core/radar/ApiClientRadar.h>

#include "TestSupport.h"

#include <json/JsonExceptions>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace zelttest {

using namespace orvexcore;

/// A radar that is nothing but a radar: the probe synchronisation states are not among its faces.
class BareRadar : public Radar
{
public:
    void setAddress(const NetworkAddress&) override { }
    NetworkAddress address() const override { return {}; }
    void setConnected(bool) override { }
    bool connected() const override { return false; }
    ConnectionState connectionState() const override { return orvexcore::ConnectionState::DISCONNECTED; }
    ConnectionSignalsPin connectionSignals() const override { return &m_connection; }
    void setPosition(Position) override { }
    Position position() const override { return {}; }
    PositionSignalsPin positionSignals() const override { return &m_position; }
    void setWorkzone(Workzone) override { }
    Workzone workzone() const override { return Settings(Model::UNKNOWN).workzone; }
    void setGlobalBlankZones(BlankZones) override { }
    PhysicalZonesSignalsPin physicalZonesSignals() const override { return &m_zones; }
    void setModel(Model::Value) override { }
    Model::Value model() const override { return Model::UNKNOWN; }
    ID id() const override { return {}; }
    void setMonitoringMode(bool) override { }
    bool monitoringMode() const override { return false; }
    void setSettings(const Settings&) override { }
    Settings settings() const override { return Settings(Model::UNKNOWN); }
    void setupClassifier(const QJsonObject&) override { }
    QJsonObject classifier() const override { return {}; }
    GeneralSignalsPin generalSignals() const override { return &m_general; }
    void setPowerOn(bool) override { }
    void setFrequency(Frequency::Value) override { }
    void setSensitivity(Sensitivity::Value) override { }
    void setExtrapolTime(Extrapolation::Value) override { }
    void setThresholdControl(ThresholdControl::Value) override { }
    void setAmplitudeThreshold(AmplitudeThreshold::Value) override { }
    void setVelocityThreshold(VelocityThreshold::Value) override { }
    bool powerOn() const override { return false; }
    Frequency::Value frequency() const override { return Frequency::FREQ_5640; }
    Sensitivity::Value sensitivity() const override { return Sensitivity::LEVEL_0; }
    Extrapolation::Value extrapolTime() const override { return 0; }
    ThresholdControl::Value thresholdControl() const override { return ThresholdControl::AUTO; }
    AmplitudeThreshold::Value amplitudeThreshold() const override { return 0; }
    VelocityThreshold::Value velocityThreshold() const override { return 0; }
    ProbeSignalsPin probeSignals() const override { return &m_probe; }
    void setScanning(bool) override { }
    JammerSignalsPin jammerSignals() const override { return &m_jammer; }
    TelemetryData telemetryData() const override { return {}; }
    TelemetrySignalsPin telemetrySignals() const override { return &m_telemetry; }

private:
    ConnectionSignals m_connection;
    RadarPositionSignals m_position;
    RadarPhysicalZonesSignals m_zones;
    RadarGeneralSignals m_general;
    RadarProbeSignals m_probe;
    RadarJammerSignals m_jammer;
    RadarTelemetrySignals m_telemetry;
};

TEST(RadarInterfacesTest, PinsAndTheProbeSyncFace)
{
    DeviceConnection connection({"127.0.0.1", 1}, "r");
    std::shared_ptr<Radar> radar = std::make_shared<ApiClientRadar>(&connection, RadarSettings(Model::TQ_210));
    EXPECT_EQ(radar->probeSignals().get(), radar->probeSignals().get());
    ASSERT_NE(std::dynamic_pointer_cast<RadarProbeSyncState>(radar), nullptr);
    EXPECT_EQ(std::dynamic_pointer_cast<RadarProbeSyncState>(radar)->powerOnState(), SynchronizationState::UNKNOWN);
    BareRadar bare;
    EXPECT_EQ(dynamic_cast<RadarProbeSyncState*>(static_cast<Radar*>(&bare)), nullptr);

    const RadarProbeSyncStateData synced(SynchronizationState::SYNCHRONIZED);
    EXPECT_EQ(synced.velocityThreshold, SynchronizationState::SYNCHRONIZED);
    EXPECT_EQ(RadarProbeSyncStateData().frequency, SynchronizationState::UNKNOWN);

    // The value is stored before the signal, and a receiver that is gone hears nothing.
    int heard = 0;
    {
        QObject receiver;
        QObject::connect(radar->probeSignals().get(), &RadarProbeSignals::powerOnChanged, &receiver, [&](bool enabled) {
            EXPECT_EQ(radar->powerOn(), enabled);
            ++heard;
        });
        radar->setPowerOn(true);
        radar->setPowerOn(true);
    }
    radar->setPowerOn(false);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(radar->settings().powerOn, false);

    std::weak_ptr<Radar> weak = radar;
    radar.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(CameraInterfacesTest, PinsAndStoredValues)
{
    DeviceConnection connection({"127.0.0.1", 1}, "c");
    CameraSettings settings;
    settings.model = "dome";
    std::shared_ptr<Vizor> camera = std::make_shared<ApiClientCamera>(&connection, settings);
    EXPECT_EQ(camera->settings().model, "dome");
    EXPECT_EQ(camera->tracksSignals().get(), camera->tracksSignals().get());
    CameraOrientationControl& orientation = *camera;
    int modes = 0;
    QObject::connect(orientation.orientationSignals().get(), &CameraOrientationSignals::controlModeChanged,
                     [&](vizor::Vizor::ControlMode mode) {
                         EXPECT_EQ(mode, vizor::Vizor::ManualMode);
                         ++modes;
                     });
    orientation.setControlMode(vizor::Vizor::ManualMode);
    EXPECT_EQ(orientation.controlMode(), vizor::Vizor::ManualMode);
    EXPECT_EQ(modes, 1);
    ConnectionControl& link = *camera;
    link.setAddress({"10.0.0.3", 554});
    EXPECT_EQ(camera->settings().address, (NetworkAddress {"10.0.0.3", 554}));
    EXPECT_EQ(link.connectionState(), orvexcore::ConnectionState::DISCONNECTED);
}

} // namespace zelttest
