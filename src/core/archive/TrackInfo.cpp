#include "TrackInfo.h"

using orvex::archive::core::TrackInfo;

template<>
QJsonValue ToJsonConverter<TrackInfo>::convert(const TrackInfo& info)
{
    QJsonObject object;
    if (info.trackOpt)
        object.insert(QString::fromLatin1(TrackInfo::Tag::track), json::toValue(*info.trackOpt));
    return object;
}

template<>
TrackInfo FromJsonConverter<TrackInfo>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    const QString key = QString::fromLatin1(TrackInfo::Tag::track);
    TrackInfo info;
    if (object.contains(key))
        info.trackOpt = json::fromObject<orvexcore::Track>(object, key);
    return info;
}
