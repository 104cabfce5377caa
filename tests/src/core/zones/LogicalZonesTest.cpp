#include "../CoreTestSupport.h"
#include "JsonFailure.h"
#include "LogCapture.h"

#include <core/zones/LogicalZoneList.h>

#include <json/JsonExceptions>

#include <QJsonArray>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zelttest {

using appkit::logger::SeverityLevel;
using oculon::LogicalZone;
using oculon::LogicalZoneList;
using oculon::LogicalZoneTypes;

namespace {

LogicalZone::TypePtr makeType(const QString& name, const QColor& color, int id = 0)
{
    return std::make_shared<LogicalZone::Type>(LogicalZone::Type {id, name, color});
}

QGeoPolygon triangle(double altitude = 0.0)
{
    QGeoPolygon polygon;
    polygon.addCoordinate(QGeoCoordinate(1, 1, altitude));
    polygon.addCoordinate(QGeoCoordinate(1, 2, altitude));
    polygon.addCoordinate(QGeoCoordinate(2, 2, altitude));
    return polygon;
}

/// Types "a" (0), "b" (1), "c" (2) and zones of types 0, 1, 0, 2.
void fill(LogicalZoneList& list)
{
    list.types().append(makeType("a", Qt::red));
    list.types().append(makeType("b", Qt::green));
    list.types().append(makeType("c", Qt::blue));
    for (int typeId : {0, 1, 0, 2})
        list.append(triangle(typeId * 10.0), typeId);
}

std::vector<int> typeIds(const LogicalZoneList& list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.count(); ++i)
        ids.push_back(list[i].typeId());
    return ids;
}

} // namespace

TEST(LogicalZoneTypesTest, IdsAndSharing)
{
    LogicalZoneTypes types;
    auto seven = makeType("x", Qt::red, 7);
    types.append(seven);
    EXPECT_EQ(seven->id, 0) << "the caller's object takes the handed-out id";
    types.append(makeType("y", Qt::red));
    types.append(makeType("z", Qt::red));
    types.remove(1);
    types.append(makeType("w", Qt::red));
    EXPECT_EQ(types[2]->id, 3);
    EXPECT_EQ(types.getTypeById(1), nullptr);
    EXPECT_THROW(types[3], std::out_of_range);
    EXPECT_THROW(types[-1], std::out_of_range);

    LogicalZoneTypes copy;
    copy.clone(types);
    copy[0]->name = "renamed";
    EXPECT_EQ(types[0]->name, "x");
    EXPECT_EQ(copy.maxId(), 4);
    types.clear();
    types.append(makeType("again", Qt::red));
    EXPECT_EQ(types[0]->id, 0);

    // Reading keeps order and duplicates and sets the next id past the largest.
    const auto read = [](const char* text) { return FromJsonConverter<LogicalZoneTypes>::get(jsonValue(text)); };
    EXPECT_EQ(read(R"({"typesList": []})").maxId(), 0);
    const LogicalZoneTypes three = read(R"({"typesList": [{"id": 4, "name": "a", "color": "#ff0000"},
        {"id": 9, "name": "b", "color": "#00ff00"}, {"id": 2, "name": "c", "color": "#0000ff"}]})");
    EXPECT_EQ(three.maxId(), 10);
    EXPECT_EQ(three[1]->name, "b");
    EXPECT_EQ(read(R"({"typesList": [{"id": -3, "name": "a", "color": "red"}, {"id": -7, "name": "b", "color": "red"}]})")
                  .maxId(),
              -2);
    const LogicalZoneTypes twins = read(R"({"typesList": [{"id": 5, "name": "first", "color": "red"},
        {"id": 5, "name": "second", "color": "red"}]})");
    EXPECT_EQ(twins.count(), 2);
    EXPECT_EQ(twins.getTypeById(5)->name, "first");

    expectReadFailures<LogicalZoneTypes>({
        {R"([])", JsonFailure::UnexpectedType, ""},
        {R"({})", JsonFailure::MissingNode, "typesList"},
        {R"({"typesList": {}})", JsonFailure::UnexpectedType, "typesList"},
        {R"({"typesList": [{"id": 1, "color": "red"}]})", JsonFailure::MissingNode, "typesList > 0 > name"},
        {R"({"typesList": [{"id": 1, "name": "a", "color": "red"}, {"id": "1", "name": "b", "color": "red"}]})",
         JsonFailure::UnexpectedType, "typesList > 1 > id"},
    });
}

