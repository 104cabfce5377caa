#include "Segment.h"

using ArchiveSegment = orvex::archive::core::segments::Segment;

namespace orvex {
namespace archive {
namespace core {
namespace segments {

Type typeFromJson(const QJsonObject& object, const QString& key)
{
    return static_cast<Type>(json::fromObject<int>(object, key));
}

} // namespace segments
} // namespace core
} // namespace archive
} // namespace orvex

template<>
QJsonValue ToJsonConverter<ArchiveSegment>::convert(const ArchiveSegment& segment)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QString::fromLatin1(ArchiveSegment::Tag::type), static_cast<int>(segment.type))
                           .add(QString::fromLatin1(ArchiveSegment::Tag::begin), segment.begin)
                           .add(QString::fromLatin1(ArchiveSegment::Tag::end), segment.end));
}

template<>
ArchiveSegment FromJsonConverter<ArchiveSegment>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    ArchiveSegment segment;
    segment.type = orvex::archive::core::segments::typeFromJson(object, QString::fromLatin1(ArchiveSegment::Tag::type));
    segment.begin = json::fromObject<QDateTime>(object, QString::fromLatin1(ArchiveSegment::Tag::begin));
    segment.end = json::fromObject<QDateTime>(object, QString::fromLatin1(ArchiveSegment::Tag::end));
    return segment;
}
