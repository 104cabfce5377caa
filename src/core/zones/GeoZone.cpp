#include "core/zones/GeoZone.h"

#include "core/QtGeoJson.h"
#include "core/QtGuiJson.h"

#include <cmath>
#include <limits>

namespace oculon {

namespace {

const QString zonesKey = QStringLiteral("zones");
const QString areaKey = QStringLiteral("area");
const QString colorKey = QStringLiteral("color");

/// A negative index turns into a slot past any list, so at() refuses it with std::out_of_range.
std::size_t slot(int index)
{
    return static_cast<std::size_t>(index);
}

} // namespace

GeoZone::GeoZone(const Area& area)
    : m_area(area)
{ }

GeoZone::~GeoZone() = default;

GeoZone::Area GeoZone::area() const
{
    return m_area;
}

void GeoZone::setArea(const Area& area)
{
    m_area = area;
}

double GeoZone::altitude() const
{
    const Perimeter path = m_area.path();
    if (path.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    return path.first().altitude();
}

void GeoZone::setAltitude(double altitude)
{
    const Perimeter path = m_area.path();
    Perimeter raised;
    raised.reserve(path.size());
    for (QGeoCoordinate vertex : path) {
        vertex.setAltitude(altitude);
        raised.append(vertex);
    }
    m_area.setPath(raised);
}

bool GeoZone::visible() const
{
    return m_visible;
}

void GeoZone::setVisible(bool visible)
{
    m_visible = visible;
}

BlankZone::BlankZone(const Area& area, const Color& color)
    : GeoZone(area)
    , m_color(color)
{ }

BlankZone::~BlankZone() = default;

BlankZone::Color BlankZone::color() const
{
    return m_color;
}

void BlankZone::setColor(const Color& color)
{
    m_color = color;
}

GeoZoneList::GeoZoneListConstIterator::GeoZoneListConstIterator(const GeoZoneList* list, int index)
    : m_list(list)
    , m_index(index)
{ }

GeoZoneList::GeoZoneListConstIterator& GeoZoneList::GeoZoneListConstIterator::operator++()
{
    ++m_index;
    return *this;
}

GeoZoneList::GeoZoneListConstIterator GeoZoneList::GeoZoneListConstIterator::operator++(int)
{
    GeoZoneListConstIterator before(*this);
    ++m_index;
    return before;
}

const GeoZone& GeoZoneList::GeoZoneListConstIterator::operator*() const
{
    return (*m_list)[m_index];
}

const GeoZone* GeoZoneList::GeoZoneListConstIterator::operator->() const
{
    return m_list->zonePtr(m_index);
}

bool GeoZoneList::GeoZoneListConstIterator::operator==(const GeoZoneListConstIterator& other) const
{
    return m_index == other.m_index;
}

bool GeoZoneList::GeoZoneListConstIterator::operator!=(const GeoZoneListConstIterator& other) const
{
    return !(*this == other);
}

GeoZoneList::~GeoZoneList() = default;

GeoZoneList::GeoZoneListConstIterator GeoZoneList::begin() const
{
    return GeoZoneListConstIterator(this, 0);
}

GeoZoneList::GeoZoneListConstIterator GeoZoneList::end() const
{
    return GeoZoneListConstIterator(this, count());
}

bool GeoZoneList::empty() const
{
    return count() == 0;
}

void BlankZoneList::append(const BlankZone& zone)
{
    m_zones.push_back(zone);
}

void BlankZoneList::append(const Area& area, const QColor& color)
{
    m_zones.emplace_back(area, color);
}

int BlankZoneList::count() const
{
    return static_cast<int>(m_zones.size());
}

const BlankZone& BlankZoneList::operator[](int index) const
{
    return m_zones.at(slot(index));
}

BlankZone& BlankZoneList::operator[](int index)
{
    return m_zones.at(slot(index));
}

void BlankZoneList::remove(int index)
{
    m_zones.erase(m_zones.begin() + index);
}

void BlankZoneList::clear()
{
    m_zones.clear();
}

void BlankZoneList::clone(const GeoZoneList& other)
{
    m_zones = dynamic_cast<const BlankZoneList&>(other).m_zones;
}

QJsonObject BlankZoneList::writeToJson() const
{
    QJsonObject object;
    object.insert(zonesKey, json::toValue(m_zones));
    return object;
}

void BlankZoneList::readFromJson(const QJsonObject& object)
{
    List zones = json::fromObject<List>(object, zonesKey);
    m_zones = std::move(zones);
}

const GeoZone* BlankZoneList::zonePtr(int index) const
{
    return &m_zones[slot(index)];
}

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::BlankZone>::convert(const oculon::BlankZone& zone)
{
    QJsonObject object;
    object.insert(oculon::areaKey, json::toValue(zone.area()));
    object.insert(oculon::colorKey, json::toValue(zone.color()));
    return object;
}

template<>
oculon::BlankZone FromJsonConverter<oculon::BlankZone>::get(const QJsonValue& json)
{
    const QJsonObject object = json::fromValue<QJsonObject>(json);
    const auto area = json::fromObject<QGeoPolygon>(object, oculon::areaKey);
    const auto color = json::fromObject<QColor>(object, oculon::colorKey);
    return oculon::BlankZone(area, color);
}
