// The zone screens over the real zone storages and helpers on offline "osm": opening the
// wizards from the settings page, drawing by mouse, saving, failed loads, types and altitudes.
#include "MapScreenFixture.h"
#include "MarkupProbe.h"
#include "PointerRest.h"
#include "ScreenGrab.h"
#include "SecondReturn.h"

#include <core/devices/DeviceManager.h>
#include <core/zones/GeoZoneStorage.h>
#include <core/zones/LogicalZone.h>
#include <frontend/FilterHelper.h>
#include <frontend/MainWindowHelper.h>
#include <frontend/WindowSettings.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/zones/GeoZoneEditorModel.h>
#include <frontend/zones/GeoZoneHelper.h>
#include <frontend/zones/LogicalZoneTypesModel.h>

#include <QFile>
#include <QGeoCoordinate>
#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

namespace zelttest {

namespace {

const char* const zonesPage = "ZonesListContent { id: zonesPage; objectName: 'zonesPage'; width: 300; height: 200;"
                              " isDeviceModifiable: true }";
const char* const imports = "import 'qrc:/settings'";

} // namespace

class ZoneScreensTest : public MapScreenFixture
{
protected:
    /// The wizard's own Save, not the panel's button that saves to a file.
    QQuickItem* wizardSave() const
    {
        auto* buttons = find("wizardButtons");
        for (QObject* candidate : findAll("saveButton")) {
            auto* item = qobject_cast<QQuickItem*>(candidate);
            if (item && buttons && buttons->isAncestorOf(item))
                return item;
        }
        return nullptr;
    }

    /// How long a click's outcome may take on a loaded two-core machine: the map tells a click
    /// from a double click by a timer, which a busy thread serves late.
    static constexpr int longWaitMs = 20000;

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
        else
            ADD_FAILURE() << problems().join('\n').toStdString();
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

    /// Draws a closed shape through \a corners, offsets from 0.6 of the map's width and its middle.
    void drawShape(const QList<QPointF>& corners)
    {
        const QPointF middle(zoneMap()->width() * 0.6, zoneMap()->height() / 2);
        for (const QPointF& corner : corners)
            clickMap(middle + corner);
        clickMap(middle + corners.first());
    }
    void drawSquare() { drawShape({{0, 0}, {120, 0}, {120, 100}, {0, 100}}); }

    QAbstractItemModel* editModel(GeoZoneHelper& helper) const
    {
        return qobject_cast<QAbstractItemModel*>(helper.zoneModel());
    }

    /// The map's points (vertices and midpoints) on the screen, in the map's coordinates.
    QList<QPointF> mapPoints() const
    {
        QVariant result;
        QMetaObject::invokeMethod(zoneMap(), "screenPoints", Q_RETURN_ARG(QVariant, result));
        QList<QPointF> points;
        for (const QVariant& point : result.toList())
            points << point.toPointF();
        return points;
    }
    /// Which of the map's points are vertices.
    QList<bool> vertexFlags() const
    {
        QVariant result;
        QMetaObject::invokeMethod(zoneMap(), "baseFlags", Q_RETURN_ARG(QVariant, result));
        QList<bool> flags;
        for (const QVariant& flag : result.toList())
            flags << flag.toBool();
        return flags;
    }
    int vertexCount() const { return vertexFlags().count(true); }

    /// The vertices of zone \a row of \a model.
    static QList<QGeoCoordinate> zonePath(QAbstractItemModel* model, int row)
    {
        QList<QGeoCoordinate> path;
        for (const QVariant& vertex : model->data(model->index(row, 0), GeoZoneEditorModel::PathRole).toList())
            path << vertex.value<QGeoCoordinate>();
        return path;
    }

    /// Chooses \a row in the panel and waits until the map has opened it and brought it into view.
    void chooseZone(int row)
    {
        find<QObject>("zoneList")->setProperty("currentIndex", row);
        if (row < 0)
            return;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !zoneMap()->property("moving").toBool()
                       && std::abs(zoneMap()->property("zoomLevel").toDouble() - 16.2) < 1e-6;
            },
            10000))
            << "the map zooms to the zone";
        settle();
    }

    /// Presses the left button at map point \a from, moves in steps to \a to and releases there.
    void dragOnMap(QPointF from, QPointF to)
    {
        const QPoint start = zoneMap()->mapToScene(from).toPoint();
        const QPoint end = zoneMap()->mapToScene(to).toPoint();
        QTest::mouseMove(window.get(), start, 20);
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 8; ++step)
            QTest::mouseMove(window.get(), start + (end - start) * step / 8, 20);
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, end, 20);
        QTest::qWait(350);
    }

    /// A zone question of the map ("applyQuestion" or "cancelQuestion") once it has opened.
    QObject* question(const char* name)
    {
        QObject* dialog = nullptr;
        QTest::qWaitFor([&] { return (dialog = find<QObject>(name)) && dialog->property("opened").toBool(); }, 5000);
        return dialog;
    }
    /// Answers \a dialog and waits until it has closed and gone.
    void answer(QObject* dialog, const char* method, const char* name)
    {
        ASSERT_TRUE(dialog);
        QMetaObject::invokeMethod(dialog, method);
        EXPECT_TRUE(QTest::qWaitFor([&] { return find<QObject>(name) == nullptr; }, 5000));
        settle();
    }

    /// Grabs the vertex at map point \a point with a click and waits for its remove button.
    QQuickItem* grabVertex(QPointF point)
    {
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, zoneMap()->mapToScene(point).toPoint());
        QQuickItem* remove = find("removePointButton");
        // The map places its items when it next lays itself out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return remove && remove->isVisible(); }, 5000));
        settle();
        return remove;
    }

    int cursor() const { return find<QObject>("drawArea")->property("cursorShape").toInt(); }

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

/// Zones go to a file and come back through the file chooser over the wizard, as an operator
/// picks them: a press on the chooser reaches it, and Return in its path field takes the file
/// without the wizard's Save.
TEST_F(ZoneScreensTest, ZoneFilesAreChosenOverTheWizard)
{
    QObject* wizard = openWizard("blankZones");
    ASSERT_TRUE(wizard);
    drawTriangle();
    QObject* panel = find<QObject>("geoZonePanel");
    ASSERT_TRUE(panel);
    const auto chooseFile = [&](const char* button, const QString& typed) {
        click(panel->findChild<QQuickItem*>(button));
        QObject* chooser = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (chooser = find<QObject>("fileDialog")) && chooser->property("opened").toBool(); }, 5000));
        auto* field = chooser->property("pathField").value<QQuickItem*>();
        EXPECT_EQ(field->property("text").toString(), dir.path() + (QLatin1String(button) == "saveButton" ? "/" : ""))
            << "the chooser starts in the cache folder";
        if (QLatin1String(button) == "saveButton")
            EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "blank_wizard_save_chooser").isEmpty());
        click(chooser->property("header").value<QQuickItem*>());
        ASSERT_TRUE(wizard->property("visible").toBool()) << "a press on the chooser closed the wizard";
        ASSERT_TRUE(field->hasActiveFocus());
        if (QLatin1String(button) != "saveButton")
            field->setProperty("text", QString());
        for (const QChar c : typed)
            QTest::keyClick(window.get(), c.toLatin1());
        QTest::keyClick(window.get(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !find<QObject>("fileDialog"); }, 5000));
        EXPECT_TRUE(wizard->property("opened").toBool());
    };
    chooseFile("saveButton", "zones.json");
    EXPECT_TRUE(QFile::exists(dir.filePath("zones.json")));
    EXPECT_EQ(blank.zones()->count(), 0) << "Return in the chooser is not the wizard's Save";

    QMetaObject::invokeMethod(wizard, "cancel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000));
    click(find("navigation_blankZones"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (wizard = findAll("geoZoneWizard").value(0)) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->property("opened").toBool(); }, 5000));
    panel = find<QObject>("geoZonePanel");
    ASSERT_EQ(editModel(blankHelper)->rowCount(), 0);
    chooseFile("loadButton", dir.filePath("zones.json"));
    EXPECT_EQ(editModel(blankHelper)->rowCount(), 1) << "the saved zone is back";
    EXPECT_TRUE(wizard->property("acceptable").toBool());
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, BlankAltitudeEditorShowsTheAltitudeAndReadsACommaAsThePoint)
{
    ASSERT_TRUE(openWizard("blankZones"));
    drawTriangle();
    QAbstractItemModel* model = editModel(blankHelper);
    ASSERT_EQ(model->rowCount(), 1);
    model->setData(model->index(0, 0), 12.34, GeoZoneEditorModel::AltitudeRole);
    // The new row fades and grows in; a click before it has its size misses the button.
    QQuickItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (row = find("zoneRow0")) && row->scale() == 1.0; }, 5000));
    settle();
    QQuickItem* altitudeButton = find("altitudeButton");
    ASSERT_TRUE(altitudeButton);
    EXPECT_EQ(altitudeButton->property("text").toString(), "12.34");
    click(altitudeButton);
    QObject* input = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (input = find<QObject>("valueInput")) != nullptr; }, 5000));
    // Prefilled with four decimals; the two-decimal input keeps the value, written as the other
    // fields write numbers.
    EXPECT_EQ(input->property("text").toString(), "12.34");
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

