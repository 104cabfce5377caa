#include "SegmentsFilter.h"

using orvex::archive::core::SegmentsFilter;

template<>
QJsonValue ToJsonConverter<SegmentsFilter>::convert(const SegmentsFilter& filter)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QString::fromLatin1(SegmentsFilter::Tag::deviceId), filter.deviceId)
                           .add(QString::fromLatin1(SegmentsFilter::Tag::begin), filter.begin)
                           .add(QString::fromLatin1(SegmentsFilter::Tag::end), filter.end));
}

template<>
SegmentsFilter FromJsonConverter<SegmentsFilter>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    SegmentsFilter filter;
    filter.deviceId = json::fromObject<QString>(object, QString::fromLatin1(SegmentsFilter::Tag::deviceId));
    filter.begin = json::fromObject<QDateTime>(object, QString::fromLatin1(SegmentsFilter::Tag::begin));
    filter.end = json::fromObject<QDateTime>(object, QString::fromLatin1(SegmentsFilter::Tag::end));
    return filter;
}
