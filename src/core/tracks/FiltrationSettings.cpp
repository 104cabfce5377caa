#include "core/tracks/FiltrationSettings.h"

namespace orvexcore {

const QString FiltrationSettings::Tag::filtration = QStringLiteral("filtration");
const QString FiltrationSettings::Tag::zoneFiltration = QStringLiteral("zone_filtration");
const QString FiltrationSettings::Tag::minMeasuresCount = QStringLiteral("min_measures_count");
const QString FiltrationSettings::Tag::checkStartPosition = QStringLiteral("check_start_position");
const QString FiltrationSettings::Tag::checkCurrentPosition = QStringLiteral("check_current_position");

bool FiltrationSettings::ZoneFiltrationSettings::operator==(const ZoneFiltrationSettings& other) const
{
    return checkStartPosition == other.checkStartPosition && checkCurrentPosition == other.checkCurrentPosition;
}

bool FiltrationSettings::ZoneFiltrationSettings::operator!=(const ZoneFiltrationSettings& other) const
{
    return !(*this == other);
}

bool FiltrationSettings::operator==(const FiltrationSettings& other) const
{
    return filtration == other.filtration && zoneFiltration == other.zoneFiltration && minMeasuresCount == other.minMeasuresCount;
}

bool FiltrationSettings::operator!=(const FiltrationSettings& other) const
{
    return !(*this == other);
}

} // namespace orvexcore

using orvexcore::FiltrationSettings;

template<>
QJsonValue ToJsonConverter<FiltrationSettings>::convert(const FiltrationSettings& settings)
{
    QJsonObject object;
    object.insert(FiltrationSettings::Tag::filtration, json::toValue(settings.filtration));
    object.insert(FiltrationSettings::Tag::zoneFiltration, json::toValue(settings.zoneFiltration));
    object.insert(FiltrationSettings::Tag::minMeasuresCount, settings.minMeasuresCount);
    return object;
}

template<>
FiltrationSettings FromJsonConverter<FiltrationSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    FiltrationSettings settings;
    settings.filtration = json::fromObject<orvexcore::ObjectClass::Checks>(object, FiltrationSettings::Tag::filtration);
    settings.zoneFiltration = json::fromObject<std::map<int, FiltrationSettings::ZoneFiltrationSettings>>(
        object, FiltrationSettings::Tag::zoneFiltration);
    settings.minMeasuresCount = json::fromObject<int>(object, FiltrationSettings::Tag::minMeasuresCount);
    return settings;
}

template<>
QJsonValue ToJsonConverter<FiltrationSettings::ZoneFiltrationSettings>::convert(const FiltrationSettings::ZoneFiltrationSettings& settings)
{
    QJsonObject object;
    object.insert(FiltrationSettings::Tag::checkStartPosition, settings.checkStartPosition);
    object.insert(FiltrationSettings::Tag::checkCurrentPosition, settings.checkCurrentPosition);
    return object;
}

template<>
FiltrationSettings::ZoneFiltrationSettings FromJsonConverter<FiltrationSettings::ZoneFiltrationSettings>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    FiltrationSettings::ZoneFiltrationSettings settings;
    settings.checkStartPosition = json::fromObject<bool>(object, FiltrationSettings::Tag::checkStartPosition);
    settings.checkCurrentPosition = json::fromObject<bool>(object, FiltrationSettings::Tag::checkCurrentPosition);
    return settings;
}
