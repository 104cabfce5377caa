#include "core/tracks/TrackId.h"

#include <tuple>

namespace orvexcore {

bool operator==(const TrackId& lhs, const TrackId& rhs)
{
    return lhs.source == rhs.source && lhs.unique == rhs.unique && lhs.unit == rhs.unit && lhs.device == rhs.device;
}

bool operator!=(const TrackId& lhs, const TrackId& rhs)
{
    return !(lhs == rhs);
}

bool operator<(const TrackId& lhs, const TrackId& rhs)
{
    return std::tie(lhs.source, lhs.unique, lhs.unit, lhs.device) < std::tie(rhs.source, rhs.unique, rhs.unit, rhs.device);
}

} // namespace orvexcore

template<>
QJsonValue ToJsonConverter<orvexcore::TrackId>::convert(const orvexcore::TrackId& id)
{
    QJsonObject object;
    object.insert(QStringLiteral("source"), id.source);
    object.insert(QStringLiteral("unique"), id.unique);
    object.insert(QStringLiteral("unit"), id.unit);
    object.insert(QStringLiteral("device"), id.device);
    return object;
}

template<>
orvexcore::TrackId FromJsonConverter<orvexcore::TrackId>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    orvexcore::TrackId id;
    id.source = json::fromObject<int>(object, QStringLiteral("source"));
    id.unique = json::fromObject<QString>(object, QStringLiteral("unique"));
    id.unit = json::fromObject<QString>(object, QStringLiteral("unit"));
    id.device = json::fromObject<QString>(object, QStringLiteral("device"));
    return id;
}
