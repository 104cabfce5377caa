#pragma once

#include "core/tracks/ObjectClass.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QJsonObject>
#include <QString>

namespace service {

/// The preference record of the device service: its targets controller and its player.
struct Preferences
{
    struct TargetsController
    {
        quint32 activeTracksLifetime = 1000;
        quint32 passiveTracksLifetime = 1000;
        quint32 passiveTracksCount = 15;
        quint32 broadcastInterval = 100;
        orvexcore::ObjectClass::Checks targetsFiltration{
            {orvexcore::ObjectClass::DRONE, true},       {orvexcore::ObjectClass::CAR, true},
            {orvexcore::ObjectClass::TRUCK, true},       {orvexcore::ObjectClass::HUMAN, true},
            {orvexcore::ObjectClass::FALSE_ALARM, true}, {orvexcore::ObjectClass::UNDEFINED, true}};
    };

    TargetsController targetsController;
    QString playerSourcesPath;
};

QJsonObject toJsonObject(const Preferences::TargetsController& targetsController);
QJsonObject toJsonObject(const Preferences& preferences);

} // namespace service

template<>
service::Preferences FromJsonConverter<service::Preferences>::get(const QJsonValue& json);
template<>
service::Preferences::TargetsController FromJsonConverter<service::Preferences::TargetsController>::get(
    const QJsonValue& json);
