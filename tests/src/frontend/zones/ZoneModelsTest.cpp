#include "LogCapture.h"
#include "ModelRecorder.h"

#include <core/zones/GeoZoneStorage.h>
#include <core/zones/LogicalZoneList.h>
#include <frontend/zones/GeoZoneDisplayModel.h>
#include <frontend/zones/GeoZoneEditorModel.h>
#include <frontend/zones/LogicalZoneTypesModel.h>

#include <QAbstractItemModelTester>
#include <QGeoCoordinate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;
using Events = std::vector<std::string>;

namespace {

QVariantList path(double lat, int vertices = 3)
{
    QVariantList list;
    for (int i = 0; i < vertices; ++i)
        list.append(QVariant::fromValue(QGeoCoordinate(lat + i * 0.01, 30 + (i % 2) * 0.01, 7)));
    return list;
}

oculon::SharedGeoZones logicalList(int zonesOfType0 = 1)
{
    auto zones = oculon::makeSharedGeoZones<oculon::LogicalZoneList>();
    auto& list = static_cast<oculon::LogicalZoneList&>(*zones);
    list.types().append(std::make_shared<oculon::LogicalZone::Type>(oculon::LogicalZone::Type {0, "walls", Qt::red}));
    list.types().append(std::make_shared<oculon::LogicalZone::Type>(oculon::LogicalZone::Type {0, "field", Qt::green}));
    QGeoPolygon area;
    area.addCoordinate(QGeoCoordinate(1, 1, 50));
    for (int i = 0; i < zonesOfType0; ++i)
        list.append(area, 0);
    list.append(area, 1);
    return zones;
}

} // namespace

TEST(ZoneEditorModelTest, BlankEditsAndTheirSignals)
{
    BlankZoneEditorModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0), GeoZoneEditorModel::PathRole).isValid());

    ModelRecorder recorder(model);
    recorder.add(&model, &GeoZoneEditorModel::edited, "edited");
    recorder.add(&model, &GeoZoneEditorModel::removedZone, "removedZone");
    model.setZones(oculon::makeSharedGeoZones<oculon::BlankZoneList>());
    model.addZone(path(10));
    model.addZone(path(20, 4));
    EXPECT_EQ(recorder.take(), (Events {"reset", "inserted 0 0", "edited", "inserted 1 1", "edited"}));

    const QModelIndex first = model.index(0, 0);
    const QVariantList got = model.data(first, GeoZoneEditorModel::PathRole).toList();
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[2].value<QGeoCoordinate>(), QGeoCoordinate(10.02, 30, 7));
    EXPECT_EQ(model.data(first, GeoZoneEditorModel::ColorRole).value<QColor>(), QColor("#ffa500"));
    EXPECT_EQ(model.data(first, GeoZoneEditorModel::DataRole).toMap(), QVariantMap());
    EXPECT_FALSE(model.data(first, GeoZoneEditorModel::SelectedRole).isValid());
    EXPECT_EQ(model.roleNames().size(), 6);
    EXPECT_EQ(model.roleNames().value(262), "visible");

    EXPECT_TRUE(model.setData(first, 120.5, GeoZoneEditorModel::AltitudeRole));
    EXPECT_TRUE(model.setData(first, false, GeoZoneEditorModel::VisibleRole));
    EXPECT_TRUE(model.setData(first, "blue", GeoZoneEditorModel::ColorRole));
    for (int role : {GeoZoneEditorModel::PathRole, GeoZoneEditorModel::SelectedRole, GeoZoneEditorModel::DataRole})
        EXPECT_FALSE(model.setData(first, 1, role));
    EXPECT_FALSE(model.setData(model.index(5, 0), true, GeoZoneEditorModel::VisibleRole));
    EXPECT_EQ(recorder.take(), (Events {"changed 0 0", "edited", "changed 0 0", "edited", "changed 0 0", "edited"}));
    EXPECT_EQ(model.data(first, GeoZoneEditorModel::AltitudeRole).toDouble(), 120.5);
    EXPECT_FALSE(model.data(first, GeoZoneEditorModel::VisibleRole).toBool());
    EXPECT_EQ(model.data(first, GeoZoneEditorModel::ColorRole).value<QColor>(), QColor(Qt::blue));

    // Reshaping replaces the whole polygon, its altitudes included.
    model.changeZone(1, QVariantList {QVariant::fromValue(QGeoCoordinate(1, 1)),
                                      QVariant::fromValue(QGeoCoordinate(1, 2)), QVariant::fromValue(QGeoCoordinate(2, 2))});
    model.removeZone(0);
    model.forcedUpdate();
    EXPECT_EQ(recorder.take(), (Events {"reset", "edited", "removed 0 0", "edited", "removedZone", "reset", "edited"}));
    EXPECT_TRUE(std::isnan(model.data(model.index(0, 0), GeoZoneEditorModel::AltitudeRole).toDouble()));
}

