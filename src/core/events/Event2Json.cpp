#include "core/events/Event2Json.h"

namespace {

const QString idKey = QStringLiteral("id");
const QString timestampKey = QStringLiteral("timestamp");
const QString payloadTextKey = QStringLiteral("payloadText");
const QString payloadLinkKey = QStringLiteral("payloadLink");
const QString flagsKey = QStringLiteral("flags");
const QString priorityKey = QStringLiteral("priority");
const QString facilityKey = QStringLiteral("facility");

} // namespace

template<>
QJsonValue ToJsonConverter<oculon::Event>::convert(const oculon::Event& event)
{
    QJsonObject object;
    object.insert(idKey, json::toValue(event.id));
    object.insert(timestampKey, event.timestamp.isValid() ? event.timestamp.toString(Qt::ISODate) : QString());
    object.insert(payloadTextKey, event.payload.text);
    object.insert(payloadLinkKey, event.payload.link.toString());
    object.insert(flagsKey, static_cast<qint64>(static_cast<quint32>(event.flags)));
    object.insert(priorityKey, qt::metaEnumToString(event.priority));
    object.insert(facilityKey, qt::metaEnumToString(event.facility));
    return object;
}

template<>
oculon::Event FromJsonConverter<oculon::Event>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    try {
        oculon::Event event;
        event.id = json::fromObject<QUuid>(object, idKey);
        event.timestamp = json::fromObject<QDateTime>(object, timestampKey);
        event.payload.text = json::fromObject<QString>(object, payloadTextKey);
        event.payload.link = json::fromObject<QUrl>(object, payloadLinkKey);
        event.flags = oculon::Event::Flags(static_cast<quint32>(json::fromObject<quint32>(object, flagsKey)));
        event.priority = json::fromObject<oculon::Event::Priority>(object, priorityKey);
        event.facility = json::fromObject<oculon::Event::Facility>(object, facilityKey);
        return event;
    } catch (const std::exception&) {
        BOOST_THROW_EXCEPTION(exception::json::InvalidJson());
    }
}
