#include <http/Permissions>

#include <QJsonArray>
#include <QJsonObject>

namespace http {

const Permissions::Group Permissions::UNAUTHORIZED = QStringLiteral("UNAUTHORIZED");

bool Permissions::match(const Permissions& other) const
{
    return groups.intersects(other.groups);
}

bool Permissions::unauthorized() const
{
    return groups.contains(UNAUTHORIZED);
}

bool Permissions::empty() const
{
    return groups.isEmpty();
}

} // namespace http

template<>
QJsonValue ToJsonConverter<http::Permissions>::convert(const http::Permissions& value)
{
    QJsonArray groups;
    for (const QString& group : value.groups)
        groups.append(group);
    return QJsonObject{{"groups", groups}};
}

template<>
http::Permissions FromJsonConverter<http::Permissions>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    http::Permissions permissions;
    permissions.groups = json::fromObject<QSet<QString>>(object, "groups");
    return permissions;
}
