// The zone screens over the real zone storages and helpers on offline "osm": opening the
// wizards from the settings page, drawing by mouse, saving, failed loads, types and altitudes.
#include "MapScreenFixture.h"
#include "ScreenGrab.h"

#include <core/devices/DeviceManager.h>
#include <core/zones/GeoZoneStorage.h>
#include <frontend/FilterHelper.h>
#include <frontend/MainWindowHelper.h>
#include <frontend/WindowSettings.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/zones/GeoZoneEditorModel.h>
#include <frontend/zones/GeoZoneHelper.h>
#include <frontend/zones/LogicalZoneTypesModel.h>

#include <QFile>
#include <QQmlContext>
#include <QTest>
#include <QUrl>

#include <string>

namespace zelttest {

namespace {

const char* const zonesPage = "ZonesListContent { id: zonesPage; objectName: 'zonesPage'; width: 300; height: 200;"
                              " isDeviceModifiable: true }";
const char* const imports = "import 'qrc:/settings'";

} // namespace

class ZoneScreensTest : public MapScreenFixture
{
protected:
    ZoneScreensTest()
    {
        settings.rect = QRect(0, 0, 1000, 700);
        QQmlContext* context = engine.rootContext();
        context->setContextProperty(QStringLiteral("blankZoneHelper"), &blankHelper);
        context->setContextProperty(QStringLiteral("logicalZonesHelper"), &logicalHelper);
        context->setContextProperty(QStringLiteral("mainWindowHelper"), &windowHelper);
        context->setContextProperty(QStringLiteral("cacheFolder"), QUrl::fromLocalFile(dir.path()));
    }

    /// Opens the wizard of the settings entry \a key and waits until it shows.
    QObject* openWizard(const char* key)
    {
        if (!load(zonesPage, imports))
            return nullptr;
        click(find(QStringLiteral("navigation_%1").arg(QLatin1String(key)).toLatin1().constData()));
        QObject* wizard = nullptr;
        QTest::qWaitFor([&] { return (wizard = findAll("geoZoneWizard").value(0)) != nullptr; }, 5000);
        if (wizard)
            QTest::qWaitFor([&] { return wizard->property("opened").toBool(); }, 5000);
        settle();
        return wizard;
    }

    QQuickItem* zoneMap() const { return find("geoZoneMap"); }

    /// Clicks the zone map at \a point of the map, then waits so that no double click is seen.
    void clickMap(QPointF point)
    {
        const QPoint scene = zoneMap()->mapToScene(point).toPoint();
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, scene);
        QTest::qWait(350);
    }

    /// Draws a triangle at the map's middle and closes it on its first vertex.
    void drawTriangle(QPointF offset = QPointF(0, 0))
    {
        const QPointF middle(zoneMap()->width() * 0.6, zoneMap()->height() / 2);
        const QPointF first = middle + offset;
        clickMap(first);
        clickMap(first + QPointF(120, 0));
        clickMap(first + QPointF(60, 100));
        clickMap(first);
    }

    QAbstractItemModel* editModel(GeoZoneHelper& helper) const
    {
        return qobject_cast<QAbstractItemModel*>(helper.zoneModel());
    }

    WindowSettings settings;
    orvexcore::DeviceManagerImpl registry {dir.filePath("devices.json")};
    oculon::BackendClient client {&registry};
    oculon::BlankZoneStorage blank {dir.filePath("blank.json")};
    oculon::LogicalZoneStorage logical {dir.filePath("logical.json")};
    BlankZoneHelper blankHelper {&blank, &client};
    LogicalZonesHelper logicalHelper {&logical, &client};
    MainWindowHelper windowHelper {&settings, nullptr};
};