// A typed altitude beyond the limit is corrected to the limit, written as every other field writes
// a number: the text reads back as the number the zone then holds.
TEST_F(ZoneScreensTest, CorrectedAltitudeReadsBackAsTheNumberShown)
{
    ASSERT_TRUE(openWizard("logicalZones"));
    auto* zones = qobject_cast<LogicalZoneEditorModel*>(logicalHelper.zoneModel());
    auto* types = qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel());
    ASSERT_TRUE(zones && types);
    types->appendType({{"name", "Fence"}, {"color", QColor(Qt::blue)}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoneMap()->property("drawingEnabled").toBool(); }, 5000));
    drawTriangle();
    ASSERT_EQ(zones->rowCount(), 1);
    zones->setIsMaxAltitudeInfinite(0, false);
    settle();
    QQuickItem* input = find("maxAltitudeInput");
    ASSERT_TRUE(input);
    ASSERT_TRUE(input->isEnabled());
    EXPECT_DOUBLE_EQ(input->property("maxValue").toDouble(), 9999.99);
    input->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasActiveFocus(); }, 5000));
    QMetaObject::invokeMethod(input, "selectAll");
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(window.get(), Qt::Key_9);
    const QString shown = input->property("text").toString();
    EXPECT_EQ(shown, "9999.99");
    bool read = false;
    const double number = shown.toDouble(&read);
    EXPECT_TRUE(read) << shown.toStdString();
    EXPECT_TRUE(input->property("acceptable").toBool());
    EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "logical_wizard_corrected_altitude").isEmpty());
    QTest::keyClick(window.get(), Qt::Key_Return);
    const double stored = zones->data(zones->index(0, 0), GeoZoneEditorModel::AltitudeRole).toDouble();
    EXPECT_DOUBLE_EQ(stored, number) << "the zone holds the number shown";
    EXPECT_EQ(QString::number(stored), shown) << "and shows it the same way";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

/// One thing the operator does to a logical zone's altitude limits: a box clicked, or a number
/// typed into a limit and Tab pressed.
struct LimitStep
{
    enum Kind { TickMin, TickMax, TypeMin, TypeMax } kind;
    const char* typed = "";
};

// The two limits of a logical zone edited in turns, their boxes ticked and unticked in every order
// tried: after each sequence, judged by the test's own reading of the row, Save is enabled exactly
// while each limit shown is a number and, both bounded, the minimum is at most the maximum; the
// zone saved holds what the row showed. A zone holding its limits out of order, given to the row
// as a reopened wizard gives it, is shown as it holds them and not saved.
TEST_F(ZoneScreensTest, AltitudeLimitsEditedInTurnsAreSavedOnlyInOrder)
{
    using S = LimitStep;
    const std::vector<std::pair<const char*, std::vector<LimitStep>>> sequences {
        {"min taken under max, min unticked, a lower max, min ticked again",
         {{S::TickMax}, {S::TypeMax, "300"}, {S::TickMin}, {S::TypeMin, "200"}, {S::TickMin}, {S::TypeMax, "50"},
          {S::TickMin}}},
        {"max taken over min, max unticked, a higher min, max ticked again",
         {{S::TickMin}, {S::TypeMin, "20"}, {S::TickMax}, {S::TypeMax, "100"}, {S::TickMax}, {S::TypeMin, "500"},
          {S::TickMax}}},
        {"both ticked, min typed first, in order", {{S::TickMin}, {S::TickMax}, {S::TypeMin, "10"}, {S::TypeMax, "90"}}},
        {"both ticked, max typed first, min above it", {{S::TickMax}, {S::TypeMax, "40"}, {S::TickMin}, {S::TypeMin, "70"}}},
        {"the pair put out of order, then mended", {{S::TickMax}, {S::TypeMax, "300"}, {S::TickMin}, {S::TypeMin, "200"},
                                                    {S::TickMin}, {S::TypeMax, "50"}, {S::TickMin}, {S::TypeMax, "250"}}},
        {"out of order, then the min unticked", {{S::TickMax}, {S::TypeMax, "300"}, {S::TickMin}, {S::TypeMin, "200"},
                                                 {S::TickMin}, {S::TypeMax, "50"}, {S::TickMin}, {S::TickMin}}},
    };
    int wrong = 0;
    for (const auto& [name, steps] : sequences) {
        SCOPED_TRACE(name);
        QPointer<QObject> wizard = openWizard("logicalZones");
        ASSERT_TRUE(wizard);
        auto* zones = qobject_cast<LogicalZoneEditorModel*>(logicalHelper.zoneModel());
        auto* types = qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel());
        ASSERT_TRUE(zones && types);
        if (types->rowCount() == 0)
            types->appendType({{"name", "Fence"}, {"color", QColor(Qt::blue)}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return zoneMap()->property("drawingEnabled").toBool(); }, 5000));
        // The zones of the sequences before are left out of this one.
        while (zones->rowCount() > 0)
            zones->removeZone(0);
        drawTriangle();
        ASSERT_EQ(zones->rowCount(), 1);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
        for (const LimitStep& step : steps) {
            settle();
            const bool minimum = step.kind == S::TickMin || step.kind == S::TypeMin;
            if (step.kind == S::TickMin || step.kind == S::TickMax) {
                QQuickItem* box = find(minimum ? "minBoundedBox" : "maxBoundedBox");
                ASSERT_TRUE(box);
                const bool was = box->property("checked").toBool();
                // The box's own toggle, as a click gives it.
                QMetaObject::invokeMethod(box, "toggle");
                QMetaObject::invokeMethod(box, "toggled");
                ASSERT_TRUE(QTest::qWaitFor([&] { return box->property("checked").toBool() != was; }, 5000));
                continue;
            }
            QQuickItem* input = find(minimum ? "minAltitudeInput" : "maxAltitudeInput");
            ASSERT_TRUE(input && input->isEnabled());
            input->forceActiveFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasActiveFocus(); }, 5000));
            QMetaObject::invokeMethod(input, "selectAll");
            for (const char* c = step.typed; *c; ++c)
                QTest::keyClick(window.get(), *c);
            QTest::keyClick(window.get(), Qt::Key_Tab);
        }
        settle();
        // The row as the operator reads it.
        const auto shownLimit = [&](const char* input, const char* box) -> std::optional<double> {
            if (!find(box)->property("checked").toBool())
                return std::nullopt;
            bool read = false;
            const double value = find(input)->property("text").toString().replace(',', '.').toDouble(&read);
            return read ? std::optional<double>(value) : std::optional<double>(std::nan(""));
        };
        const std::optional<double> min = shownLimit("minAltitudeInput", "minBoundedBox");
        const std::optional<double> max = shownLimit("maxAltitudeInput", "maxBoundedBox");
        const std::string row = std::string("'") + find("minAltitudeInput")->property("text").toString().toStdString()
                                + " : " + find("maxAltitudeInput")->property("text").toString().toStdString() + "'";
        const bool savable = (!min || !std::isnan(*min)) && (!max || !std::isnan(*max)) && (!min || !max || *min <= *max);
        QQuickItem* save = wizardSave();
        ASSERT_TRUE(save);
        std::string problem;
        if (save->isEnabled() != savable)
            problem = std::string("Save ") + (save->isEnabled() ? "enabled" : "disabled") + " with " + row;
        if (std::string(name) == "min taken under max, min unticked, a lower max, min ticked again")
            EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "logical_wizard_limits_out_of_order").isEmpty());
        QList<oculon::SharedGeoZones> sent;
        QObject::connect(&logical, &oculon::GeoZoneProvider::zonesChanged, wizard,
                         [&sent](const oculon::SharedGeoZones& given) { sent << given; });
        // Return, as an operator saves; a Save that is blocked takes nothing.
        QTest::keyClick(window.get(), Qt::Key_Return);
        if (savable) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000));
            if (sent.size() == 1 && (*sent[0]).count() == 1) {
                const auto& zone = static_cast<const oculon::LogicalZone&>((*sent[0])[0]);
                if (min && (zone.isMinAltitudeInfinite() || zone.minAltitude() != *min))
                    problem += " min sent " + std::to_string(zone.minAltitude()) + " for " + row;
                if (max && (zone.isMaxAltitudeInfinite() || zone.altitude() != *max))
                    problem += " max sent " + std::to_string(zone.altitude()) + " for " + row;
            } else {
                problem += " " + std::to_string(sent.size()) + " sendings";
            }
        } else {
            // A blocked Save leaves the wizard open; give it the time a save takes to show.
            QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 500);
            if (!sent.isEmpty()) {
                problem += " sent while Save was to be blocked, " + row + ";";
                // The wizard reopened on the zone it saved.
                EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000));
                wizard = openWizard("logicalZones");
                ASSERT_TRUE(wizard);
                zones = qobject_cast<LogicalZoneEditorModel*>(logicalHelper.zoneModel());
                ASSERT_TRUE(zones && zones->rowCount() == 1);
            } else {
                // The row given the zone as it stands anew, as a reopened wizard gives it.
                zones->forcedUpdate();
            }
            settle();
            if (!find("minAltitudeInput") || !find("maxAltitudeInput"))
                FAIL() << "no limits shown";
            const QString minShown = find("minAltitudeInput")->property("text").toString();
            const QVariantMap held = zones->data(zones->index(0, 0), GeoZoneEditorModel::DataRole).toMap();
            const double heldMax = zones->data(zones->index(0, 0), GeoZoneEditorModel::AltitudeRole).toDouble();
            if (!held.value("isMinAltitudeInfinite").toBool() && minShown.toDouble() != held.value("minAltitude").toDouble())
                problem += " given anew, the min shows '" + minShown.toStdString() + "' while the zone holds "
                           + std::to_string(held.value("minAltitude").toDouble());
            const QString maxShown = find("maxAltitudeInput")->property("text").toString();
            if (!held.value("isMaxAltitudeInfinite").toBool() && maxShown.toDouble() != heldMax)
                problem += " given anew, the max shows '" + maxShown.toStdString() + "' while the zone holds "
                           + std::to_string(heldMax);
            QMetaObject::invokeMethod(wizard, "close");
            EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000));
        }
        std::cout << name << ": row " << row << ", Save " << (save && savable ? "to be enabled" : "to be blocked")
                  << (problem.empty() ? "" : " WRONG:" + problem) << std::endl;
        if (!problem.empty())
            ++wrong;
        EXPECT_TRUE(problem.empty()) << problem;
    }
    std::cout << wrong << " of " << sequences.size() << " limit sequences wrong" << std::endl;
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

