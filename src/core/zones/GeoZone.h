#pragma once

#include <json/JsonComposer>
#include <json/JsonParser>

#include <QColor>
#include <QGeoCoordinate>
#include <QGeoPolygon>
#include <QJsonObject>
#include <QList>

#include <memory>
#include <vector>

namespace oculon {

/// A polygon drawn on the map. Its altitude is the altitude of every vertex.
class GeoZone
{
public:
    using Area = QGeoPolygon;
    using Color = QColor;
    using Perimeter = QList<QGeoCoordinate>;

    explicit GeoZone(const Area& area);
    GeoZone(const GeoZone&) = default;
    GeoZone& operator=(const GeoZone&) = default;
    virtual ~GeoZone();

    virtual Color color() const = 0;

    Area area() const;
    void setArea(const Area& area);
    /// The altitude of the first vertex; NaN for a zone without vertices.
    double altitude() const;
    void setAltitude(double altitude);
    bool visible() const;
    void setVisible(bool visible);

private:
    Area m_area;
    bool m_visible = true;
};

/// A zone with a colour of its own.
class BlankZone : public GeoZone
{
public:
    BlankZone(const Area& area, const Color& color);
    ~BlankZone() override;

    Color color() const override;
    void setColor(const Color& color);

private:
    Color m_color;
};

/// A list of zones of one kind.
class GeoZoneList
{
public:
    using Area = GeoZone::Area;

    class GeoZoneListConstIterator
    {
    public:
        GeoZoneListConstIterator(const GeoZoneList* list, int index);
        GeoZoneListConstIterator& operator++();
        GeoZoneListConstIterator operator++(int);
        const GeoZone& operator*() const;
        const GeoZone* operator->() const;
        bool operator==(const GeoZoneListConstIterator& other) const;
        bool operator!=(const GeoZoneListConstIterator& other) const;

    private:
        const GeoZoneList* m_list;
        int m_index;
    };

    virtual ~GeoZoneList();
    virtual int count() const = 0;
    virtual const GeoZone& operator[](int index) const = 0;
    virtual GeoZone& operator[](int index) = 0;
    virtual void remove(int index) = 0;
    virtual void clear() = 0;
    virtual void clone(const GeoZoneList& other) = 0;
    virtual QJsonObject writeToJson() const = 0;
    virtual void readFromJson(const QJsonObject& object) = 0;
    virtual const GeoZone* zonePtr(int index) const = 0;

    GeoZoneListConstIterator begin() const;
    GeoZoneListConstIterator end() const;
    bool empty() const;
};

using SharedGeoZones = std::shared_ptr<GeoZoneList>;

class BlankZoneList : public GeoZoneList
{
public:
    using List = std::vector<BlankZone>;

    void append(const BlankZone& zone);
    void append(const Area& area, const QColor& color);

    int count() const override;
    /// Throws std::out_of_range for an index outside the list.
    const BlankZone& operator[](int index) const override;
    BlankZone& operator[](int index) override;
    void remove(int index) override;
    void clear() override;
    /// \a other must be a blank zone list.
    void clone(const GeoZoneList& other) override;
    QJsonObject writeToJson() const override;
    /// Replaces the content only when the whole "zones" member reads.
    void readFromJson(const QJsonObject& object) override;
    const GeoZone* zonePtr(int index) const override;

private:
    List m_zones;
};

} // namespace oculon

template<>
QJsonValue ToJsonConverter<oculon::BlankZone>::convert(const oculon::BlankZone& zone);
template<>
oculon::BlankZone FromJsonConverter<oculon::BlankZone>::get(const QJsonValue& json);