TEST_F(ZoneScreensTest, BlankWizardDrawsAZoneAndSaveSubmitsIt)
{
    QObject* wizard = openWizard("blankZones");
    ASSERT_TRUE(wizard);
    QObject* buttons = find<QObject>("wizardButtons");
    ASSERT_TRUE(buttons);
    EXPECT_TRUE(buttons->property("blocked").toBool()) << "Save waits for the first change";
    EXPECT_EQ(find<QObject>("panelTitle")->property("text").toString(), "Blank zones:");

    drawTriangle();
    ASSERT_EQ(editModel(blankHelper)->rowCount(), 1);
    EXPECT_EQ(editModel(blankHelper)->data(editModel(blankHelper)->index(0, 0), GeoZoneEditorModel::PathRole)
                  .toList()
                  .size(),
              3);
    EXPECT_FALSE(buttons->property("blocked").toBool());
    EXPECT_EQ(blank.zones()->count(), 0) << "nothing is stored before Save";
    settle();
    EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "blank_wizard_zone").isEmpty());

    QMetaObject::invokeMethod(wizard, "save");
    EXPECT_EQ(blank.zones()->count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000)) << "the wizard closes";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, ACrossingEdgeIsRefused)
{
    ASSERT_TRUE(openWizard("blankZones"));
    const QPointF origin(zoneMap()->width() * 0.6, zoneMap()->height() / 2);
    clickMap(origin);
    clickMap(origin + QPointF(100, 100));
    clickMap(origin + QPointF(100, 0));
    // Back across the first edge: refused, the shape keeps three points.
    clickMap(origin + QPointF(0, 100));
    EXPECT_EQ(zoneMap()->property("points").toList().size(), 3);
    EXPECT_EQ(find("zoneStatus")->property("text").toString(), "Intersections not allowed");
    EXPECT_EQ(editModel(blankHelper)->rowCount(), 0);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, AFailedLoadShowsTheErrorAndAGoodOneCountsAsAChange)
{
    QObject* wizard = openWizard("blankZones");
    ASSERT_TRUE(wizard);
    QFile bad(dir.filePath("bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("{ not json");
    bad.close();
    QVariant result;
    QMetaObject::invokeMethod(wizard, "loadFrom", Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, QUrl::fromLocalFile(dir.filePath("bad.json"))));
    QObject* error = find<QObject>("errorDialog");
    QObject* errorText = find<QObject>("errorText");
    ASSERT_TRUE(errorText);
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->property("visible").toBool());
    EXPECT_EQ(error->property("title").toString(), "Error");
    EXPECT_TRUE(errorText->property("text").toString().startsWith("Unable to load settings from"))
        << errorText->property("text").toString().toStdString();
    EXPECT_TRUE(find<QObject>("wizardButtons")->property("blocked").toBool());
    QMetaObject::invokeMethod(error, "close");

    // A saved file with a zone loads back as a change that Save submits.
    drawTriangle();
    const QUrl saved = QUrl::fromLocalFile(dir.filePath("saved.json"));
    QMetaObject::invokeMethod(wizard, "saveTo", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, saved));
    EXPECT_TRUE(result.toMap().value("ok").toBool());
    QMetaObject::invokeMethod(wizard, "cancel");
    EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000));
    EXPECT_EQ(blank.zones()->count(), 0) << "Cancel drops the edit copy";

    click(find("navigation_blankZones"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (wizard = findAll("geoZoneWizard").value(0)) != nullptr; }, 5000));
    EXPECT_EQ(editModel(blankHelper)->rowCount(), 0) << "a new wizard starts from the stored zones";
    QMetaObject::invokeMethod(wizard, "loadFrom", Q_RETURN_ARG(QVariant, result), Q_ARG(QVariant, saved));
    EXPECT_TRUE(result.toMap().value("ok").toBool());
    EXPECT_TRUE(wizard->property("acceptable").toBool());
    QMetaObject::invokeMethod(wizard, "save");
    EXPECT_EQ(blank.zones()->count(), 1);
}