/// The zone screens in the program's style, whose dialogs fade out as they close, as on the
/// operator's screen.
class ZoneScreensInProgramStyleTest : private ProgramStyle, public ZoneScreensTest
{
};

// A second Return 50 ms after the first, while the question closes, deletes no second zone.
TEST_F(ZoneScreensInProgramStyleTest, ASecondReturnDeletesNoSecondZone)
{

    // A zone in the blank wizard deleted after the question.
    ASSERT_TRUE(openWizard("blankZones"));
    drawTriangle();
    drawTriangle(QPointF(-250, -150));
    QAbstractItemModel* model = editModel(blankHelper);
    ASSERT_EQ(model->rowCount(), 2);
    // The first of the two: a second removal of the same row would take the other zone.
    QQuickItem* first = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (first = find("zoneRow0")) != nullptr && find("zoneRow1"); }, 5000));
    QQuickItem* remove = nullptr;
    for (QObject* button : findAll("removeButton")) {
        auto* item = qobject_cast<QQuickItem*>(button);
        if (item && item->parentItem() && first->isAncestorOf(item))
            remove = item;
    }
    ASSERT_TRUE(remove);
    QMetaObject::invokeMethod(remove, "clicked");
    QPointer<QObject> question;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (question = findByType("ConfirmationDialog")) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return question->property("opened").toBool(); }, 5000));
    pressReturnTwice(window.get());
    ASSERT_TRUE(closes(question));
    settle();
    EXPECT_EQ(model->rowCount(), 1) << "one zone deleted";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// A zone type added with Return, and one removed with its zones, each once with a second Return.
TEST_F(ZoneScreensInProgramStyleTest, ASecondReturnAddsOrRemovesNoSecondZoneType)
{
    QObject* wizard = openWizard("logicalZones");
    ASSERT_TRUE(wizard);
    auto* zones = qobject_cast<LogicalZoneEditorModel*>(logicalHelper.zoneModel());
    auto* types = qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel());
    ASSERT_TRUE(zones && types);
    types->appendType({{"name", "Fence"}, {"color", QColor(Qt::blue)}});
    types->appendType({{"name", "Gate"}, {"color", QColor(Qt::green)}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoneMap()->property("drawingEnabled").toBool(); }, 5000));
    drawTriangle();
    ASSERT_EQ(zones->rowCount(), 1);

    // A type added with a name typed and Return.
    click(find("typesEditorButton"));
    QQuickItem* add = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (add = find("addTypeButton")) != nullptr; }, 5000));
    settle();
    click(add);
    QQuickItem* name = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (name = find("typeNameField")) != nullptr; }, 5000));
    QPointer<QObject> typeDialog = findByType("LogicalZoneTypeDialog");
    ASSERT_TRUE(typeDialog);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return typeDialog->property("opened").toBool() && name->hasActiveFocus(); }, 5000));
    for (const char key : std::string("Wall"))
        QTest::keyClick(window.get(), key);
    pressReturnTwice(window.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !typeDialog || !typeDialog->property("visible").toBool(); }, 5000));
    settle();
    EXPECT_EQ(types->rowCount(), 3) << "one type added";

    // The first type removed with its zone.
    if (!find("removeTypeButton")) {
        click(find("typesEditorButton"));
        settle();
    }
    QQuickItem* remove = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (remove = find("removeTypeButton")) != nullptr && remove->isVisible(); }, 5000));
    settle();
    click(remove);
    QPointer<QObject> box = find<QObject>("removeTypeBox");
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->property("opened").toBool(); }, 5000));
    EXPECT_EQ(find<QObject>("question")->property("text").toString(), "Remove this type? 1 zones will be removed.");
    pressReturnTwice(window.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box || !box->property("visible").toBool(); }, 5000));
    settle();
    EXPECT_EQ(types->rowCount(), 2) << "one type removed";
    EXPECT_EQ(zones->rowCount(), 0);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// The "Zones types" dialog opened by the wizard's tool button closes on Return and on the
