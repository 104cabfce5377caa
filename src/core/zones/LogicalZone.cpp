#include "core/zones/LogicalZone.h"

#include "core/QtGeoJson.h"
#include "core/QtGuiJson.h"

#include <algorithm>
#include <stdexcept>

namespace oculon {

namespace {

const QString typeIdKey = QStringLiteral("id");
const QString typeNameKey = QStringLiteral("name");
const QString typeColorKey = QStringLiteral("color");
const QString typesListKey = QStringLiteral("typesList");

} // namespace

LogicalZone::LogicalZone(const Area& area, TypePtr typePtr)
    : GeoZone(area)
    , m_typePtr(std::move(typePtr))
{ }

LogicalZone::~LogicalZone() = default;

LogicalZone::Color LogicalZone::color() const
{
    return m_typePtr->color;
}

int LogicalZone::typeId() const
{
    return m_typePtr->id;
}

QString LogicalZone::typeName() const
{
    return m_typePtr->name;
}

const LogicalZone::TypePtr& LogicalZone::type() const
{
    return m_typePtr;
}

void LogicalZone::setType(TypePtr typePtr)
{
    m_typePtr = std::move(typePtr);
}

double LogicalZone::minAltitude() const
{
    return m_minAltitude;
}

void LogicalZone::setMinAltitude(double altitude)
{
    m_minAltitude = altitude;
}

bool LogicalZone::isMinAltitudeInfinite() const
{
    return m_isMinAltitudeInfinite;
}

void LogicalZone::setIsMinAltitudeInfinite(bool value)
{
    m_isMinAltitudeInfinite = value;
}

bool LogicalZone::isMaxAltitudeInfinite() const
{
    return m_isMaxAltitudeInfinite;
}

void LogicalZone::setIsMaxAltitudeInfinite(bool value)
{
    m_isMaxAltitudeInfinite = value;
}

int LogicalZoneTypes::count() const
{
    return static_cast<int>(m_typesList.size());
}

const LogicalZone::TypePtr& LogicalZoneTypes::operator[](int index) const
{
    // A negative index becomes a slot past any list, so at() refuses it.
    return m_typesList.at(static_cast<std::size_t>(index));
}

void LogicalZoneTypes::append(const LogicalZone::TypePtr& type)
{
    type->id = m_maxId;
    m_typesList.push_back(type);
    ++m_maxId;
}

void LogicalZoneTypes::remove(int index)
{
    m_typesList.erase(m_typesList.begin() + index);
}

void LogicalZoneTypes::clear()
{
    m_typesList.clear();
    m_maxId = 0;
}

LogicalZone::TypePtr LogicalZoneTypes::getTypeById(int id) const
{
    const auto found = std::find_if(m_typesList.begin(), m_typesList.end(),
                                    [id](const LogicalZone::TypePtr& type) { return type->id == id; });
    return found == m_typesList.end() ? LogicalZone::TypePtr() : *found;
}

void LogicalZoneTypes::clone(const LogicalZoneTypes& other)
{
    m_typesList.clear();
    for (const LogicalZone::TypePtr& type : other.m_typesList)
        m_typesList.push_back(std::make_shared<LogicalZone::Type>(*type));
    m_maxId = other.m_maxId;
}

int LogicalZoneTypes::maxId() const
{
    return m_maxId;
}

void LogicalZoneTypes::assign(List types)
{
    m_typesList = std::move(types);
    m_maxId = 0;
    if (!m_typesList.empty()) {
        const auto largest = std::max_element(
            m_typesList.begin(), m_typesList.end(),
            [](const LogicalZone::TypePtr& a, const LogicalZone::TypePtr& b) { return a->id < b->id; });
        m_maxId = (*largest)->id + 1;
    }
}

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::LogicalZone::TypePtr>::convert(const oculon::LogicalZone::TypePtr& type)
{
    QJsonObject object;
    object.insert(oculon::typeIdKey, type->id);
    object.insert(oculon::typeNameKey, type->name);
    object.insert(oculon::typeColorKey, json::toValue(type->color));
    return object;
}

template<>
oculon::LogicalZone::TypePtr FromJsonConverter<oculon::LogicalZone::TypePtr>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    auto type = std::make_shared<oculon::LogicalZone::Type>();
    type->id = json::fromObject<int>(object, oculon::typeIdKey);
    type->name = json::fromObject<QString>(object, oculon::typeNameKey);
    type->color = json::fromObject<QColor>(object, oculon::typeColorKey);
    return type;
}

template<>
QJsonValue ToJsonConverter<oculon::LogicalZone>::convert(const oculon::LogicalZone& zone)
{
    QJsonObject object;
    object.insert(QStringLiteral("typeId"), zone.typeId());
    object.insert(QStringLiteral("area"), json::toValue(zone.area()));
    object.insert(QStringLiteral("visible"), zone.visible());
    object.insert(QStringLiteral("min_altitude"), zone.minAltitude());
    object.insert(QStringLiteral("is_min_altitude_infinite"), zone.isMinAltitudeInfinite());
    object.insert(QStringLiteral("is_max_altitude_infinite"), zone.isMaxAltitudeInfinite());
    return object;
}

template<>
QJsonValue ToJsonConverter<oculon::LogicalZoneTypes>::convert(const oculon::LogicalZoneTypes& types)
{
    QJsonArray list;
    for (int i = 0; i < types.count(); ++i)
        list.append(json::toValue(types[i]));
    QJsonObject object;
    object.insert(oculon::typesListKey, list);
    return object;
}

template<>
oculon::LogicalZoneTypes FromJsonConverter<oculon::LogicalZoneTypes>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    oculon::LogicalZoneTypes types;
    types.assign(json::fromObject<oculon::LogicalZoneTypes::List>(object, oculon::typesListKey));
    return types;
}
