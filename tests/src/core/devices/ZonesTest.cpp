#include <core/zones/GeoZone.h>

#include "TestSupport.h"

#include <json/JsonExceptions>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace zelttest {

namespace {

QGeoPolygon square(double altitude)
{
    QGeoPolygon polygon;
    for (const auto& [lat, lon] : std::vector<std::pair<double, double>> {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5, -1}})
        polygon.addCoordinate(QGeoCoordinate(lat, lon, altitude));
    return polygon;
}

} // namespace

TEST(BlankZonesTest, ZonesAndLists)
{
    oculon::BlankZone zone(square(5), QColor("orange"));
    EXPECT_TRUE(zone.visible());
    zone.setAltitude(120.0);
    EXPECT_EQ(zone.altitude(), 120.0);
    for (const QGeoCoordinate& vertex : zone.area().path())
        EXPECT_EQ(vertex.altitude(), 120.0);
    QGeoPolygon flat;
    flat.addCoordinate(QGeoCoordinate(1, 2));
    zone.setArea(flat);
    EXPECT_TRUE(std::isnan(zone.altitude()));
    zone.setArea(QGeoPolygon());
    EXPECT_TRUE(std::isnan(zone.altitude()));

    oculon::BlankZoneList list;
    EXPECT_TRUE(list.begin() == list.end());
    EXPECT_EQ(list.writeToJson(), jsonObject(R"({"zones": []})"));
    for (const char* color : {"red", "green", "blue"})
        list.append(square(1), QColor(color));
    list[0].setVisible(false);
    list.remove(1);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list[1].color(), QColor("blue"));
    EXPECT_THROW(list[2], std::out_of_range);
    int visited = 0;
    for (const oculon::GeoZone& each : list) {
        (void)each;
        ++visited;
    }
    EXPECT_EQ(visited, 2);

    oculon::BlankZoneList copy;
    copy.clone(list);
    copy[0].setColor(QColor("black"));
    EXPECT_EQ(list[0].color(), QColor("red"));

    oculon::BlankZoneList back;
    back.readFromJson(list.writeToJson());
    ASSERT_EQ(back.count(), 2);
    EXPECT_TRUE(back[0].visible()) << "visibility is not written";
    EXPECT_EQ(back[1].color(), QColor("blue"));

    QJsonObject broken = list.writeToJson();
    QJsonArray zones = broken.value("zones").toArray();
    QJsonObject second = zones[1].toObject();
    second.remove("color");
    zones[1] = second;
    broken.insert("zones", zones);
    const auto error = expectThrow<exception::json::MissingNode>([&] { back.readFromJson(broken); });
    if (error) {
        EXPECT_EQ(errorItem<exception::json::Key>(*error).value_or(""), "zones > 1 > color");
    }
    EXPECT_EQ(back.count(), 2) << "a failed read keeps the list";
    EXPECT_THROW(back.readFromJson(QJsonObject()), exception::json::MissingNode);
    back.readFromJson(jsonObject(R"({"zones": []})"));
    EXPECT_TRUE(back.empty());
}

} // namespace zelttest
