#include "core/archive/SettingsStorage.h"

#include "core/utils/StoreIfChanged.h"

#include <json/JsonUtilities>
#include <log/Log2>

#include <exception>

namespace orvex {
namespace archive {
namespace core {

using appkit::logger::SeverityLevel;
using orvexcore::detail::storeIfChanged;

SettingsStorage::SettingsStorage(const Settings& settings, const QString& fileName)
    : m_settings(settings)
    , m_cacheFile(fileName)
{
    load();
}

Settings SettingsStorage::settings() const
{
    return m_settings;
}

void SettingsStorage::setHttpSettings(const http::ConnectionSettings& address)
{
    if (storeIfChanged(m_settings.restEntry.httpAddress, address))
        save();
}

void SettingsStorage::changeHttpServer(const http::ConnectionSettings& address)
{
    if (!storeIfChanged(m_settings.restEntry.httpAddress, address))
        return;
    m_settings.refreshToken = http::Token();
    save();
}

void SettingsStorage::setWebsocketSettings(const http::ConnectionSettings& address)
{
    if (!storeIfChanged(m_settings.restEntry.broadcastAddress, address))
        return;
    m_settings.mediaStream.rtsp.host = address.host;
    save();
}

void SettingsStorage::setAuthSettings(const http::Credentials& creds, const http::Token& refreshToken)
{
    if (m_settings.restEntry.login == creds.login && m_settings.refreshToken == refreshToken)
        return;
    m_settings.restEntry.login = creds.login;
    m_settings.refreshToken = refreshToken;
    save();
}

void SettingsStorage::setConnectOnStartup(bool connectOnStartup)
{
    if (storeIfChanged(m_settings.connectOnStartup, connectOnStartup))
        save();
}

void SettingsStorage::load()
{
    try {
        const QJsonObject object = json::fromFile(m_cacheFile);
        m_settings = FromJsonConverter<Settings>::get(QJsonValue(object));
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to load archive cache '" << m_cacheFile << "': " << error.what();
    }
}

void SettingsStorage::save() const
{
    try {
        json::toFile(json::toValue(m_settings).toObject(), m_cacheFile, json::FileAccess::OwnerOnly);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << "Unable to save archive cache '" << m_cacheFile << "': " << error.what();
    }
}

} // namespace core
} // namespace archive
} // namespace orvex
