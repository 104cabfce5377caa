// The map widget on offline "osm": its buttons, the saved views' menu, list and dialogs over the
// real saved-view model, and the map primitives.
#include "MapScreenFixture.h"
#include "MarkupProbe.h"
#include "ScreenGrab.h"

#include <QColor>
#include <QElapsedTimer>
#include <QGeoCoordinate>
#include <QPointer>
#include <QQmlListReference>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <string>
#include <tuple>

namespace zelttest {

namespace {

const char* const widgetBody
    = "MapWidget { id: map; objectName: 'map'; anchors.fill: parent; nearButtonEnabled: true\n"
      "  center: mainMapControls.coordinate; zoomLevel: mainMapControls.zoom\n"
      // As the main window does: the map's view goes back into the map controls.
      "  onCenterChanged: mainMapControls.coordinate = center\n"
      "  onZoomLevelChanged: mainMapControls.zoom = zoomLevel }";

MapDisplaySettings savedView(const char* name, double latitude, double zoom)
{
    MapDisplaySettings view;
    view.name = QString::fromLatin1(name);
    view.latitude = latitude;
    view.longitude = 37.5;
    view.zoom = zoom;
    view.bearing = 30;
    return view;
}

} // namespace

class MapWidgetScreensTest : public MapScreenFixture
{
protected:
    QQuickItem* map() const { return find("map"); }
    QString status() const { return find("statusMessage")->property("text").toString(); }
    /// The entries the open saved-view menu shows.
    int visibleEntries() const
    {
        int count = 0;
        for (const char* name : {"saveNewViewEntry", "replaceViewEntry", "editViewsEntry"})
            count += find(name)->isVisible() ? 1 : 0;
        return count;
    }
    /// Waits until no dialog of \a typeName is left: a closed dialog destroys itself.
    bool gone(const char* typeName) const
    {
        return QTest::qWaitFor([&] { return findByType(typeName) == nullptr; }, longWaitMs);
    }
    /// Long enough for a popup's transitions on a loaded two-core machine.
    static constexpr int longWaitMs = 20000;
    void withViews(const std::vector<MapDisplaySettings>& stored)
    {
        for (const MapDisplaySettings& stored : stored)
            views->saveView(stored.name, stored.zoom, stored.bearing, stored.tilt, stored.latitude,
                            stored.longitude, stored.satelliteEnabled, stored.enabled3D);
    }
};

TEST_F(MapWidgetScreensTest, OsmOffersNoSatelliteAndTheZoomButtonsStepByAFraction)
{
    // A stored satellite switch is not applied where the plug-in has no satellite map.
    controls->setSatelliteEnabled(true);
    ASSERT_TRUE(load(widgetBody));
    QQuickItem* satellite = find("satelliteButton");
    ASSERT_TRUE(satellite);
    EXPECT_FALSE(map()->property("hasSatellite").toBool());
    EXPECT_FALSE(map()->property("has3d").toBool());
    EXPECT_FALSE(satellite->isEnabled());
    EXPECT_FALSE(satellite->property("checked").toBool());
    EXPECT_GT(QQmlListReference(map(), "supportedMapTypes").count(), 0);
    EXPECT_EQ(map()->property("plugin").value<QObject*>()->property("name").toString(), "osm");
    EXPECT_FALSE(find("screenshotButton")->isVisible());

    EXPECT_FALSE(grabWindowScreen(*window, "map-screens", "map_widget_osm").isEmpty());

    const double zoom = map()->property("zoomLevel").toDouble();
    click(find("zoomInButton"));
    EXPECT_NEAR(map()->property("zoomLevel").toDouble(), zoom + 0.4, 1e-9);
    click(find("zoomOutButton"));
    click(find("zoomOutButton"));
    EXPECT_NEAR(map()->property("zoomLevel").toDouble(), zoom - 0.4, 1e-9);
    EXPECT_NEAR(controls->getZoom(), zoom - 0.4, 1e-9) << "the window's binding writes the zoom back";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapWidgetScreensTest, RestoreButtonByTheNumberOfSavedViews)
{
    ASSERT_TRUE(load(widgetBody));
    QQuickItem* near = find("nearButton");
    ASSERT_TRUE(near && near->isVisible());

    // None: only the message, which shows, stays 1.5 s and fades out. Its fades are watched as
    // they run: a busy machine may draw few of their steps.
    QQuickItem* message = find("statusMessage");
    ASSERT_TRUE(message);
    qreal shownOpacity = 0;
    const QMetaObject::Connection watch = QObject::connect(message, &QQuickItem::opacityChanged, message, [&] {
        shownOpacity = std::max(shownOpacity, message->opacity());
    });
    QElapsedTimer sinceClick;
    sinceClick.start();
    click(near);
    EXPECT_EQ(status(), "No cached display settings");
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownOpacity > 0 && message->opacity() == 0.0; }, 10000))
        << "shown up to " << shownOpacity;
    EXPECT_GE(sinceClick.elapsed(), 1500) << "the message stays before it fades";
    // The watch writes to this test's locals: it must not outlive them.
    QObject::disconnect(watch);

    // A right click opens the menu: with no view only "Save new view", one row high.
    click(near, Qt::RightButton);
    QQuickItem* menu = find("saverMenu");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(visibleEntries(), 1);
    EXPECT_EQ(menu->height(), 40);
    click(near, Qt::RightButton);
    EXPECT_FALSE(menu->isVisible());

    // One: restored at once.
    withViews({savedView("Home", 55.5, 12)});
    click(near);
    EXPECT_EQ(status(), "Previous settings was restored");
    EXPECT_NEAR(map()->property("center").value<QGeoCoordinate>().latitude(), 55.5, 1e-6);
    EXPECT_NEAR(map()->property("zoomLevel").toDouble(), 12, 1e-9);
    EXPECT_NEAR(map()->property("bearing").toDouble(), 30, 1e-9);

    // Several: the list; a row restores its view and the move closes the list.
    withViews({savedView("Field", 55.25, 13), savedView("Gate", 55.9, 15)});
    click(near);
    QQuickItem* list = find("viewList");
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->height(), 3 * 40);
    EXPECT_EQ(list->property("currentAction").toInt(), 0);
    grabWindowScreen(*window, "map-screens", "map_widget_view_list");
    QQuickItem* listView = list->findChild<QQuickItem*>("viewList");
    ASSERT_TRUE(listView);
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 2));
    ASSERT_TRUE(row);
    click(row);
    EXPECT_NEAR(map()->property("center").value<QGeoCoordinate>().latitude(), 55.9, 1e-6);
    EXPECT_NEAR(controls->getCoordinate().latitude(), 55.9, 1e-6);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapWidgetScreensTest, MenuSavesReplacesRenamesAndDeletesViews)
{
    ASSERT_TRUE(load(widgetBody));
    QQuickItem* near = find("nearButton");

    // Save new view: the name dialog; Return accepts.
    click(near, Qt::RightButton);
    click(find("saveNewViewEntry"));
    EXPECT_FALSE(find("saverMenu")->isVisible());
    QObject* nameDialog = findByType("MapDisplaySettingsNameDialog");
    ASSERT_TRUE(nameDialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nameDialog->property("opened").toBool(); }, longWaitMs));
    grabWindowScreen(*window, "map-screens", "map_widget_name_dialog");
    for (const char letter : std::string("North"))
        QTest::keyClick(window.get(), letter);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_EQ(views->rowCount(), 1);
    EXPECT_EQ(views->getSettings().at(0).name, "North");
    EXPECT_TRUE(gone("MapDisplaySettingsNameDialog")) << "a closed dialog destroys itself";
    EXPECT_NEAR(views->getSettings().at(0).latitude, 55.75, 1e-6);

    // Save new view with an existing name overwrites it.
    map()->setProperty("zoomLevel", 10.0);
    click(near, Qt::RightButton);
    EXPECT_EQ(visibleEntries(), 3);
    QMetaObject::invokeMethod(find("saveNewViewEntry"), "clicked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return findByType("MapDisplaySettingsNameDialog") != nullptr; }, longWaitMs));
    nameDialog = findByType("MapDisplaySettingsNameDialog");
    nameDialog->setProperty("viewName", "North");
    QMetaObject::invokeMethod(nameDialog, "accept");
    ASSERT_EQ(views->rowCount(), 1);
    EXPECT_EQ(views->getSettings().at(0).zoom, 10);
    ASSERT_TRUE(gone("MapDisplaySettingsNameDialog"));

    // Replace existing view: the list in SAVE mode, then a confirmation.
    map()->setProperty("zoomLevel", 11.0);
    click(near, Qt::RightButton);
    click(find("replaceViewEntry"));
    QQuickItem* list = find("viewList");
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->property("currentAction").toInt(), 1);
    QQuickItem* listView = list->findChild<QQuickItem*>("viewList");
    QQuickItem* row = nullptr;
    QMetaObject::invokeMethod(listView, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
    ASSERT_TRUE(row);
    click(row);
    QObject* confirmation = findByType("ConfirmationDialog");
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->property("question").toString(), "Are you sure you want to overwrite view 'North'?");
    QMetaObject::invokeMethod(confirmation, "accept");
    EXPECT_EQ(views->getSettings().at(0).zoom, 11);
    ASSERT_TRUE(gone("ConfirmationDialog"));

    // Rename/delete: two marked names allow only deleting; deleting every view closes the dialog.
    views->saveView("South", 9, 0, 0, 50, 30, false, false);
    ASSERT_TRUE(find("saverMenu")->isVisible()) << "replacing leaves the menu open";
    click(find("editViewsEntry"));
    // Guarded: the dialog destroys itself once closed, which a busy machine may do within one
    // turn of the wait for it to hide.
    QPointer<QObject> edit = findByType("MapDisplaySettingsEditDialog");
    ASSERT_TRUE(edit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->property("opened").toBool(); }, longWaitMs));
    EXPECT_EQ(edit->property("height").toInt(), 64 * 5);
    QQuickItem* rename = find("renameButton");
    QQuickItem* remove = find("deleteButton");
    ASSERT_TRUE(rename && remove);
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    click(find("editRow_North"));
    EXPECT_TRUE(rename->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    click(find("editRow_South"));
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    grabWindowScreen(*window, "map-screens", "map_widget_edit_dialog");
    click(find("editRow_South"));
    click(rename);
    QObject* renameDialog = findByType("MapDisplaySettingsNameDialog");
    ASSERT_TRUE(renameDialog);
    EXPECT_EQ(renameDialog->property("viewName").toString(), "North");
    renameDialog->setProperty("viewName", "Northern");
    QMetaObject::invokeMethod(renameDialog, "accept");
    EXPECT_EQ(views->getSettings().at(0).name, "Northern");
    ASSERT_TRUE(gone("MapDisplaySettingsNameDialog"));
    EXPECT_EQ(edit->property("markedNames").toStringList(), QStringList {"Northern"});

    click(find("editRow_South"));
    click(remove);
    confirmation = findByType("ConfirmationDialog");
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->property("question").toString(),
              "Are you sure you want to delete following views?\n'Northern'\n'South'\n");
    QMetaObject::invokeMethod(confirmation, "accept");
    EXPECT_EQ(views->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !edit || !edit->property("visible").toBool(); }, longWaitMs));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapWidgetScreensTest, PrimitivesHaveTheirPointCounts)
{
    ASSERT_TRUE(load(
        "MapEngine { id: map; objectName: 'map'; anchors.fill: parent; pluginData: mainMapControls.plugin\n"
        "  center: QtPositioning.coordinate(55.75, 37.6); zoomLevel: 14\n"
        "  CirclePolygon { objectName: 'circle'; center: map.center; radius: 500 }\n"
        "  SectorPolygon { objectName: 'sector'; center: map.center; radius: 500; azimuthLeft: -30; azimuthRight: 30 }\n"
        "  AnnulusPolygon { objectName: 'annulus'; center: map.center; radiusMin: 200; radiusMax: 400\n"
        "    azimuthLeft: 100; azimuthRight: 140 }\n"
        "  AnnulusPolygon { objectName: 'hiddenAnnulus'; visible: false; center: map.center; radiusMin: 200\n"
        "    radiusMax: 400; azimuthLeft: 100; azimuthRight: 140 }\n"
        "  CirclePolygon { objectName: 'undefinedCircle'; center: map.center }\n"
        "  RadarNumberLabel { objectName: 'label'; center: map.center; radius: 600; azimuth: 90; number: 3 } }",
        "import \"primitives\""));
    const auto points = [this](const char* name) {
        QObject* item = find<QObject>(name);
        return item ? item->property("path").toList() : QVariantList();
    };
    const QVariantList circle = points("circle");
    ASSERT_EQ(circle.size(), 96);
    EXPECT_EQ(circle.first().value<QGeoCoordinate>(), circle.last().value<QGeoCoordinate>());
    EXPECT_NEAR(QGeoCoordinate(55.75, 37.6).distanceTo(circle.at(40).value<QGeoCoordinate>()), 500, 0.5);
    const QVariantList sector = points("sector");
    ASSERT_EQ(sector.size(), 17);
    EXPECT_EQ(sector.first().value<QGeoCoordinate>(), QGeoCoordinate(55.75, 37.6));
    EXPECT_NEAR(QGeoCoordinate(55.75, 37.6).azimuthTo(sector.at(1).value<QGeoCoordinate>()), 330, 0.01);
    const QVariantList annulus = points("annulus");
    ASSERT_EQ(annulus.size(), 200);
    EXPECT_NEAR(QGeoCoordinate(55.75, 37.6).distanceTo(annulus.at(0).value<QGeoCoordinate>()), 400, 0.5);
    EXPECT_NEAR(QGeoCoordinate(55.75, 37.6).distanceTo(annulus.at(199).value<QGeoCoordinate>()), 200, 0.5);
    EXPECT_EQ(points("hiddenAnnulus").size(), 0) << "drawn only while visible";
    EXPECT_EQ(points("undefinedCircle").size(), 0) << "drawn once every value is defined";
    QObject* label = find<QObject>("label");
    ASSERT_TRUE(label);
    QObject* tag = label->findChild<QObject*>("numberTag");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->property("path").toList().size(), 17);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapWidgetScreensTest, CameraSectorIsAsWideAsTheZoomAroundTheCamerasDirection)
{
    // The device looks at 40 degrees and its camera 20 degrees further; a zoom of 30 spans 15
    // degrees to either side, a zoom of 0 leaves the direction line alone.
    ASSERT_TRUE(load(
        "MapEngine { id: map; objectName: 'map'; anchors.fill: parent; pluginData: mainMapControls.plugin\n"
        "  center: QtPositioning.coordinate(55.75, 37.6); zoomLevel: 15\n"
        "  CameraSector { objectName: 'wide'; center: QtPositioning.coordinate(55.75, 37.59); radiusMax: 500\n"
        "    baseAzimuth: 40; cameraAzimuth: 20; cameraZoom: 30 }\n"
        "  CameraSector { objectName: 'narrow'; center: QtPositioning.coordinate(55.75, 37.61); radiusMax: 500\n"
        "    baseAzimuth: 40; cameraAzimuth: 20 } }"));
    const QGeoCoordinate west(55.75, 37.59);
    const QGeoCoordinate east(55.75, 37.61);
    for (const auto& [name, centre, left, right] :
         {std::tuple {"wide", west, 45.0, 75.0}, std::tuple {"narrow", east, 60.0, 60.0}}) {
        SCOPED_TRACE(name);
        auto* sector = find<QObject>(name);
        ASSERT_TRUE(sector);
        EXPECT_DOUBLE_EQ(sector->property("realAzimuth").toDouble(), 60);
        EXPECT_DOUBLE_EQ(sector->property("zoomCorrection").toDouble(), (right - left) / 2);
        EXPECT_EQ(sector->property("color").value<QColor>(), QColor("#FCAF21")) << "the dark theme's colour";
        auto* area = sector->findChild<QObject*>(QStringLiteral("cameraSectorArea"));
        auto* axis = sector->findChild<QObject*>(QStringLiteral("cameraSectorAxis"));
        ASSERT_TRUE(area && axis);
        const QVariantList outline = area->property("path").toList();
        ASSERT_EQ(outline.size(), 200);
        EXPECT_NEAR(centre.azimuthTo(outline.at(0).value<QGeoCoordinate>()), left, 0.01);
        EXPECT_NEAR(centre.azimuthTo(outline.at(99).value<QGeoCoordinate>()), right, 0.01);
        EXPECT_NEAR(centre.distanceTo(outline.at(50).value<QGeoCoordinate>()), 500, 0.5);
        EXPECT_NEAR(centre.distanceTo(outline.at(150).value<QGeoCoordinate>()), 0, 0.01) << "from the centre";
        const QVariantList line = axis->property("path").toList();
        ASSERT_EQ(line.size(), 2);
        EXPECT_EQ(line.at(0).value<QGeoCoordinate>(), centre);
        EXPECT_NEAR(centre.azimuthTo(line.at(1).value<QGeoCoordinate>()), 60, 0.01);
        EXPECT_NEAR(centre.distanceTo(line.at(1).value<QGeoCoordinate>()), 500, 0.5);
    }
    settle();
    EXPECT_FALSE(grabWindowScreen(*window, "map-screens", "camera_sectors_zoom_30_and_0").isEmpty());
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

/// A saved view named by the operator with a name that reads as markup, in the saved views' list,
/// the question before it is overwritten, and the views' editor.
class MapViewMarkupTest : public MarkupNames<MapWidgetScreensTest>
{
public:
    using Screen = MarkupScreen<MapViewMarkupTest>;
    static const std::vector<Screen> screens;

protected:
    /// The saved views' list from the menu's "replace" entry, once it shows its row.
    QQuickItem* replaceList()
    {
        views->saveView(markup, 12, 0, 0, 55.7, 37.5, false, false);
        if (!load(widgetBody))
            return nullptr;
        click(find("nearButton"), Qt::RightButton);
        click(find("replaceViewEntry"));
        QQuickItem* list = find("viewList");
        return list && QTest::qWaitFor([&] { return list->isVisible(); }, longWaitMs) ? list : nullptr;
    }
};

const std::vector<MapViewMarkupTest::Screen> MapViewMarkupTest::screens {
    {"viewsList",
     [](MapViewMarkupTest& t) { return t.replaceList() ? MarkupProbe::shownOnce(t.markup) : QString(); }},
    {"overwriteQuestion",
     [](MapViewMarkupTest& t) {
         QQuickItem* list = t.replaceList();
         QQuickItem* row = nullptr;
         if (list)
             QMetaObject::invokeMethod(list->findChild<QQuickItem*>("viewList"), "itemAtIndex",
                                       Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, 0));
         if (!row)
             return QString();
         t.click(row);
         return MarkupProbe::shownOnce(QStringLiteral("Are you sure you want to overwrite view '%1'?").arg(t.markup));
     }},
    {"viewsEditor",
     [](MapViewMarkupTest& t) {
         t.views->saveView(t.markup, 12, 0, 0, 55.7, 37.5, false, false);
         if (!t.load(widgetBody))
             return QString();
         t.click(t.find("nearButton"), Qt::RightButton);
         t.click(t.find("editViewsEntry"));
         return MarkupProbe::shownOnce(t.markup, longWaitMs);
     }},
};

TEST_P(MapViewMarkupTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(screens, engine, [this] { return window.get(); }, "map-screens");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, MapViewMarkupTest, markupCases(int(MapViewMarkupTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(MapViewMarkupTest::screens, info.param);
                         });

} // namespace zelttest