// keypad's Enter as on its button, once for a key held down, and leaves the wizard below open and
// unsaved; with a type's question open over it, Return is the question's alone.
TEST_F(ZoneScreensInProgramStyleTest, TheZoneTypesDialogClosesOnReturnAndEnter)
{
    QPointer<QObject> wizard = openWizard("logicalZones");
    ASSERT_TRUE(wizard);
    auto* types = qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel());
    ASSERT_TRUE(types);
    types->appendType({{"name", "Fence"}, {"color", QColor(Qt::blue)}});
    int saves = 0;
    QObject::connect(&logical, &oculon::GeoZoneProvider::zonesChanged, wizard, [&saves] { ++saves; });
    const auto openTypes = [&] {
        click(find("typesEditorButton"));
        QPointer<QObject> dialog;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (dialog = findByType("LogicalZoneTypesDialog")) && dialog->property("opened").toBool(); },
            5000));
        settle();
        return dialog;
    };
    struct Press
    {
        const char* what;
        std::function<void()> press;
    };
    const Press presses[] {
        {"Return", [&] { QTest::keyClick(window.get(), Qt::Key_Return); }},
        {"the keypad's Enter", [&] { QTest::keyClick(window.get(), Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Return held as X gives it", [&] { holdReturn(window.get(), [] { return true; }); }},
        {"Enter held as X gives it", [&] { holdKey(window.get(), Qt::Key_Enter, [] { return true; }); }},
    };
    bool grabbed = false;
    for (const Press& press : presses) {
        SCOPED_TRACE(press.what);
        QPointer<QObject> dialog = openTypes();
        ASSERT_TRUE(dialog);
        if (!grabbed)
            grabbed = !grabWindowScreen(*window, "zone-screens", "zone_types_dialog").isEmpty();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
        press.press();
        EXPECT_TRUE(closes(dialog)) << press.what << " left the dialog open";
        settle();
        EXPECT_TRUE(wizard && wizard->property("opened").toBool()) << "the wizard below closed";
        EXPECT_EQ(saves, 0) << "the wizard below was saved";
        EXPECT_EQ(types->rowCount(), 1);
    }

    // The question of a removal over it takes Return: the type goes, the dialog stays.
    QPointer<QObject> dialog = openTypes();
    ASSERT_TRUE(dialog);
    QQuickItem* remove = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (remove = find("removeTypeButton")) != nullptr && remove->isVisible(); }, 5000));
    click(remove);
    QPointer<QObject> box = find<QObject>("removeTypeBox");
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->property("opened").toBool(); }, 5000));
    holdReturn(window.get(), [&] { return !box || !box->property("visible").toBool(); });
    ASSERT_TRUE(closes(box));
    settle();
    EXPECT_EQ(types->rowCount(), 0) << "the question answered";
    EXPECT_TRUE(dialog && dialog->property("opened").toBool()) << "the repeats closed the types dialog";
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(closes(dialog)) << "Return after the question";
    EXPECT_TRUE(wizard && wizard->property("opened").toBool());
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

/// What is answered with Return held down over the blank zone wizard: the question before a zone
/// is deleted, or the file chooser that saves the zones to a file or loads them from one.
enum class HeldOver { DeleteQuestion, SaveChooser, LoadChooser };

/// Return held down, as X gives it, on a question or a file chooser over the blank zone wizard.
class HeldReturnOverWizardTest : public ZoneScreensInProgramStyleTest, public ::testing::WithParamInterface<HeldOver>
{
};

// The zone is deleted once, the file saved or loaded, and the repeats after the delay neither
// save the wizard (the zones sent to every device) nor close it.
TEST_P(HeldReturnOverWizardTest, AnswersItAndSavesNoWizard)
{
    const HeldOver over = GetParam();
    const QString file = dir.filePath("held.json");
    QPointer<QObject> wizard = openWizard("blankZones");
    ASSERT_TRUE(wizard);
    drawTriangle();
    drawTriangle(QPointF(-250, -150));
    QAbstractItemModel* model = editModel(blankHelper);
    ASSERT_EQ(model->rowCount(), 2);
    if (over == HeldOver::LoadChooser) {
        // A file of both zones to load, and one of them deleted.
        blankHelper.saveToFile(QUrl::fromLocalFile(file));
        ASSERT_TRUE(QFile::exists(file));
        QMetaObject::invokeMethod(model, "removeZone", Q_ARG(int, 0));
        ASSERT_EQ(model->rowCount(), 1);
    }
    int saves = 0;
    QObject::connect(&blank, &oculon::GeoZoneProvider::zonesChanged, wizard, [&saves] { ++saves; });

    QPointer<QObject> answered;
    if (over == HeldOver::DeleteQuestion) {
        // The first zone deleted after the question.
        QQuickItem* first = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (first = find("zoneRow0")) != nullptr && find("zoneRow1"); }, 5000));
        QQuickItem* remove = nullptr;
        for (QObject* button : findAll("removeButton")) {
            auto* item = qobject_cast<QQuickItem*>(button);
            if (item && item->parentItem() && first->isAncestorOf(item))
                remove = item;
        }
        ASSERT_TRUE(remove);
        QMetaObject::invokeMethod(remove, "clicked");
        ASSERT_TRUE(QTest::qWaitFor([&] { return (answered = findByType("ConfirmationDialog")) != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered->property("opened").toBool(); }, 5000));
    } else {
        QObject* panel = find<QObject>("geoZonePanel");
        ASSERT_TRUE(panel);
        click(panel->findChild<QQuickItem*>(over == HeldOver::SaveChooser ? "saveButton" : "loadButton"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (answered = find<QObject>("fileDialog")) && answered->property("opened").toBool(); }, 5000));
        auto* field = answered->property("pathField").value<QQuickItem*>();
        ASSERT_TRUE(field);
        click(answered->property("header").value<QQuickItem*>());
        ASSERT_TRUE(field->hasActiveFocus());
        field->setProperty("text", file);
    }
    const int rowsBefore = model->rowCount();
    const int repeats = holdReturn(window.get(), [&] { return !answered || !answered->property("visible").toBool(); });
    settle();
    static const char* const names[] = {"zone deleted", "zones saved to a file", "zones loaded from a file"};
    std::cout << names[int(over)] << ", Return held (" << repeats << " repeats): zones " << rowsBefore << " -> "
              << model->rowCount() << ", saves " << saves << ", wizard "
              << (wizard && wizard->property("visible").toBool() ? "open" : "closed") << std::endl;
    EXPECT_EQ(model->rowCount(), over == HeldOver::DeleteQuestion ? 1 : 2) << "answered once";
    if (over == HeldOver::SaveChooser) {
        EXPECT_TRUE(QFile::exists(file));
    }
    EXPECT_EQ(saves, 0) << "the repeats saved the wizard";
    EXPECT_EQ(blank.zones()->count(), 0) << "the repeats saved the wizard";
    EXPECT_TRUE(wizard && wizard->property("opened").toBool()) << "the repeats closed the wizard";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

