#pragma once

#include "core/tracks/ObjectClass.h"

#include <json/JsonComposer>
#include <json/JsonParser>

#include <map>

namespace orvexcore {

/// Target filtration rules the operator sets for the device services.
struct FiltrationSettings
{
    /// Position checks of one logical zone type.
    struct ZoneFiltrationSettings
    {
        bool checkStartPosition = false;
        bool checkCurrentPosition = false;

        bool operator==(const ZoneFiltrationSettings& other) const;
        bool operator!=(const ZoneFiltrationSettings& other) const;
    };

    struct Tag
    {
        static const QString filtration;
        static const QString zoneFiltration;
        static const QString minMeasuresCount;
        static const QString checkStartPosition;
        static const QString checkCurrentPosition;
    };

    ObjectClass::Checks filtration;
    /// Keyed by logical zone type identifier.
    std::map<int, ZoneFiltrationSettings> zoneFiltration;
    int minMeasuresCount = 0;

    bool operator==(const FiltrationSettings& other) const;
    bool operator!=(const FiltrationSettings& other) const;
};

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::FiltrationSettings>::convert(const orvexcore::FiltrationSettings& settings);
template<>
orvexcore::FiltrationSettings FromJsonConverter<orvexcore::FiltrationSettings>::get(const QJsonValue& json);
template<>
QJsonValue ToJsonConverter<orvexcore::FiltrationSettings::ZoneFiltrationSettings>::convert(
    const orvexcore::FiltrationSettings::ZoneFiltrationSettings& settings);
template<>
orvexcore::FiltrationSettings::ZoneFiltrationSettings FromJsonConverter<orvexcore::FiltrationSettings::ZoneFiltrationSettings>::get(
    const QJsonValue& json);
