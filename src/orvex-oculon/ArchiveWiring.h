#pragma once

#include "core/archive/SettingsStorage.h"
#include "core/archive/sources/SourceManager.h"
#include "core/devices/DeviceAuthentication.h"

#include <rest/HttpWsConnection>

namespace oculon {

/// Hands the access token of every successful archive login to the archive connection, before
/// anything else hears of the login.
void applyArchiveAccessTokens(orvexcore::DeviceAuthentication* archiveRestAuth,
                              zelt::rest::HttpWsConnection* archiveRestConnection);

/// Keeps the archive settings storage in step with the connection's addresses and with every
/// successful login, then starts the connection and the login when the stored settings ask to
/// connect on start-up. The three objects outlive the connections made here.
void connectArchiveSettings(orvex::archive::core::SettingsStorage* archiveSettingsStorage,
                            zelt::rest::HttpWsConnection* archiveRestConnection,
                            orvexcore::DeviceAuthentication* archiveRestAuth);

/// Asks the source manager for its sources each time the archive connection becomes connected:
/// a manager that holds none then asks the server. Both outlive the connection made here.
void requestArchiveSourcesWhenConnected(zelt::rest::HttpWsConnection* archiveRestConnection,
                                        const orvex::archive::core::SourceManager* archiveSourceManager);

} // namespace oculon