std::string heldOverName(const ::testing::TestParamInfo<HeldOver>& info)
{
    static const char* const names[] = {"DeleteQuestion", "SaveChooser", "LoadChooser"};
    return names[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Answers, HeldReturnOverWizardTest,
                         ::testing::Values(HeldOver::DeleteQuestion, HeldOver::SaveChooser, HeldOver::LoadChooser),
                         heldOverName);

/// How the operator saves the logical zone wizard while a limit is being typed: Return, Enter, or
/// Tab and then a click on Save.
enum class AltitudeSave { Return, Enter, TabThenClick };
/// The min limit (or the max one), the text typed into it, and how the wizard is saved.
using AltitudeSaveCase = std::tuple<bool, const char*, AltitudeSave>;

/// The logical zone wizard saved while an altitude limit of a zone is being typed.
class AltitudeSaveTest : public ZoneScreensInProgramStyleTest, public ::testing::WithParamInterface<AltitudeSaveCase>
{
};

// What is sent is what the field holds as it is left, whichever way the wizard is saved: a number
// it takes, or else the limit it had (the box ticked, 0). Return and Enter save as Save does while
// the field shows a number; while it shows none ("-", cleared) Save is disabled and they save
// nothing, and Tab then Save sends the limit the field shows again once left.
TEST_P(AltitudeSaveTest, SendsTheLimitTheFieldShows)
{
    const bool minimum = std::get<0>(GetParam());
    const QString typed = QString::fromLatin1(std::get<1>(GetParam()));
    const AltitudeSave gesture = std::get<2>(GetParam());
    bool readable = false;
    const double number = typed.toDouble(&readable);
    const double expected = readable ? number : 0.0;
    QPointer<QObject> wizard = openWizard("logicalZones");
    ASSERT_TRUE(wizard);
    auto* zones = qobject_cast<LogicalZoneEditorModel*>(logicalHelper.zoneModel());
    auto* types = qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel());
    ASSERT_TRUE(zones && types);
    types->appendType({{"name", "Fence"}, {"color", QColor(Qt::blue)}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return zoneMap()->property("drawingEnabled").toBool(); }, 5000));
    drawTriangle();
    ASSERT_EQ(zones->rowCount(), 1);
    // What the wizard sends, taken as it is sent: the storage is given the same zones right after,
    // and they may change later.
    struct Sent
    {
        int zones;
        bool bounded;
        double limit;
    };
    QList<Sent> sent;
    QObject::connect(&logical, &oculon::GeoZoneProvider::zonesChanged, wizard,
                     [&sent, minimum](const oculon::SharedGeoZones& given) {
                         if (given->count() == 0) {
                             sent << Sent {0, false, 0};
                             return;
                         }
                         const auto& zone = static_cast<const oculon::LogicalZone&>((*given)[0]);
                         sent << (minimum ? Sent {given->count(), !zone.isMinAltitudeInfinite(), zone.minAltitude()}
                                          : Sent {given->count(), !zone.isMaxAltitudeInfinite(), zone.altitude()});
                     });

    // The limit bounded, as its box does, then typed into; the window takes the keys. (Under load
    // a click on the box or the field right after the shape was drawn was now and then lost on
    // this page, so the box's work and the field's focus are given directly.)
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    if (minimum)
        zones->setIsMinAltitudeInfinite(0, false);
    else
        zones->setIsMaxAltitudeInfinite(0, false);
    QQuickItem* input = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (input = find(minimum ? "minAltitudeInput" : "maxAltitudeInput")) && input->isEnabled(); }, 5000))
        << "the limit is bounded";
    settle();
    input->forceActiveFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return input->hasActiveFocus(); }, 5000));
    QMetaObject::invokeMethod(input, "selectAll");
    if (typed.isEmpty())
        QTest::keyClick(window.get(), Qt::Key_Delete);
    for (const QChar c : typed)
        QTest::keyClick(window.get(), c.toLatin1());
    ASSERT_EQ(input->property("text").toString(), typed);
    if (minimum && gesture == AltitudeSave::Return && readable)
        EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "logical_wizard_min_altitude_typed").isEmpty());
    static const char* const gestures[] = {"Return", "Enter", "Tab, a click on Save"};
    QQuickItem* save = wizardSave();
    ASSERT_TRUE(save);
    const auto tabThenClick = [&] {
        QTest::keyClick(window.get(), Qt::Key_Tab);
        EXPECT_TRUE(QTest::qWaitFor([&] { return save->isEnabled(); }, 5000)) << "Save, the field left";
        click(save);
    };
    switch (gesture) {
    case AltitudeSave::Return:
    case AltitudeSave::Enter:
        // While the field shows no limit, Save is disabled and so are Return and Enter: they would
        // save the limit held before, not the one shown. Left, the field shows that limit again,
        // and Save saves it.
        EXPECT_EQ(save->isEnabled(), readable) << "Save while the field shows '" << typed.toStdString() << "'";
        QTest::keyClick(window.get(), gesture == AltitudeSave::Return ? Qt::Key_Return : Qt::Key_Enter);
        if (!readable) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(sent.isEmpty()) << "the key saved while the field showed no limit";
            EXPECT_FALSE(findAll("geoZoneWizard").isEmpty()) << "the key closed the wizard";
            if (!findAll("geoZoneWizard").isEmpty() && sent.isEmpty())
                tabThenClick();
        }
        break;
    case AltitudeSave::TabThenClick:
        tabThenClick();
        break;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000)) << "the wizard saves";
    ASSERT_EQ(sent.size(), 1) << "the zones are sent once";
    std::cout << (minimum ? "min" : "max") << " altitude \"" << typed.toStdString() << "\" typed, "
              << gestures[int(gesture)] << ": sent " << sent[0].limit << (sent[0].bounded ? "" : " (unbounded)")
              << std::endl;
    ASSERT_EQ(sent[0].zones, 1);
    EXPECT_TRUE(sent[0].bounded);
    EXPECT_DOUBLE_EQ(sent[0].limit, expected) << "the limit the field held as it was left";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

std::string altitudeSaveCaseName(const ::testing::TestParamInfo<AltitudeSaveCase>& info)
{
    static const char* const gestures[] = {"Return", "Enter", "TabThenClick"};
    const QString typed = QString::fromLatin1(std::get<1>(info.param));
    const std::string text = typed.isEmpty() ? "Cleared" : typed == QLatin1String("-") ? "Minus" : typed.toStdString();
    return std::string(std::get<0>(info.param) ? "Min" : "Max") + text + gestures[int(std::get<2>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Gestures, AltitudeSaveTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values("15", "120", "-", ""),
                                            ::testing::Values(AltitudeSave::Return, AltitudeSave::Enter,
                                                              AltitudeSave::TabThenClick)),
                         altitudeSaveCaseName);

/// The gestures of a hurried operator on a wizard's Save, the second 50 ms after the first,
/// while the wizard fades out; the key is Return or Enter.
enum class SaveGesture { KeyTwice, KeyThenClick, ClickThenKey };
/// Which zones are saved: a new blank zone, a new logical zone, or a blank zone already stored
/// and reshaped.
enum class SavedZone { NewBlank, NewLogical, EditedBlank };
using WizardSaveCase = std::tuple<SavedZone, SaveGesture, Qt::Key>;

/// A zone wizard is answered once for one opening: whichever of Return, Enter and a click on Save
/// reach it while it closes, the zones are saved once and each zone is stored once; Return and
/// Enter save as Save does.
class ZoneWizardSaveTest : public ZoneScreensInProgramStyleTest,
                           public ::testing::WithParamInterface<WizardSaveCase>
{
};

TEST_P(ZoneWizardSaveTest, ASecondPressSavesNoSecondTime)
{
    const auto [zone, gesture, key] = GetParam();
    const bool logicalWizard = zone == SavedZone::NewLogical;
    oculon::GeoZoneStorage& storage = logicalWizard ? static_cast<oculon::GeoZoneStorage&>(logical) : blank;
    const char* const entry = logicalWizard ? "logicalZones" : "blankZones";

    QObject* wizard = openWizard(entry);
    ASSERT_TRUE(wizard);
    QList<QGeoCoordinate> storedPath;
    if (zone == SavedZone::EditedBlank) {
        // A zone stored by a plain Save, then opened again and reshaped.
        drawTriangle();
        QMetaObject::invokeMethod(wizard, "save");
        ASSERT_EQ(storage.zones()->count(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000));
        click(find("navigation_blankZones"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return (wizard = findAll("geoZoneWizard").value(0)) != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->property("opened").toBool(); }, 5000));
        settle();
        storedPath = (*storage.zones())[0].area().path();
        chooseZone(0);
        dragOnMap(mapPoints()[0], mapPoints()[0] + QPointF(-40, -30));
        click(find("applyChangesButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return zonePath(editModel(blankHelper), 0) != storedPath; }, 5000))
            << "the reshaped zone is applied";
        settle();
    } else {
        if (logicalWizard) {
            auto* types = qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel());
            ASSERT_TRUE(types);
            types->appendType({{"name", "Fence"}, {"color", QColor(Qt::blue)}});
            ASSERT_TRUE(QTest::qWaitFor([&] { return zoneMap()->property("drawingEnabled").toBool(); }, 5000));
        }
        drawTriangle();
        ASSERT_EQ(storage.zones()->count(), 0);
    }
    QQuickItem* save = wizardSave();
    ASSERT_TRUE(save);
    ASSERT_TRUE(QTest::qWaitFor([&] { return save->isEnabled(); }, 5000)) << "Save takes the change";
    int saves = 0;
    QObject::connect(&storage, &oculon::GeoZoneProvider::zonesChanged, wizard, [&saves] { ++saves; });

    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    settle();
    // A click goes where Save stood when the gesture began.
    const QPoint at = save->mapToScene(QPointF(save->width() / 2, save->height() / 2)).toPoint();
    const auto pressKey = [this, key = key] { QTest::keyClick(window.get(), key); };
    const auto clickSave = [this, at] { QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, at); };
    QPointer<QObject> closing = wizard;
    if (gesture == SaveGesture::ClickThenKey)
        clickSave();
    else
        pressKey();
    QTest::qWait(50);
    ASSERT_TRUE(closing) << "the wizard is still closing at the second press";
    if (gesture == SaveGesture::KeyThenClick)
        clickSave();
    else
        pressKey();
    EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000)) << "the wizard closes";
    settle();

    EXPECT_EQ(saves, 1) << "the zones are saved once";
    EXPECT_EQ(storage.zones()->count(), 1) << "the zone is stored once";
    if (zone == SavedZone::EditedBlank && storage.zones()->count() == 1) {
        EXPECT_NE((*storage.zones())[0].area().path(), storedPath) << "the reshaped zone is what was saved";
    }
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// Return and Enter do nothing while Save waits for a change; the wizard stays and saves nothing.
TEST_F(ZoneScreensInProgramStyleTest, ReturnSavesNothingWhileSaveIsDisabled)
{
    QObject* wizard = openWizard("blankZones");
    ASSERT_TRUE(wizard);
    int saves = 0;
    QObject::connect(&blank, &oculon::GeoZoneProvider::zonesChanged, wizard, [&saves] { ++saves; });
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    ASSERT_TRUE(find<QObject>("wizardButtons")->property("blocked").toBool());
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(window.get(), key);
    settle();
    EXPECT_TRUE(wizard->property("opened").toBool()) << "the wizard stays";
    EXPECT_EQ(saves, 0);

    drawTriangle();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000)) << "Return saves";
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(blank.zones()->count(), 1);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

