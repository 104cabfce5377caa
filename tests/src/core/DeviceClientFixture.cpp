#include "DeviceClientFixture.h"

#include <core/properties/OperationResult.h>
#include <core/radar/RadarSettings.h>

#include <json/JsonComposer>

#include <QTest>

namespace zelttest {

using orvexcore::DeviceConnectionState;

namespace {

/// What each connection asks for: the radar's snapshot and unit state, the camera's eight values.
constexpr int fetchesPerConnection = 10;

} // namespace

FakeDevice& DeviceClientFixture::createService(const QString& address)
{
    FakeDeviceOptions options;
    options.address = address;
    service = std::make_unique<FakeDevice>(options);
    service->acceptCredentials("admin", "");
    fakeRadar = std::make_unique<FakeRadar>(*service, radarSnapshot());
    fakeCamera = std::make_unique<FakeCamera>(*service);
    return *service;
}

QJsonObject DeviceClientFixture::radarSnapshot()
{
    return json::toValue(orvexcore::RadarSettings(Model::TQ_210)).toObject();
}

orvexcore::Device& DeviceClientFixture::startDevice(bool waitReady)
{
    service->start();
    device = std::make_unique<orvexcore::Device>("Device", Model::TQ_210, service->httpSettings());
    recordResults();
    // A loaded machine may answer a ping late; a lost connection would spoil the sequences.
    orvexcore::ConnectionTimings timings;
    timings.pong = std::chrono::milliseconds(20000);
    timings.retry = std::chrono::milliseconds(500);
    device->connection().setTimings(timings);
    device->connection().start();
    device->authentication().start();
    if (waitReady) {
        EXPECT_TRUE(waitFor([this] { return results >= fetchesPerConnection; })) << diagnostics();
        settle();
    }
    return *device;
}

void DeviceClientFixture::disconnectDevice()
{
    device->connection().stop();
    EXPECT_TRUE(waitFor([this] { return service->webSocketPeers() == 0; }));
    settle(100);
}

void DeviceClientFixture::reconnectDevice()
{
    const int before = results;
    device->connection().start();
    EXPECT_TRUE(waitFor([&] { return results >= before + fetchesPerConnection; })) << diagnostics();
    settle();
}

std::string DeviceClientFixture::diagnostics() const
{
    std::string text = std::to_string(results) + " results; log:";
    for (const auto& message : log.messages())
        text += "\n  " + message;
    return text;
}

void DeviceClientFixture::recordResults()
{
    QObject::connect(&device->connection(), &orvexcore::DeviceConnection::operationResultReceived,
                     [this](const QString& operation, orvexcore::OperationResult::Value code) {
                         ++results;
                         if (operation.startsWith(resultArea))
                             events << "result " + operation + " " + orvexcore::OperationResult::toQString(code);
                     });
}

bool DeviceClientFixture::waitFor(const std::function<bool()>& done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

void DeviceClientFixture::settle(int ms)
{
    QTest::qWait(ms);
}

QStringList DeviceClientFixture::takeEvents()
{
    QStringList taken;
    taken.swap(events);
    return taken;
}

std::vector<std::string> DeviceClientFixture::takeWarnings()
{
    std::vector<std::string> warnings;
    for (auto& message : log.messages(appkit::logger::SeverityLevel::Warning)) {
        if (message.rfind("Request ", 0) != 0)
            warnings.push_back(std::move(message));
    }
    log.clear();
    return warnings;
}

bool DeviceClientFixture::waitResults(const QString& route, int count)
{
    return waitFor([&] { return events.filter("result " + route + " ").size() >= count; });
}

bool DeviceClientFixture::waitArrivals(const QString& route, int count)
{
    const bool arrived = waitFor([&] { return service->arrivals(route) >= count; });
    settle(300);
    return arrived && service->arrivals(route) == count;
}

} // namespace zelttest
