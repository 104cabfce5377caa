#include "DatesInfo.h"

using orvex::archive::core::DatesInfo;

template<>
QJsonValue ToJsonConverter<DatesInfo>::convert(const DatesInfo& info)
{
    return QJsonObject(json::JsonObjectBuilder().add(QString::fromLatin1(DatesInfo::Tag::dates), info.dates));
}

template<>
DatesInfo FromJsonConverter<DatesInfo>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    DatesInfo info;
    info.dates
        = json::fromObject<orvex::archive::core::segments::Dates>(object, QString::fromLatin1(DatesInfo::Tag::dates));
    return info;
}