std::string wizardSaveCaseName(const ::testing::TestParamInfo<WizardSaveCase>& info)
{
    static const char* const zones[] = {"NewBlank", "NewLogical", "EditedBlank"};
    static const char* const gestures[] = {"%1Twice", "%1ThenClick", "ClickThen%1"};
    const QString key = std::get<2>(info.param) == Qt::Key_Enter ? "Enter" : "Return";
    return zones[int(std::get<0>(info.param))]
        + QString::fromLatin1(gestures[int(std::get<1>(info.param))]).arg(key).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Gestures, ZoneWizardSaveTest,
                         ::testing::Combine(::testing::Values(SavedZone::NewBlank, SavedZone::NewLogical,
                                                              SavedZone::EditedBlank),
                                            ::testing::Values(SaveGesture::KeyTwice, SaveGesture::KeyThenClick,
                                                              SaveGesture::ClickThenKey),
                                            ::testing::Values(Qt::Key_Return, Qt::Key_Enter)),
                         wizardSaveCaseName);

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
    QTest::qWaitFor([&] { return zoneMap()->property("points").toList().size() == 2; }, longWaitMs);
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
    QTest::qWaitFor([&] { return zoneMap()->property("points").toList().isEmpty(); }, longWaitMs);
    EXPECT_TRUE(zoneMap()->property("points").toList().isEmpty()) << "a right click elsewhere drops the shape";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

namespace {

/// Whether \a a and \a b are within \a tolerance pixels of each other in x and in y.
bool near(QPointF a, QPointF b, double tolerance = 2)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

std::string text(QPointF p)
{
    return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()).toStdString();
}

} // namespace

