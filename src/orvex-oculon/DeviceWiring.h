#pragma once

#include "core/devices/DeviceManager.h"
#include "core/devices/DeviceUnitInfo.h"
#include "frontend/backend/BackendClient.h"

#include <memory>

namespace oculon {

/// Keeps the client's picture of every device service current: each time a device is connected
/// and logged in, its service is asked for its identity (whose id the client adopts) and for its
/// unit list; each new radar id asks for the unit list again. Wires every device the registry
/// holds now and every device it takes later. The registry and the unit information manager must
/// outlive the registry's devices; the handlers share the device service client.
///
/// The settings difference detector and the camera facade join these arguments when they exist.
void connectDevices(orvexcore::DeviceManager& deviceManager, std::shared_ptr<BackendClient> backendClient,
                    orvexcore::DeviceUnitInfoManager& unitInfoManager);

/// Wires one device; sends nothing until the device's next connection.
void connectDevice(orvexcore::Device& device, orvexcore::DeviceManager& deviceManager,
                   const std::shared_ptr<BackendClient>& backendClient,
                   orvexcore::DeviceUnitInfoManager& unitInfoManager);

} // namespace oculon
