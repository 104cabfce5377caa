#include "PeerServices.h"

#include <QTest>

namespace zelttest {

PeerServices::PeerServices(int count, const loopback::Block& block, const QStringList& routes,
                           const QStringList& getRoutes)
{
    registry = std::make_unique<orvexcore::DeviceManagerImpl>(dir.filePath("devices.json"));
    for (int i = 0; i < count; ++i) {
        FakeDeviceOptions options;
        options.address = block.address(i);
        services.push_back(std::make_unique<FakeDevice>(options));
        FakeDevice& service = *services.back();
        service.acceptCredentials("admin", "");
        for (const QString& route : routes)
            service.addRoute(http::HttpMethod::POST, route);
        for (const QString& route : getRoutes)
            service.addRoute(http::HttpMethod::GET, route);
        cameras.push_back(std::make_unique<FakeCamera>(service));
        service.start();

        orvexcore::Device device(QStringLiteral("Device %1").arg(i), Model::TQ_210, service.httpSettings());
        ids.push_back(device.id());
        registry->insert(std::move(device));
        orvexcore::Device& held = *registry->find(ids.back());
        held.setEnabled(true);
        held.connection().start();
        held.authentication().start();
    }
}

PeerServices::~PeerServices() = default;

bool PeerServices::ready()
{
    return QTest::qWaitFor(
        [this] {
            for (const auto& id : ids) {
                orvexcore::Device& device = *registry->find(id);
                if (device.connection().state() != orvexcore::DeviceConnectionState::CONNECTED
                    || device.authentication().state() != orvexcore::DeviceAuthenticationState::SUCCESS)
                    return false;
            }
            return true;
        },
        20000);
}

} // namespace zelttest