TEST_F(ZoneScreensTest, ChoosingAZoneOpensItWithAMidpointOnEachEdgeRightOfThePanel)
{
    ASSERT_TRUE(openWizard("blankZones"));
    QQuickItem* map = zoneMap();
    EXPECT_EQ(cursor(), Qt::CrossCursor) << "drawing";
    drawTriangle();
    chooseZone(0);
    EXPECT_EQ(map->property("editedGeoZone").toInt(), 0);
    const QList<QPointF> points = mapPoints();
    ASSERT_EQ(points.size(), 6);
    EXPECT_EQ(vertexFlags(), QList<bool>({true, false, true, false, true, false}));
    // Each midpoint halfway between its vertices; the zone's middle where the panel leaves room.
    for (int i = 1; i < 6; i += 2)
        EXPECT_TRUE(near(points[i], (points[i - 1] + points[(i + 1) % 6]) / 2)) << i << text(points[i]);
    const double left = std::min({points[0].x(), points[2].x(), points[4].x()});
    const double right = std::max({points[0].x(), points[2].x(), points[4].x()});
    const double top = std::min({points[0].y(), points[2].y(), points[4].y()});
    const double bottom = std::max({points[0].y(), points[2].y(), points[4].y()});
    EXPECT_TRUE(near(QPointF((left + right) / 2, (top + bottom) / 2), QPointF(map->width() * 0.65, map->height() / 2), 3))
        << text(QPointF((left + right) / 2, (top + bottom) / 2));
    EXPECT_NEAR(right - left, 240, 4) << "drawn 120 pixels wide at zoom 15.2, shown at 16.2";
    EXPECT_TRUE(find("reshapedOutline")->isVisible());

    QTest::mouseMove(window.get(), map->mapToScene(points[2]).toPoint(), 20);
    EXPECT_EQ(cursor(), Qt::PointingHandCursor) << "over a point";
    QTest::mouseMove(window.get(), map->mapToScene(points[2] + QPointF(0, -60)).toPoint(), 20);
    EXPECT_EQ(cursor(), Qt::ArrowCursor) << "reshaping, off the points";
    QQuickItem* bar = find("editBar");
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isVisible()) << "the bar waits for a grab";

    // A grabbed vertex: the bar, clear of the panel, and the remove button beside it.
    const QPoint vertex = map->mapToScene(points[2]).toPoint();
    QTest::mouseMove(window.get(), vertex, 20);
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, vertex);
    EXPECT_EQ(cursor(), Qt::ClosedHandCursor);
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, vertex, 20);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GE(bar->x(), find("geoZonePanel")->width() + 5);
    QQuickItem* remove = find("removePointButton");
    ASSERT_TRUE(remove);
    EXPECT_TRUE(QTest::qWaitFor([&] { return remove->isVisible(); }, 5000));
    settle();
    EXPECT_NEAR(map->mapFromItem(remove, QPointF(remove->width() / 2, 0)).x() - points[2].x(), 80, 2);
    EXPECT_DOUBLE_EQ(find<QObject>("reshapedOutline")->property("opacity").toDouble(), 0.15);
    settle();
    EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "zone_reshaping").isEmpty());

    // A click on the empty map lets the point go; no point is drawn while reshaping.
    clickMap(points[2] + QPointF(0, -60));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(remove->isVisible());
    EXPECT_EQ(mapPoints().size(), 6);

    // Clearing the panel's choice ends the reshaping.
    chooseZone(-1);
    EXPECT_EQ(map->property("editedGeoZone").toInt(), -1);
    EXPECT_TRUE(mapPoints().isEmpty());
    EXPECT_EQ(cursor(), Qt::CrossCursor);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, DraggedVertexAndMidpointReshapeTheZoneOnApply)
{
    QObject* wizard = openWizard("blankZones");
    ASSERT_TRUE(wizard);
    drawTriangle();
    QAbstractItemModel* model = editModel(blankHelper);
    model->setData(model->index(0, 0), 12.5, GeoZoneEditorModel::AltitudeRole);
    const QList<QGeoCoordinate> stored = zonePath(model, 0);
    chooseZone(0);
    QList<QPointF> points = mapPoints();
    ASSERT_EQ(points.size(), 6);

    const QPointF target = points[0] + QPointF(-40, -30);
    dragOnMap(points[0], target);
    points = mapPoints();
    ASSERT_EQ(points.size(), 6);
    EXPECT_TRUE(near(points[0], target)) << text(points[0]);
    EXPECT_TRUE(near(points[1], (points[0] + points[2]) / 2)) << "the midpoints follow";
    EXPECT_TRUE(near(points[5], (points[4] + points[0]) / 2));
    EXPECT_EQ(zonePath(model, 0), stored) << "nothing is stored before Apply";

    // A click on a midpoint leaves it a midpoint; dragging it makes it a vertex with midpoints.
    const QPoint midpoint = zoneMap()->mapToScene(points[3]).toPoint();
    QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, midpoint);
    QTest::qWait(350);
    EXPECT_EQ(vertexCount(), 3);
    EXPECT_FALSE(find("removePointButton")->isVisible()) << "a midpoint cannot be removed";
    dragOnMap(points[3], points[3] + QPointF(30, 40));
    EXPECT_EQ(mapPoints().size(), 8);
    EXPECT_EQ(vertexFlags(), QList<bool>({true, false, true, false, true, false, true, false}));
    EXPECT_TRUE(near(mapPoints()[4], points[3] + QPointF(30, 40)));

    click(find("applyChangesButton"));
    QTest::qWaitFor([&] { return zonePath(model, 0).size() == 4; }, longWaitMs);
    const QList<QGeoCoordinate> applied = zonePath(model, 0);
    ASSERT_EQ(applied.size(), 4);
    QVariant firstScreen;
    QMetaObject::invokeMethod(zoneMap(), "screenOf", Q_RETURN_ARG(QVariant, firstScreen),
                              Q_ARG(QVariant, QVariant::fromValue(applied[0])));
    EXPECT_TRUE(near(firstScreen.toPointF(), target)) << text(firstScreen.toPointF());
    for (const QGeoCoordinate& vertex : applied)
        EXPECT_DOUBLE_EQ(vertex.altitude(), 12.5) << "moved and new vertices keep the zone's altitude";
    EXPECT_EQ(zoneMap()->property("editedGeoZone").toInt(), 0) << "Apply keeps the zone open";
    EXPECT_EQ(mapPoints().size(), 8);
    EXPECT_FALSE(find("editBar")->isVisible());
    settle();
    EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "zone_reshaped").isEmpty());

    // Nothing left to apply: Save submits at once.
    QMetaObject::invokeMethod(wizard, "save");
    EXPECT_EQ(find<QObject>("applyQuestion"), nullptr);
    ASSERT_EQ(blank.zones()->count(), 1);
    EXPECT_EQ((*blank.zones())[0].area().size(), 4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, ADragThatCrossesTheOutlineIsUndone)
{
    ASSERT_TRUE(openWizard("blankZones"));
    drawSquare();
    chooseZone(0);
    const QList<QPointF> before = mapPoints();
    ASSERT_EQ(before.size(), 8);
    // The flash fades within a second, which a busy machine may take to come back from the drag:
    // it is watched as it runs.
    auto* crossingLine = qobject_cast<QQuickItem*>(find("crossingLine"));
    ASSERT_NE(crossingLine, nullptr);
    qreal flashed = crossingLine->opacity();
    QObject::connect(crossingLine, &QQuickItem::opacityChanged, crossingLine,
                     [&] { flashed = std::max(flashed, crossingLine->opacity()); });
    // Vertex 2 pulled left past the far edge: its edge from vertex 1 crosses the edge 3-0.
    dragOnMap(before[4], QPointF(before[0].x() - 60, before[4].y() - 100));
    const QList<QPointF> after = mapPoints();
    ASSERT_EQ(after.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(near(after[i], before[i])) << i << text(after[i]);
    EXPECT_EQ(find("zoneStatus")->property("text").toString(), "Intersections not allowed");
    EXPECT_GT(flashed, 0) << "the crossing edges flash";
    EXPECT_EQ(find<QObject>("otherCrossingLine")->property("path").toList().size(), 2);
    EXPECT_EQ(zonePath(editModel(blankHelper), 0).size(), 4);

    // Dragged off the map, the points go back at once and the rest of the drag moves nothing.
    dragOnMap(before[4], QPointF(before[4].x(), zoneMap()->height() + 30));
    const QList<QPointF> offMap = mapPoints();
    ASSERT_EQ(offMap.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(near(offMap[i], before[i])) << i << text(offMap[i]);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, DrawingDragsAVertexOfTheOpenShapeAndPutsBackOneThatCrosses)
{
    ASSERT_TRUE(openWizard("blankZones"));
    const QPointF origin(zoneMap()->width() * 0.6, zoneMap()->height() / 2);
    for (const QPointF corner : {QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)})
        clickMap(origin + corner);
    ASSERT_EQ(mapPoints().size(), 4);

    const auto hover = [&](QPointF point) {
        QTest::mouseMove(window.get(), zoneMap()->mapToScene(point).toPoint(), 20);
        return cursor();
    };
    EXPECT_EQ(hover(origin), Qt::SizeAllCursor) << "the shape can be closed here";
    EXPECT_EQ(hover(origin + QPointF(100, 100)), Qt::PointingHandCursor);
    EXPECT_EQ(hover(origin + QPointF(50, 50)), Qt::CrossCursor);

    dragOnMap(origin + QPointF(100, 100), origin + QPointF(150, 120));
    ASSERT_EQ(mapPoints().size(), 4);
    EXPECT_TRUE(near(mapPoints()[2], origin + QPointF(150, 120))) << text(mapPoints()[2]);
    // The last vertex pulled above the first edge: its edge from vertex 2 would cross it.
    dragOnMap(origin + QPointF(0, 100), origin + QPointF(50, -50));
    EXPECT_TRUE(near(mapPoints()[3], origin + QPointF(0, 100))) << text(mapPoints()[3]);
    EXPECT_EQ(find("zoneStatus")->property("text").toString(), "Intersections not allowed");
    EXPECT_EQ(editModel(blankHelper)->rowCount(), 0);

    zoneMap()->setProperty("drawingEnabled", false);
    EXPECT_EQ(cursor(), Qt::ForbiddenCursor);
    clickMap(origin + QPointF(-80, 60));
    EXPECT_EQ(mapPoints().size(), 4) << "a disabled map draws nothing";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, RemovedVerticesStopAtThreeAndACrossingRemovalIsRefused)
{
    ASSERT_TRUE(openWizard("blankZones"));
    drawSquare();
    chooseZone(0);
    QList<QPointF> points = mapPoints();
    ASSERT_EQ(points.size(), 8);

    QQuickItem* remove = grabVertex(points[2]);
    ASSERT_TRUE(remove && remove->isVisible());
    click(remove);
    QTest::qWaitFor([&] { return vertexFlags().size() == 6; }, longWaitMs);
    EXPECT_EQ(vertexFlags(), QList<bool>({true, false, true, false, true, false})) << "the vertex and its midpoints";
    EXPECT_FALSE(remove->isVisible());
    EXPECT_EQ(zoneMap()->property("isActiveIndex").toInt(), 0) << "the vertex before it is grabbed";
    EXPECT_EQ(zonePath(editModel(blankHelper), 0).size(), 4) << "stored only on Apply";

    // A triangle keeps three vertices: one comes back beside the grabbed vertex.
    points = mapPoints();
    ASSERT_EQ(grabVertex(points[2]), remove);
    ASSERT_TRUE(remove->isVisible());
    click(remove);
    QTest::qWaitFor([&] { return vertexCount() == 3; }, longWaitMs);
    EXPECT_EQ(vertexCount(), 3);
    EXPECT_EQ(find("zoneStatus")->property("text").toString(), "You must set 3 point's or more to create a zone");
    settle();
    EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "zone_three_vertices").isEmpty());

    click(find("cancelChangesButton"));
    QTest::qWaitFor([&] { return vertexCount() == 4; }, longWaitMs);
    EXPECT_EQ(vertexCount(), 4) << "Cancel changes opens the stored zone again";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, AVertexWhoseRemovalWouldCrossTheOutlineStays)
{
    ASSERT_TRUE(openWizard("blankZones"));
    // Vertex 1 keeps the outline clear of the edge 3-4; without it the edge 0-2 would cross it.
    drawShape({{0, 0}, {60, -60}, {120, 0}, {120, 120}, {60, -24}});
    ASSERT_EQ(editModel(blankHelper)->rowCount(), 1);
    chooseZone(0);
    const QList<QPointF> points = mapPoints();
    ASSERT_EQ(points.size(), 10);
    QQuickItem* remove = grabVertex(points[2]);
    ASSERT_TRUE(remove && remove->isVisible());
    click(remove);
    QTest::qWaitFor([&] { return vertexCount() == 5; }, longWaitMs);
    EXPECT_EQ(vertexCount(), 5);
    EXPECT_EQ(find("zoneStatus")->property("text").toString(),
              "The point cannot be deleted because the points will intersect");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, SaveAsksToApplyAReshapedZoneFirst)
{
    QObject* wizard = openWizard("blankZones");
    ASSERT_TRUE(wizard);
    drawTriangle();
    QAbstractItemModel* model = editModel(blankHelper);
    const QList<QGeoCoordinate> stored = zonePath(model, 0);
    chooseZone(0);
    dragOnMap(mapPoints()[0], mapPoints()[0] + QPointF(-40, -30));

    // Cancel drops the changes; the wizard stays.
    QMetaObject::invokeMethod(wizard, "save");
    QObject* ask = question("applyQuestion");
    ASSERT_TRUE(ask);
    EXPECT_EQ(find<QObject>("question")->property("text").toString(), "Do you want to apply the changes?");
    settle();
    EXPECT_FALSE(grabWindowScreen(*window, "zone-screens", "zone_apply_question").isEmpty());
    answer(ask, "reject", "applyQuestion");
    EXPECT_FALSE(findAll("geoZoneWizard").isEmpty());
    EXPECT_EQ(zonePath(model, 0), stored);
    EXPECT_EQ(zoneMap()->property("editedGeoZone").toInt(), -1);
    EXPECT_EQ(blank.zones()->count(), 0);

    // OK stores the zone, submits and closes.
    chooseZone(-1);
    chooseZone(0);
    const QPointF target = mapPoints()[0] + QPointF(-40, -30);
    dragOnMap(mapPoints()[0], target);
    QMetaObject::invokeMethod(wizard, "save");
    answer(question("applyQuestion"), "accept", "applyQuestion");
    ASSERT_EQ(blank.zones()->count(), 1);
    EXPECT_NE((*blank.zones())[0].area().path().first(), stored.first());
    EXPECT_EQ((*blank.zones())[0].area().path().mid(1), stored.mid(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, CancelAsksWhileAZoneIsOpenAndOkDropsTheChanges)
{
    QObject* wizard = openWizard("blankZones");
    ASSERT_TRUE(wizard);
    drawTriangle();
    chooseZone(0);
    const QPointF original = mapPoints()[0];
    const QPointF target = original + QPointF(-40, -30);
    dragOnMap(original, target);

    QMetaObject::invokeMethod(wizard, "cancel");
    QObject* ask = question("cancelQuestion");
    ASSERT_TRUE(ask);
    EXPECT_EQ(find<QObject>("question")->property("text").toString(), "Do you want to cancel the changes?");
    answer(ask, "reject", "cancelQuestion");
    EXPECT_FALSE(findAll("geoZoneWizard").isEmpty());
    EXPECT_TRUE(near(mapPoints()[0], target)) << "the answer Cancel changes nothing";
    EXPECT_EQ(mapPoints().size(), 6) << "the midpoints stay while the question is decided";

    QMetaObject::invokeMethod(wizard, "cancel");
    answer(question("cancelQuestion"), "accept", "cancelQuestion");
    EXPECT_FALSE(findAll("geoZoneWizard").isEmpty());
    EXPECT_EQ(zoneMap()->property("editedGeoZone").toInt(), 0) << "the zone opens again";
    ASSERT_EQ(mapPoints().size(), 6);
    EXPECT_TRUE(near(mapPoints()[0], original)) << text(mapPoints()[0]);

    // An open zone with its midpoints counts as changed; without one Cancel closes at once.
    QMetaObject::invokeMethod(wizard, "cancel");
    answer(question("cancelQuestion"), "reject", "cancelQuestion");
    chooseZone(-1);
    QMetaObject::invokeMethod(wizard, "cancel");
    EXPECT_TRUE(QTest::qWaitFor([&] { return findAll("geoZoneWizard").isEmpty(); }, 5000));
    EXPECT_EQ(blank.zones()->count(), 0);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(ZoneScreensTest, AnotherChoiceAsksOnlyAboutChangesAndARemovedZoneEndsTheReshaping)
{
    ASSERT_TRUE(openWizard("blankZones"));
    drawTriangle();
    drawTriangle(QPointF(-250, -150));
    QAbstractItemModel* model = editModel(blankHelper);
    ASSERT_EQ(model->rowCount(), 2);
    chooseZone(0);
    chooseZone(1);
    EXPECT_EQ(find<QObject>("applyQuestion"), nullptr) << "no changes, no question";
    EXPECT_EQ(zoneMap()->property("editedGeoZone").toInt(), 1);

    const QList<QGeoCoordinate> second = zonePath(model, 1);
    dragOnMap(mapPoints()[0], mapPoints()[0] + QPointF(-40, -30));
    find<QObject>("zoneList")->setProperty("currentIndex", 0);
    answer(question("applyQuestion"), "accept", "applyQuestion");
    EXPECT_NE(zonePath(model, 1).first(), second.first()) << "OK applied the changes";
    EXPECT_EQ(zonePath(model, 1).mid(1), second.mid(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return zoneMap()->property("editedGeoZone").toInt() == 0; }, 5000))
        << "then the map goes to the chosen zone";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !zoneMap()->property("moving").toBool(); }, 10000));
    settle();

    // Removed from the panel while it is reshaped.
    dragOnMap(mapPoints()[0], mapPoints()[0] + QPointF(-40, -30));
    QObject* removal = nullptr;
    QVariant ignored;
    QMetaObject::invokeMethod(find<QObject>("geoZonePanel"), "askRemove", Q_RETURN_ARG(QVariant, ignored),
                              Q_ARG(QVariant, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return (removal = findByType("ConfirmationDialog")) != nullptr; }, 5000));
    QMetaObject::invokeMethod(removal, "accept");
    EXPECT_TRUE(QTest::qWaitFor([&] { return find<QObject>("applyQuestion") == nullptr; }, 5000));
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(zoneMap()->property("editedGeoZone").toInt(), -1);
    EXPECT_TRUE(mapPoints().isEmpty());
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

