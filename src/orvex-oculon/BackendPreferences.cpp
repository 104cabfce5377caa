#include "BackendPreferences.h"

#include "frontend/JsonFields.h"

namespace service {

QJsonObject toJsonObject(const Preferences::TargetsController& targetsController)
{
    return json::JsonObjectBuilder()
        .add(QStringLiteral("active_tracks_lifetime"), targetsController.activeTracksLifetime)
        .add(QStringLiteral("passive_tracks_lifetime"), targetsController.passiveTracksLifetime)
        .add(QStringLiteral("passive_tracks_count"), targetsController.passiveTracksCount)
        .add(QStringLiteral("broadcast_interval"), targetsController.broadcastInterval)
        .add(QStringLiteral("targets_filtration"), targetsController.targetsFiltration);
}

QJsonObject toJsonObject(const Preferences& preferences)
{
    QJsonObject object;
    object.insert(QStringLiteral("targets_controller"), toJsonObject(preferences.targetsController));
    object.insert(QStringLiteral("player_sources_path"), preferences.playerSourcesPath);
    return object;
}

} // namespace service

template<>
service::Preferences::TargetsController FromJsonConverter<service::Preferences::TargetsController>::get(
    const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    service::Preferences::TargetsController controller;
    oculon::fromJson(object, "active_tracks_lifetime", controller.activeTracksLifetime);
    oculon::fromJson(object, "passive_tracks_lifetime", controller.passiveTracksLifetime);
    oculon::fromJson(object, "passive_tracks_count", controller.passiveTracksCount);
    oculon::fromJson(object, "broadcast_interval", controller.broadcastInterval);
    oculon::fromJson(object, "targets_filtration", controller.targetsFiltration);
    return controller;
}

template<>
service::Preferences FromJsonConverter<service::Preferences>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    service::Preferences preferences;
    preferences.targetsController =
        json::fromObject<service::Preferences::TargetsController>(object, QStringLiteral("targets_controller"));
    preferences.playerSourcesPath = json::fromObject<QString>(object, QStringLiteral("player_sources_path"));
    preferences.playerSourcesPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return preferences;
}
