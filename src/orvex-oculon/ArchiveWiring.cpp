#include "ArchiveWiring.h"

namespace oculon {

using orvexcore::DeviceAuthentication;
using orvexcore::DeviceAuthenticationState;

void applyArchiveAccessTokens(DeviceAuthentication* archiveRestAuth,
                              zelt::rest::HttpWsConnection* archiveRestConnection)
{
    QObject::connect(
        archiveRestAuth, &DeviceAuthentication::stateChanged, archiveRestAuth,
        [archiveRestAuth, archiveRestConnection](DeviceAuthenticationState::Value state) {
            if (state == DeviceAuthenticationState::SUCCESS)
                archiveRestConnection->setAccessToken(archiveRestAuth->tokens().accessToken);
        },
        Qt::DirectConnection);
}

void connectArchiveSettings(orvex::archive::core::SettingsStorage* archiveSettingsStorage,
                            zelt::rest::HttpWsConnection* archiveRestConnection, DeviceAuthentication* archiveRestAuth)
{
    QObject::connect(archiveRestConnection, &zelt::rest::HttpWsConnection::httpSettingsChanged, archiveRestConnection,
                     [archiveSettingsStorage](const http::ConnectionSettings& settings) {
                         archiveSettingsStorage->setHttpSettings(settings);
                     });
    QObject::connect(archiveRestConnection, &zelt::rest::HttpWsConnection::webSocketSettingsChanged,
                     archiveRestConnection, [archiveSettingsStorage](const http::ConnectionSettings& settings) {
                         archiveSettingsStorage->setWebsocketSettings(settings);
                     });
    QObject::connect(archiveRestAuth, &DeviceAuthentication::stateChanged, archiveRestAuth,
                     [archiveSettingsStorage, archiveRestAuth](DeviceAuthenticationState::Value state) {
                         if (state == DeviceAuthenticationState::SUCCESS) {
                             archiveSettingsStorage->setAuthSettings(archiveRestAuth->credentials(),
                                                                     archiveRestAuth->tokens().refreshToken);
                         }
                     });
    // Whether to contact the archive is decided once, from the flag stored now.
    if (archiveSettingsStorage->settings().connectOnStartup) {
        archiveRestConnection->restart(false);
        archiveRestAuth->start();
    }
}

void requestArchiveSourcesWhenConnected(zelt::rest::HttpWsConnection* archiveRestConnection,
                                        const orvex::archive::core::SourceManager* archiveSourceManager)
{
    QObject::connect(archiveRestConnection, &zelt::rest::HttpWsConnection::stateChanged, archiveRestConnection,
                     [archiveSourceManager](zelt::rest::ConnectionState::Value state) {
                         if (state == zelt::rest::ConnectionState::CONNECTED)
                             archiveSourceManager->findAll();
                     });
}

} // namespace oculon