TEST_F(ZoneScreensTest, BlankAltitudeEditorShowsTheAltitudeAndReadsACommaAsThePoint)
{
    ASSERT_TRUE(openWizard("blankZones"));
    drawTriangle();
    QAbstractItemModel* model = editModel(blankHelper);
    ASSERT_EQ(model->rowCount(), 1);
    model->setData(model->index(0, 0), 12.34, GeoZoneEditorModel::AltitudeRole);
    settle();
    QQuickItem* altitudeButton = find("altitudeButton");
    ASSERT_TRUE(altitudeButton);
    EXPECT_EQ(altitudeButton->property("text").toString(), "12.34");
    click(altitudeButton);
    QObject* input = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (input = find<QObject>("valueInput")) != nullptr; }, 5000));
    // Prefilled with four decimals; the two-decimal input keeps the value, written with a comma.
    EXPECT_EQ(input->property("text").toString(), "12,34");
    input->setProperty("text", "12,5");
    QObject* dialog = findByType("ValueEditDialog");
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_DOUBLE_EQ(model->data(model->index(0, 0), GeoZoneEditorModel::AltitudeRole).toDouble(), 12.5);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, LogicalWizardDrawsOnlyWithATypeAndRemovingATypeTakesItsZones)
{
    QObject* wizard = openWizard("logicalZones");
    ASSERT_TRUE(wizard);
    auto* zones = qobject_cast<LogicalZoneEditorModel*>(logicalHelper.zoneModel());
    ASSERT_TRUE(zones);
    EXPECT_FALSE(zoneMap()->property("drawingEnabled").toBool()) << "no type, no drawing";
    EXPECT_EQ(zones->currentTypeId(), -1);

    auto* types = qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel());
    ASSERT_TRUE(types);
    types->appendType({{"name", "Fence"}, {"color", QColor(Qt::blue)}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoneMap()->property("drawingEnabled").toBool(); }, 5000))
        << "the first type is chosen";
    EXPECT_EQ(zones->currentTypeId(), types->data(types->index(0, 0), LogicalZoneTypesModel::IdRole).toInt());
    EXPECT_TRUE(wizard->property("acceptable").toBool()) << "a new type is a change";

    drawTriangle();
    ASSERT_EQ(zones->rowCount(), 1);
    zones->setIsMaxAltitudeInfinite(0, true);
    settle();
    QQuickItem* minInput = find("minAltitudeInput");
    ASSERT_TRUE(minInput);
    EXPECT_DOUBLE_EQ(minInput->property("maxValue").toDouble(), 9999.99)
        << "an unbounded maximum lets the minimum go up to the limit";
    EXPECT_EQ(find("maxAltitudeInput")->property("text").toString(), QString(QChar(0x221e)));
    EXPECT_FALSE(find("maxAltitudeInput")->isEnabled());
    EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "logical_wizard_zone").isEmpty());

    click(find("typesEditorButton"));
    QQuickItem* remove = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (remove = find("removeTypeButton")) != nullptr; }, 5000));
    settle();
    EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "logical_zone_types").isEmpty());
    click(remove);
    QObject* box = find<QObject>("removeTypeBox");
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->property("opened").toBool(); }, 5000));
    EXPECT_EQ(find<QObject>("question")->property("text").toString(), "Remove this type? 1 zones will be removed.");
    QMetaObject::invokeMethod(box, "accept");
    EXPECT_EQ(types->rowCount(), 0);
    EXPECT_EQ(zones->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !zoneMap()->property("drawingEnabled").toBool(); }, 5000));
    EXPECT_EQ(zones->currentTypeId(), -1);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, PanelRowsSelectOnTheMapAndRemoveAfterTheQuestion)
{
    ASSERT_TRUE(openWizard("blankZones"));
    drawTriangle();
    drawTriangle(QPointF(-250, -150));
    QAbstractItemModel* model = editModel(blankHelper);
    ASSERT_EQ(model->rowCount(), 2);
    QQuickItem* list = find("zoneList");
    EXPECT_EQ(list->property("currentIndex").toInt(), -1) << "no row is current at first";
    QQuickItem* second = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (second = find("zoneRow1")) != nullptr; }, 5000));
    QTest::qWait(600); // the row's fade-in
    QQuickItem* secondName = nullptr;
    for (QObject* label : findAll("zoneName")) {
        auto* item = qobject_cast<QQuickItem*>(label);
        if (item && second->isAncestorOf(item))
            secondName = item;
    }
    ASSERT_TRUE(secondName);
    click(secondName);
    EXPECT_EQ(list->property("currentIndex").toInt(), 1);
    EXPECT_EQ(zoneMap()->property("selectedGeoZone").toInt(), 1);
    settle();
    EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "blank_wizard_selected").isEmpty());

    QQuickItem* remove = nullptr;
    for (QObject* button : findAll("removeButton")) {
        auto* item = qobject_cast<QQuickItem*>(button);
        if (item && item->parentItem() && second->isAncestorOf(item))
            remove = item;
    }
    ASSERT_TRUE(remove);
    QMetaObject::invokeMethod(remove, "clicked");
    QObject* question = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = find<QObject>("question")) != nullptr; }, 5000));
    EXPECT_EQ(question->property("text").toString(), "Are you sure you want to delete zone 2?");
    QObject* dialog = findByType("ConfirmationDialog");
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "accept");
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(list->property("currentIndex").toInt(), -1) << "the removed row was current";
    EXPECT_EQ(zoneMap()->property("selectedGeoZone").toInt(), -1);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, TypeDialogNeedsANameAndFiltrationSwitchesFollowTheHelper)
{
    FilterHelper filter(&client, dir.filePath("filtration.json"));
    engine.rootContext()->setContextProperty(QStringLiteral("filterHelper"), &filter);
    logicalHelper.init();
    auto* types = qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel());
    engine.rootContext()->setContextProperty(QStringLiteral("testTypes"), types);
    ASSERT_TRUE(load("LogicalZoneTypesDialog { id: typesDialog; objectName: 'typesDialog'; visible: true }\n"
                     "ZonesListView { objectName: 'typesList'; y: 500; width: 400; isDeviceModifiable: true;"
                     " model: testTypes }",
                     "import 'qrc:/zones'\nimport 'qrc:/settings'"));
    click(find("addTypeButton"));
    QQuickItem* name = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (name = find("typeNameField")) != nullptr; }, 5000));
    QObject* typeDialog = findByType("LogicalZoneTypeDialog");
    ASSERT_TRUE(typeDialog);
    EXPECT_EQ(typeDialog->property("color").value<QColor>(), QColor("red")) << "a new type starts red";
    EXPECT_FALSE(typeDialog->property("acceptable").toBool()) << "OK needs a name";
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(types->rowCount(), 0) << "Return does not accept without a name";
    QTest::qWaitFor([&] { return name->hasActiveFocus(); }, 5000);
    EXPECT_TRUE(name->hasActiveFocus()) << "the name has the focus";
    for (const char key : std::string("Gate"))
        QTest::keyClick(window.get(), key);
    EXPECT_TRUE(typeDialog->property("acceptable").toBool());
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_EQ(types->rowCount(), 1);
    EXPECT_EQ(types->data(types->index(0, 0), LogicalZoneTypesModel::NameRole).toString(), "Gate");

    const int id = types->data(types->index(0, 0), LogicalZoneTypesModel::IdRole).toInt();
    QQuickItem* current = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (current = find("currentBox")) != nullptr; }, 5000));
    EXPECT_EQ(current->property("checked").toBool(), filter.checkCurrentPosition(id));
    // The modal types dialog keeps the clicks from the list below it.
    QMetaObject::invokeMethod(find<QObject>("typesDialog"), "close");
    QTest::qWaitFor([&] { return !find<QObject>("typesDialog")->property("visible").toBool(); }, 5000);
    settle();
    const bool before = filter.checkStartPosition(id);
    click(find("initialBox"));
    EXPECT_EQ(filter.checkStartPosition(id), !before);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, RightClicksTakeTheLastPointOrTheShapeAndAPanAddsNone)
{
    ASSERT_TRUE(openWizard("blankZones"));
    const QPointF origin(zoneMap()->width() * 0.6, zoneMap()->height() / 2);
    clickMap(origin);
    clickMap(origin + QPointF(100, 0));
    clickMap(origin + QPointF(50, 80));
    ASSERT_EQ(zoneMap()->property("points").toList().size(), 3);

    const QPoint last = zoneMap()->mapToScene(origin + QPointF(50, 80)).toPoint();
    QTest::mouseClick(window.get(), Qt::RightButton, Qt::NoModifier, last);
    QTest::qWait(350);
    EXPECT_EQ(zoneMap()->property("points").toList().size(), 2) << "a right click on the last point removes it";

    // A drag far from its press pans: no point.
    const QPoint from = zoneMap()->mapToScene(origin + QPointF(-60, 120)).toPoint();
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(window.get(), from + QPoint(step * 10, step * 6), 20);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, from + QPoint(50, 30));
    QTest::qWait(350);
    EXPECT_EQ(zoneMap()->property("points").toList().size(), 2);

    clickMap(QPointF(zoneMap()->width() * 0.9, 40));
    QTest::mouseClick(window.get(), Qt::RightButton, Qt::NoModifier,
                      zoneMap()->mapToScene(QPointF(zoneMap()->width() * 0.5, zoneMap()->height() - 40)).toPoint());
    QTest::qWait(350);
    EXPECT_TRUE(zoneMap()->property("points").toList().isEmpty()) << "a right click elsewhere drops the shape";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

} // namespace zelttest
