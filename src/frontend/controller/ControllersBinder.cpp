#include "ControllersBinder.h"

#include "ControllerClient.h"
#include "ControllerObjectsProvider.h"

#include <core/devices/DeviceConnection.h>
#include <core/devices/DeviceManager.h>

#include <rest/HttpWsConnection>

#include <memory>

namespace oculon::ControllersBinder {

namespace {

void addDeviceHandler(gsl::not_null<ControllerObjectsProvider*> controllerObjectsProvider,
                      gsl::not_null<ControllerClient*> controllerClient, orvexcore::Device& device,
                      const std::shared_ptr<std::map<orvexcore::DeviceConnection*, QString>>& currentIds)
{
    orvexcore::DeviceConnection* connection = &device.connection();
    const QString id = device.id();
    controllerClient->updateClients(id, connection->networkSettings());
    controllerObjectsProvider->addController(id, device.name());
    // The device's id may change later: the handler asks for the one in force.
    (*currentIds)[connection] = id;
    QObject::connect(connection, &orvexcore::DeviceConnection::settingsChanged, connection,
                     [controllerClient, connection, currentIds](const http::ConnectionSettings& settings) {
                         controllerClient->updateClients(currentIds->at(connection), settings);
                     });
    QObject::connect(connection, &QObject::destroyed, controllerClient.get(),
                     [connection, currentIds] { currentIds->erase(connection); });
}

} // namespace

void bind(gsl::not_null<ControllerObjectsProvider*> controllerObjectsProvider,
          gsl::not_null<ControllerClient*> controllerClient, gsl::not_null<orvexcore::DeviceManager*> deviceManager,
          gsl::not_null<zelt::rest::HttpWsConnection*> archiveRestConnection)
{
    auto currentIds = std::make_shared<std::map<orvexcore::DeviceConnection*, QString>>();
    for (orvexcore::Device& device : *deviceManager)
        addDeviceHandler(controllerObjectsProvider, controllerClient, device, currentIds);

    QObject::connect(deviceManager.get(), &orvexcore::DeviceManager::inserted, deviceManager.get(),
                     [controllerObjectsProvider, controllerClient, currentIds](orvexcore::Device& device) {
                         addDeviceHandler(controllerObjectsProvider, controllerClient, device, currentIds);
                     });
    QObject::connect(deviceManager.get(), &orvexcore::DeviceManager::removed, deviceManager.get(),
                     [controllerObjectsProvider, controllerClient](const orvexcore::Device::ID& id) {
                         controllerObjectsProvider->removeController(id);
                         controllerClient->removeClients(id);
                     });
    QObject::connect(deviceManager.get(), &orvexcore::DeviceManager::idChanged, deviceManager.get(),
                     [controllerObjectsProvider, controllerClient, currentIds](const orvexcore::Device::ID& prevId,
                                                                               const orvexcore::Device::ID& id) {
                         controllerObjectsProvider->updateDeviceId(prevId, id);
                         controllerClient->updateDeviceId(prevId, id);
                         for (auto& [connection, current] : *currentIds) {
                             if (current == prevId)
                                 current = id;
                         }
                     });

    const QString archive = QString::fromLatin1(archiveId);
    controllerClient->updateClients(archive, archiveRestConnection->httpSettings());
    controllerObjectsProvider->addController(archive, QString::fromLatin1(archiveName));
    QObject::connect(archiveRestConnection.get(), &zelt::rest::HttpWsConnection::httpSettingsChanged,
                     archiveRestConnection.get(), [controllerClient, archive](const http::ConnectionSettings& settings) {
                         controllerClient->updateClients(archive, settings);
                     });
}

} // namespace oculon::ControllersBinder
