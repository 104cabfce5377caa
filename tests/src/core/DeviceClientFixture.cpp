#include "DeviceClientFixture.h"

#include <core/properties/OperationResult.h>

#include <QTest>

namespace zelttest {

using orvexcore::DeviceConnectionState;

FakeDevice& DeviceClientFixture::createService(const QString& address)
{
    FakeDeviceOptions options;
    options.address = address;
    service = std::make_unique<FakeDevice>(options);
    service->acceptCredentials("admin", "");
    return *service;
}

orvexcore::Device& DeviceClientFixture::startDevice(bool waitReady)
{
    service->start();
    device = std::make_unique<orvexcore::Device>("Device", Model::TQ_210, service->httpSettings());
    recordResults();
    device->connection().start();
    device->authentication().start();
    if (waitReady) {
        EXPECT_TRUE(waitFor([this] { return device->connection().isReadyForRequests(); }));
        settle(500);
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
    device->connection().start();
    EXPECT_TRUE(waitFor([this] { return device->connection().isReadyForRequests(); }));
    settle(500);
}

void DeviceClientFixture::recordResults()
{
    QObject::connect(&device->connection(), &orvexcore::DeviceConnection::operationResultReceived,
                     [this](const QString& operation, orvexcore::OperationResult::Value code) {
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

bool DeviceClientFixture::waitArrivals(const QString& route, int count)
{
    const bool arrived = waitFor([&] { return service->arrivals(route) >= count; });
    settle(300);
    return arrived && service->arrivals(route) == count;
}

} // namespace zelttest
