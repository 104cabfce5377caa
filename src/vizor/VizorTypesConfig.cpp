#include <vizor/VizorTypesConfig>

#include "VizorJson.h"

namespace vizor {

namespace {
const QString radarTypeKey = QStringLiteral("radar_type");
const QString ptzTypeKey = QStringLiteral("ptz_type");
} // namespace

bool TypesConfig::operator==(const TypesConfig& other) const
{
    return radarType == other.radarType && ptzType == other.ptzType;
}

bool TypesConfig::operator!=(const TypesConfig& other) const
{
    return radarType != other.radarType || ptzType != other.ptzType;
}

} // namespace vizor

using namespace vizor;

template<>
QJsonValue ToJsonConverter<TypesConfig>::convert(const TypesConfig& value)
{
    json::JsonObjectBuilder builder;
    builder.add(radarTypeKey, jsonfields::asInt(value.radarType)).add(ptzTypeKey, jsonfields::asInt(value.ptzType));
    return QJsonValue(builder.m_object);
}

template<>
TypesConfig FromJsonConverter<TypesConfig>::get(const QJsonValue& json)
{
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    TypesConfig result{};
    jsonfields::read(object, radarTypeKey, result.radarType);
    jsonfields::read(object, ptzTypeKey, result.ptzType);
    return result;
}
