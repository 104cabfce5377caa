#include <vizor/VizorGroundFilters>

#include "VizorJson.h"

namespace vizor {

namespace {
namespace groundkeys {
const QString wMax = QStringLiteral("w_max");
const QString wMin = QStringLiteral("w_min");
const QString w1 = QStringLiteral("w1");
const QString w2 = QStringLiteral("w2");
const QString h0 = QStringLiteral("h0");
const QString a = QStringLiteral("a");
const QString b = QStringLiteral("b");
const QString s1 = QStringLiteral("s1");
const QString s2 = QStringLiteral("s2");
const QString c = QStringLiteral("c");
const QString useGTC = QStringLiteral("use_gtc_for_tq_210");
} // namespace groundkeys
} // namespace

bool GroundFilters::operator==(const GroundFilters& other) const
{
    return wMax == other.wMax && wMin == other.wMin && w1 == other.w1 && w2 == other.w2 && h0 == other.h0
           && a == other.a && b == other.b && s1 == other.s1 && s2 == other.s2 && c == other.c
           && useGTC == other.useGTC;
}

bool GroundFilters::operator!=(const GroundFilters& other) const
{
    return !(*this == other);
}

} // namespace vizor

using namespace vizor;

template<>
QJsonValue ToJsonConverter<GroundFilters>::convert(const GroundFilters& value)
{
    namespace k = groundkeys;
    json::JsonObjectBuilder builder;
    builder.add(k::wMax, value.wMax)
        .add(k::wMin, value.wMin)
        .add(k::w1, value.w1)
        .add(k::w2, value.w2)
        .add(k::h0, value.h0)
        .add(k::a, value.a)
        .add(k::b, value.b)
        .add(k::s1, value.s1)
        .add(k::s2, value.s2)
        .add(k::c, value.c)
        .add(k::useGTC, value.useGTC);
    return QJsonValue(builder.m_object);
}

template<>
GroundFilters FromJsonConverter<GroundFilters>::get(const QJsonValue& json)
{
    namespace k = groundkeys;
    using jsonfields::read;
    const QJsonObject object = FromJsonConverter<QJsonObject>::get(json);
    GroundFilters result;
    read(object, k::wMax, result.wMax);
    read(object, k::wMin, result.wMin);
    read(object, k::w1, result.w1);
    read(object, k::w2, result.w2);
    read(object, k::h0, result.h0);
    read(object, k::a, result.a);
    read(object, k::b, result.b);
    read(object, k::s1, result.s1);
    read(object, k::s2, result.s2);
    read(object, k::c, result.c);
    read(object, k::useGTC, result.useGTC);
    return result;
}
