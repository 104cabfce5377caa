#include "core/QtGuiJson.h"

template<>
QJsonValue ToJsonConverter<QColor>::convert(const QColor& colour)
{
    return colour.name();
}

template<>
QColor FromJsonConverter<QColor>::get(const QJsonValue& json)
{
    QColor colour;
    colour.setNamedColor(json.toString());
    return colour;
}
