#include "TrackDatesInfo.h"

using orvex::archive::core::TrackDatesInfo;

template<>
QJsonValue ToJsonConverter<TrackDatesInfo>::convert(const TrackDatesInfo& info)
{
    return QJsonObject(json::JsonObjectBuilder().add(QString::fromLatin1(TrackDatesInfo::Tag::dates), info.dates));
}

template<>
TrackDatesInfo FromJsonConverter<TrackDatesInfo>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    TrackDatesInfo info;
    info.dates = json::fromObject<TrackDatesInfo::Dates>(object, QString::fromLatin1(TrackDatesInfo::Tag::dates));
    return info;
}
