#include "TracksInfo.h"

using orvex::archive::core::TracksInfo;

template<>
QJsonValue ToJsonConverter<TracksInfo>::convert(const TracksInfo& info)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QString::fromLatin1(TracksInfo::Tag::tracks), info.tracks)
                           .add(QString::fromLatin1(TracksInfo::Tag::allTracksCount), info.allTracksCount));
}

template<>
TracksInfo FromJsonConverter<TracksInfo>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    TracksInfo info;
    info.allTracksCount
        = json::fromObjectWithDefault<int>(object, QString::fromLatin1(TracksInfo::Tag::allTracksCount), 0);
    info.tracks = json::fromObjectWithDefault<TracksInfo::Tracks>(object, QString::fromLatin1(TracksInfo::Tag::tracks),
                                                                  TracksInfo::Tracks());
    return info;
}