/// A logical zone type named from outside with a name that reads as markup, on the screens that
/// show it.
class ZoneMarkupNameTest : public MarkupNames<ZoneScreensTest>
{
public:
    using Screen = MarkupScreen<ZoneMarkupNameTest>;
    static const std::vector<Screen> screens;

protected:
    LogicalZoneTypesModel* types() { return qobject_cast<LogicalZoneTypesModel*>(logicalHelper.typesModel()); }

    FilterHelper filter {&client, dir.filePath("filtration.json")};
};

const std::vector<ZoneMarkupNameTest::Screen> ZoneMarkupNameTest::screens {
    {"typesDialogAndFiltrationList",
     [](ZoneMarkupNameTest& t) {
         t.engine.rootContext()->setContextProperty(QStringLiteral("filterHelper"), &t.filter);
         t.logicalHelper.init();
         t.types()->appendType({{"name", t.markup}, {"color", QColor(Qt::blue)}});
         t.engine.rootContext()->setContextProperty(QStringLiteral("testTypes"), t.types());
         const bool both = t.load("LogicalZoneTypesDialog { objectName: 'typesDialog'; visible: true }\n"
                                  "ZonesListView { y: 500; width: 400; isDeviceModifiable: true; model: testTypes }",
                                  "import 'qrc:/zones'\nimport 'qrc:/settings'")
             && QTest::qWaitFor([&] { return MarkupProbe::holders(t.markup) == 2; }, 5000);
         return both ? t.markup : QString();
     }},
    // A name too long for its row shows whole in a tool tip while the pointer rests on it.
    {"filtrationListToolTip",
     [](ZoneMarkupNameTest& t) {
         t.engine.rootContext()->setContextProperty(QStringLiteral("filterHelper"), &t.filter);
         t.logicalHelper.init();
         t.types()->appendType({{"name", t.markup}, {"color", QColor(Qt::blue)}});
         t.engine.rootContext()->setContextProperty(QStringLiteral("testTypes"), t.types());
         if (!t.load("ZonesListView { width: 400; isDeviceModifiable: true; model: testTypes }",
                     "import 'qrc:/settings'"))
             return QString();
         QQuickItem* row = nullptr;
         if (!QTest::qWaitFor([&] { return (row = t.find("zoneTypeRow0")) != nullptr; }, 5000))
             return QString();
         // The row is there before its name is laid out and cut: the pointer rests on the name
         // once it reads as cut, as the operator's would.
         QQuickItem* name = nullptr;
         const auto cutName = [&] {
             for (QQuickItem* item : row->childItems()) {
                 if (item->property("text").toString() == t.markup && item->property("truncated").toBool())
                     name = item;
             }
             return name != nullptr;
         };
         if (!QTest::qWaitFor(cutName, 5000))
             return QString();
         return restPointerForToolTip(name, t.markup)
                 && QTest::qWaitFor([&] { return MarkupProbe::holders(t.markup) == 2; }, 5000)
             ? t.markup
             : QString();
     }},
    {"logicalZonesPanel",
     [](ZoneMarkupNameTest& t) {
         if (!t.openWizard("logicalZones"))
             return QString();
         t.types()->appendType({{"name", t.markup}, {"color", QColor(Qt::blue)}});
         if (!QTest::qWaitFor([&] { return t.zoneMap()->property("drawingEnabled").toBool(); }, 5000))
             return QString();
         t.drawTriangle();
         return QTest::qWaitFor([&] { return t.find("zoneName") != nullptr; }, 5000) ? MarkupProbe::shownOnce(t.markup)
                                                                                    : QString();
     }},
};

TEST_P(ZoneMarkupNameTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(screens, engine, [this] { return window.get(); }, "zone-screens");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, ZoneMarkupNameTest, markupCases(int(ZoneMarkupNameTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(ZoneMarkupNameTest::screens, info.param);
                         });

} // namespace zelttest
