#include "SegmentsInfo.h"

using orvex::archive::core::SegmentsInfo;

template<>
QJsonValue ToJsonConverter<SegmentsInfo>::convert(const SegmentsInfo& info)
{
    return QJsonObject(json::JsonObjectBuilder().add(QString::fromLatin1(SegmentsInfo::Tag::segments), info.segments));
}

template<>
SegmentsInfo FromJsonConverter<SegmentsInfo>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    SegmentsInfo info;
    info.segments = json::fromObject<orvex::archive::core::segments::Segments>(
        object, QString::fromLatin1(SegmentsInfo::Tag::segments));
    return info;
}