TEST(ZoneEditorModelTest, LogicalZonesNeedAChosenType)
{
    LogicalZoneEditorModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelRecorder recorder(model);
    recorder.add(&model, &GeoZoneEditorModel::edited, "edited");
    recorder.add(&model, &LogicalZoneEditorModel::currentTypeIdChanged, "typeId");
    model.setZones(logicalList());
    recorder.take();

    LogCapture log;
    model.addZone(path(10));
    model.setCurrentTypeId(9);
    model.addZone(path(10));
    EXPECT_EQ(recorder.take(), (Events {"typeId"})) << "no row is announced without a type of the list";
    EXPECT_TRUE(log.messages().empty());

    model.setCurrentTypeId(0);
    model.setCurrentTypeId(0);
    model.addZone(path(10));
    EXPECT_EQ(recorder.take(), (Events {"typeId", "typeId", "inserted 2 2", "edited"}));
    const QModelIndex added = model.index(2, 0);
    EXPECT_EQ(model.data(added, GeoZoneEditorModel::ColorRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(model.setData(added, "blue", GeoZoneEditorModel::ColorRole));

    model.setMinAltitude(2, 15.5);
    model.setIsMinAltitudeInfinite(2, false);
    model.setIsMaxAltitudeInfinite(2, false);
    EXPECT_EQ(recorder.take(),
              (Events {"changed 2 2", "edited", "changed 2 2", "edited", "changed 2 2", "edited"}));
    EXPECT_EQ(model.data(added, GeoZoneEditorModel::DataRole).toMap(),
              (QVariantMap {{"typeId", 0},
                            {"typeName", "walls"},
                            {"minAltitude", 15.5},
                            {"isMinAltitudeInfinite", false},
                            {"isMaxAltitudeInfinite", false}}));
}

TEST(LogicalZoneTypesModelTest, TypesAndTheirZones)
{
    auto zones = logicalList(3);
    LogicalZoneTypesModel types;
    LogicalZoneEditorModel editor;
    QAbstractItemModelTester typesTester(&types, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester editorTester(&editor, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QObject::connect(&types, &LogicalZoneTypesModel::typeChanged, &editor, &GeoZoneEditorModel::forcedUpdate);
    EXPECT_EQ(types.rowCount(), 0);
    EXPECT_FALSE(types.setData(types.index(0, 0), QVariantMap(), LogicalZoneTypesModel::DataRole));
    types.setZones(zones);
    editor.setZones(zones);

    ModelRecorder recorder(types);
    recorder.add(&types, &LogicalZoneTypesModel::edited, "edited");
    recorder.add(&types, &LogicalZoneTypesModel::typeChanged, "typeChanged");
    ModelRecorder editorRecorder(editor);
    editorRecorder.add(&editor, &GeoZoneEditorModel::edited, "edited");

    EXPECT_EQ(types.data(types.index(0, 0), LogicalZoneTypesModel::ZonesCount).toInt(), 3);
    EXPECT_EQ(types.data(types.index(1, 0), 258).toInt(), 1);
    EXPECT_EQ(types.data(types.index(1, 0), 259).toString(), "field");

    types.appendType(QVariantMap {{"name", "roads"}, {"color", "#0000ff"}});
    types.appendType(QVariantMap());
    EXPECT_EQ(recorder.take(), (Events {"inserted 2 2", "edited", "inserted 3 3", "edited"}));
    EXPECT_EQ(types.data(types.index(2, 0), LogicalZoneTypesModel::IdRole).toInt(), 2);
    EXPECT_EQ(types.data(types.index(2, 0), LogicalZoneTypesModel::DataRole).toMap(),
              (QVariantMap {{"name", "roads"}, {"color", QColor(Qt::blue)}}));
    EXPECT_FALSE(types.data(types.index(3, 0), LogicalZoneTypesModel::DataRole).toMap()["color"].value<QColor>().isValid());
    EXPECT_EQ(types.data(types.index(3, 0), LogicalZoneTypesModel::ZonesCount).toInt(), 0);

    EXPECT_TRUE(types.setData(types.index(0, 0), QVariantMap {{"color", "yellow"}}, LogicalZoneTypesModel::DataRole));
    for (int role : {LogicalZoneTypesModel::NameRole, LogicalZoneTypesModel::IdRole, LogicalZoneTypesModel::ZonesCount})
        EXPECT_FALSE(types.setData(types.index(0, 0), "x", role));
    EXPECT_EQ(recorder.take(), (Events {"changed 0 0", "typeChanged", "edited"}));
    EXPECT_EQ(editorRecorder.take(), (Events {"reset", "edited"}));
    EXPECT_EQ(editor.data(editor.index(0, 0), GeoZoneEditorModel::ColorRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(types.data(types.index(0, 0), LogicalZoneTypesModel::NameRole).toString(), "");

    types.removeType(-1);
    types.removeType(4);
    types.removeType(0);
    EXPECT_EQ(recorder.take(), (Events {"removed 0 0", "typeChanged", "edited"}));
    EXPECT_EQ(zones->count(), 1) << "the type's three zones went with it";
    EXPECT_EQ(editor.rowCount(), 1);
    EXPECT_EQ(types.data(types.index(0, 0), LogicalZoneTypesModel::IdRole).toInt(), 1);
    EXPECT_EQ(types.data(types.index(0, 0), LogicalZoneTypesModel::ZonesCount).toInt(), 1);
}

TEST(ZoneDisplayModelTest, FollowsTheStorage)
{
    QTemporaryDir dir;
    oculon::LogicalZoneStorage storage(dir.filePath("logical.json"));
    GeoZoneDisplayModel model(storage.zones());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QObject::connect(&storage, &oculon::GeoZoneProvider::zonesChanged, &model, &GeoZoneDisplayModel::setZones);
    ModelRecorder recorder(model);
    EXPECT_EQ(model.rowCount(), 0);

    storage.setZones(logicalList(2));
    EXPECT_EQ(recorder.take(), (Events {"reset"}));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 0), GeoZoneDisplayModel::ColorRole).value<QColor>(), QColor(Qt::green));
    const QVariantList vertices = model.data(model.index(0, 0), GeoZoneDisplayModel::PathRole).toList();
    ASSERT_EQ(vertices.size(), 1);
    EXPECT_EQ(vertices[0].value<QGeoCoordinate>().altitude(), 50.0);
    EXPECT_TRUE(model.data(model.index(0, 0), GeoZoneDisplayModel::VisibleRole).toBool());
    EXPECT_FALSE(model.data(model.index(3, 0), GeoZoneDisplayModel::PathRole).isValid());
    EXPECT_EQ(model.roleNames().value(260), "visible");
}

} // namespace zelttest
