#pragma once

#include "core/archive/Settings.h"

#include <QString>

namespace orvex {
namespace archive {
namespace core {

/// The archive connection settings, mirrored to a JSON cache file: read once at construction, the
/// whole file written again after every setter that changes something. The file holds the refresh
/// token and the RTSP password, so it is written readable by its owner only. Nothing here throws:
/// file failures are logged and the settings in memory stay as they are.
class SettingsStorage
{
public:
    /// \a settings are the defaults, kept when \a fileName does not load.
    SettingsStorage(const Settings& settings, const QString& fileName);

    SettingsStorage(const SettingsStorage&) = delete;
    SettingsStorage& operator=(const SettingsStorage&) = delete;

    Settings settings() const;

    void setHttpSettings(const http::ConnectionSettings& address);
    /// The REST address of another server: stores it and drops the refresh token the old server
    /// issued, in one write. An equal address changes nothing.
    void changeHttpServer(const http::ConnectionSettings& address);
    /// Also takes the address's host as the host of the archive's RTSP stream.
    void setWebsocketSettings(const http::ConnectionSettings& address);
    /// Keeps the login of \a creds, never its password.
    void setAuthSettings(const http::Credentials& creds, const http::Token& refreshToken);
    void setConnectOnStartup(bool connectOnStartup);

private:
    void load();
    void save() const;

    Settings m_settings;
    QString m_cacheFile;
};

} // namespace core
} // namespace archive
} // namespace orvex
