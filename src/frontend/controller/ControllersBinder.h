#pragma once

#include <gsl/pointers>

namespace orvexcore {
class DeviceManager;
}
namespace zelt::rest {
class HttpWsConnection;
}

namespace oculon {

class ControllerClient;
class ControllerObjectsProvider;

/// Makes the controller client and the records follow the device registry and the archive
/// server's connection: one record and one pair of agent clients per device, and one for the
/// archive server's agent ("orvex-archive", "ORVEX Archive").
namespace ControllersBinder {

/// The archive server agent's fixed id and display name.
inline constexpr const char* archiveId = "orvex-archive";
inline constexpr const char* archiveName = "ORVEX Archive";

/// Called once at start-up; the four objects outlive the binding.
void bind(gsl::not_null<ControllerObjectsProvider*> controllerObjectsProvider,
          gsl::not_null<ControllerClient*> controllerClient, gsl::not_null<orvexcore::DeviceManager*> deviceManager,
          gsl::not_null<zelt::rest::HttpWsConnection*> archiveRestConnection);

} // namespace ControllersBinder
} // namespace oculon