TEST(LogicalZoneListTest, ZonesFollowTheirTypes)
{
    LogicalZoneList list;
    fill(list);
    list.append(triangle(), 42);
    EXPECT_EQ(list.count(), 4) << "a zone of an unknown type is not added";
    EXPECT_EQ(list[1].color(), QColor(Qt::green));
    EXPECT_EQ(list[1].typeName(), "b");
    list.types()[1]->color = Qt::yellow;
    EXPECT_EQ(list[1].color(), QColor(Qt::yellow)) << "a type edit shows in its zones at once";
    EXPECT_EQ(list.zonePtr(2), &list[2]);
    EXPECT_THROW(list[4], std::out_of_range);

    EXPECT_EQ(list.countWithTypeId(0), 2);
    list.removeWithTypeId(0);
    EXPECT_EQ(typeIds(list), (std::vector<int> {1, 2}));
    EXPECT_EQ(list.types().count(), 3);
    list.removeWithTypeId(7);
    EXPECT_EQ(list.count(), 2);

    LogicalZoneList copy;
    copy.clone(list);
    copy.types()[1]->name = "renamed";
    EXPECT_EQ(copy[0].typeName(), "renamed");
    EXPECT_EQ(list[0].typeName(), "b");
    copy[0].setMinAltitude(5);
    EXPECT_EQ(list[0].minAltitude(), 0.0);

    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.types().count(), 0);
    list.types().append(makeType("fresh", Qt::red));
    EXPECT_EQ(list.types()[0]->id, 0);
}

TEST(LogicalZoneListTest, JsonRoundTrip)
{
    LogicalZoneList list;
    fill(list);
    list[1].setVisible(false);
    list[1].setMinAltitude(-12.5);
    list[1].setIsMinAltitudeInfinite(false);
    list[2].setIsMaxAltitudeInfinite(false);
    const QJsonObject json = list.writeToJson();
    const QJsonObject zone = json["zones"].toArray()[1].toObject();
    EXPECT_EQ(zone.keys(), (QStringList {"area", "is_max_altitude_infinite", "is_min_altitude_infinite",
                                         "min_altitude", "typeId", "visible"}));
    EXPECT_EQ(json["zones"].toArray()[2].toObject()["typeId"].toInt(), 0);

    LogicalZoneList back;
    back.readFromJson(json);
    ASSERT_EQ(back.count(), 4);
    EXPECT_EQ(back.writeToJson(), json);
    EXPECT_EQ(back.types().maxId(), 3);
    EXPECT_EQ(back[0].type(), back.types().getTypeById(0));
    EXPECT_FALSE(back[1].visible());
    EXPECT_EQ(back[1].minAltitude(), -12.5);
    EXPECT_EQ(back[1].altitude(), 10.0);

    // A polygon takes no invalid vertex: a zone with one reads with an empty area, and keeps it.
    QJsonObject broken = json;
    QJsonArray zones = broken["zones"].toArray();
    QJsonObject third = zones[3].toObject();
    QJsonArray area = third["area"].toArray();
    area[1] = QJsonObject {{"latitude", QJsonValue()}, {"longitude", 200}};
    third["area"] = area;
    zones[3] = third;
    broken["zones"] = zones;
    LogicalZoneList withInvalid;
    withInvalid.readFromJson(broken);
    EXPECT_TRUE(withInvalid[3].area().path().isEmpty());
    LogicalZoneList again;
    again.readFromJson(withInvalid.writeToJson());
    EXPECT_EQ(again.writeToJson(), withInvalid.writeToJson());
}

TEST(LogicalZoneListTest, ReadsWholeOrNothing)
{
    LogicalZoneList list;
    fill(list);
    const QJsonObject before = list.writeToJson();
    const QString types = R"("types": {"typesList": [{"id": 0, "name": "a", "color": "red"}]})";
    const QString good = R"({"typeId": 0, "area": [], "visible": true, "min_altitude": 0,
        "is_min_altitude_infinite": true, "is_max_altitude_infinite": true})";
    struct Case
    {
        QString text;
        JsonFailure failure;
        const char* path;
    };
    const std::vector<Case> cases {
        {R"({"zones": []})", JsonFailure::MissingNode, "types"},
        {R"({"types": {"typesList": [{"id": 0, "name": "a"}]}, "zones": []})", JsonFailure::MissingNode,
         "types > typesList > 0 > color"},
        {"{" + types + "}", JsonFailure::MissingNode, "zones"},
        {"{" + types + R"(, "zones": {}})", JsonFailure::UnexpectedType, "zones"},
        {"{" + types + R"(, "zones": [)" + good + "," + good + R"(, {"typeId": 0, "area": [], "visible": true}]})",
         JsonFailure::MissingNode, "2 > min_altitude"},
        {"{" + types + R"(, "zones": [7]})", JsonFailure::UnexpectedType, "0"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.text.toStdString());
        expectJsonFailure([&] { list.readFromJson(jsonValue(bad.text.toUtf8().constData()).toObject()); },
                          bad.failure, bad.path);
        EXPECT_EQ(list.writeToJson(), before) << "a failed read leaves the list as it was";
    }

    LogCapture log;
    list.readFromJson(jsonValue(("{" + types + R"(, "zones": [)" + good + R"(, {"typeId": 7}, )" + good + "]}")
                                    .toUtf8()
                                    .constData())
                          .toObject());
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(log.messages(SeverityLevel::Warning), (std::vector<std::string> {"Unknown logical zone type id 7"}));
}

} // namespace zelttest
