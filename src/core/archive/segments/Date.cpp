#include "Date.h"

#include "Segment.h"

using ArchiveDate = orvex::archive::core::segments::Date;

template<>
QJsonValue ToJsonConverter<ArchiveDate>::convert(const ArchiveDate& date)
{
    return QJsonObject(json::JsonObjectBuilder()
                           .add(QString::fromLatin1(ArchiveDate::Tag::type), static_cast<int>(date.type))
                           .add(QString::fromLatin1(ArchiveDate::Tag::date), date.date));
}

template<>
ArchiveDate FromJsonConverter<ArchiveDate>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    ArchiveDate date;
    date.type = orvex::archive::core::segments::typeFromJson(object, QString::fromLatin1(ArchiveDate::Tag::type));
    date.date = json::fromObject<QDate>(object, QString::fromLatin1(ArchiveDate::Tag::date));
    return date;
}
