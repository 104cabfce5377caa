// The targets processing and filtration pages, the priority page with the prioritizer dialog, the
// classifier dialogs and the frequency scanner window over the real helpers and models, with a
// fake device service on 127.0.3.10; their pictures go to <build>/test-artefacts/prioritizer-screens.
#include "../../frontend/targets/PeerServices.h"
#include "DeviceWiring.h"
#include "MarkupProbe.h"
#include "QtMessageCapture.h"
#include "ScreenGrab.h"
#include "SecondReturn.h"
#include "ShellScreens.h"
#include "TestSupport.h"
#include "WindowLayout.h"

#include <core/properties/QmlSafeHolder.h>
#include <core/tracks/ObjectClass.h>
#include <core/zones/GeoZoneStorage.h>
#include <frontend/ClassifierHelper.h>
#include <frontend/ClassifierModel.h>
#include <frontend/FilterHelper.h>
#include <frontend/PrioritizerHelper.h>
#include <frontend/PrioritizerModel.h>
#include <frontend/alarms/AlarmSettingsHelper.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/devices/JammerDataProvider.h>
#include <frontend/zones/GeoZoneHelper.h>
#include <frontend/zones/LogicalZoneTypesModel.h>
#include <gui/controls/Validators.h>
#include <gui/freqscanner/FreqScanModel.h>

#include <json/JsonUtilities>

#include <QFile>
#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QPointer>
#include <QQuickWindow>
#include <QJsonDocument>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <tuple>

namespace zelttest {

namespace {

const QString filtrationRoute = QStringLiteral("device/setup_filtration");
const QString alarmRoute = QStringLiteral("device/set_alarm_settings");
const char* const suite = "prioritizer-screens";

const QJsonObject linearUnit {{"type", "linear_weight"}, {"parameter", "altitude"}, {"mean", 30}, {"range", 10},
                              {"coeff", 0.5}};
const QJsonObject thresholdUnit {{"type", "threshold"}, {"parameter", "amplitude"}, {"threshold", 5},
                                 {"compare", "greater"}, {"result", -1}};

void registerScreensOnce()
{
    static bool registered = false;
    if (!registered) {
        registerOnce();
        registerValidators();
        registered = true;
    }
}

} // namespace

class PrioritizerScreensTest : public ::testing::Test
{
protected:
    /// \a deviceCount fake device services, the first on the block's first address.
    explicit PrioritizerScreensTest(int deviceCount = 1)
        : peers(deviceCount, loopback::prioritizer, {filtrationRoute, QStringLiteral("device/setup_prioritizer"), alarmRoute},
                {QStringLiteral("device/get_service_settings")})
    {
        registerScreensOnce();
        QQmlContext* context = engine.rootContext();
        context->setContextProperty("deviceModel", new DeviceModel(peers.registry.get(), &engine));
        context->setContextProperty("deviceHelper", new DeviceHelper(&client, peers.registry.get(), {}, &engine));
        context->setContextProperty("filterHelper", filterHelper);
        context->setContextProperty("logicalZonesHelper", zonesHelper);
        context->setContextProperty("prioritizerHelper", prioritizerHelper);
        context->setContextProperty("classifierHelper", new ClassifierHelper(peers.registry.get(), &engine));
        context->setContextProperty("objectClass", new orvexcore::QmlSafeHolder<orvexcore::ObjectClass>(&engine));
        context->setContextProperty("jammerDataProvider", provider);
        context->setContextProperty("freqScanModel", scanModel);
        context->setContextProperty("cacheFolder", QUrl::fromLocalFile(peers.dir.path()));
    }

    ~PrioritizerScreensTest() override
    {
        window.reset();
        // The X server of the tests runs no window manager: focusing a message box window may fail.
        QStringList lines = warnings(messages).split('\n', Qt::SkipEmptyParts);
        lines = lines.filter(QRegularExpression("^(?!QXcbConnection: XCB error)"));
        EXPECT_EQ(lines.join('\n').toStdString(), "");
    }

    /// A white window of the operator's size whose root item takes the documents.
    void load()
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport QtQuick.Controls 2.15\n"
                          "ApplicationWindow { width: 1200; height: 760; color: 'white'; visible: true\n"
                          "  Item { id: root; objectName: 'root'; anchors.fill: parent } }",
                          QUrl("qrc:///PrioritizerScreensTest.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        QQmlComponent opener(&engine);
        opener.setData("import QtQml 2.15\nimport \"qrc:/Dialogs.js\" as Dialogs\n"
                       "QtObject { function make(parent, source, properties) {\n"
                       "  var d = Dialogs.createDialog(parent, source, properties)\n"
                       "  if (d.open !== undefined) d.open()\n"
                       "  return d } }",
                       QUrl("qrc:///PrioritizerScreensOpener.qml"));
        maker.reset(opener.create());
        ASSERT_TRUE(maker) << opener.errorString().toStdString();
    }

    /// Creates \a source under the root item (opened when it is a popup).
    QObject* make(const QString& source, const QVariantMap& properties = {})
    {
        QVariant made;
        QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())), Q_ARG(QVariant, source),
                                  Q_ARG(QVariant, properties));
        auto* object = made.value<QObject*>();
        EXPECT_TRUE(object) << source.toStdString();
        settle();
        return object;
    }

    QQuickItem* root() { return window->findChild<QQuickItem*>(QStringLiteral("root")); }
    template<typename T = QQuickItem>
    T* named(const char* name)
    {
        return findNamed<T>(*window, name);
    }
    /// The first object named \a name below \a parent, through object and visual children.
    template<typename T = QQuickItem>
    static T* below(QObject* parent, const QString& name)
    {
        std::deque<QObject*> queue {parent};
        while (!queue.empty()) {
            QObject* object = queue.front();
            queue.pop_front();
            if (object != parent && object->objectName() == name && qobject_cast<T*>(object))
                return qobject_cast<T*>(object);
            for (QObject* child : object->children())
                queue.push_back(child);
            if (auto* item = qobject_cast<QQuickItem*>(object))
                for (QQuickItem* child : item->childItems())
                    queue.push_back(child);
        }
        return nullptr;
    }
    static QQuickItem* contentOf(QObject* popup) { return popup->property("contentItem").value<QQuickItem*>(); }

    /// Clicks \a item where the operator sees it, once the window has laid out what changed.
    void click(QQuickItem* item, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ASSERT_TRUE(item);
        ASSERT_TRUE(waitForLayout(*window));
        QTest::mouseClick(window.get(), Qt::LeftButton, modifiers,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
        settle();
    }
    void key(int keyCode)
    {
        // Shortcuts act in the active window only; a message box may have taken the focus.
        window->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
        QTest::keyClick(window.get(), Qt::Key(keyCode));
        settle();
    }
    /// Types \a text into the item that has the focus.
    void type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(window.get(), *c);
        settle();
    }
    /// Lets the window take the last step and lay out what it shows, as the operator sees it
    /// before the next step: a view makes its rows only when the window lays out.
    void settle(int ms = 150)
    {
        QTest::qWait(ms);
        EXPECT_TRUE(waitForLayout(*window));
    }
    void grab(const char* name) { EXPECT_FALSE(grabWindowScreen(*window, suite, name).isEmpty()) << name; }
    static QQuickItem* okButton(QObject* dialog)
    {
        QVariant button;
        QMetaObject::invokeMethod(dialog, "okButton", Q_RETURN_ARG(QVariant, button));
        return button.value<QQuickItem*>();
    }
    orvexcore::Radar& radar() { return peers.registry->find(peers.ids[0])->radar(); }
    /// A zone type in the zone storage, as the zone pages leave it.
    void storeZoneType(const QString& name)
    {
        zonesHelper->init();
        qobject_cast<LogicalZoneTypesModel*>(zonesHelper->typesModel())->appendType({{"name", name}, {"color", "green"}});
        zonesHelper->submit();
    }

    /// Clicks \a button and returns the file chooser it opens over the dialog, once it shows.
    QObject* openChooser(QQuickItem* button)
    {
        click(button);
        QObject* chooser = nullptr;
        QTest::qWaitFor(
            [&] { return (chooser = named<QObject>("fileDialog")) && chooser->property("opened").toBool(); }, 5000);
        EXPECT_TRUE(chooser && chooser->property("opened").toBool()) << "no file chooser";
        return chooser;
    }
    /// As an operator: a press on the chooser's title, \a text typed into its path field (which
    /// has the focus), Return; the chooser goes and \a dialog stays open.
    void typeIntoChooser(QObject* chooser, QObject* dialog, const char* text)
    {
        click(chooser->property("header").value<QQuickItem*>());
        EXPECT_TRUE(dialog->property("visible").toBool()) << "a press on the chooser closed the dialog below it";
        QQuickItem* field = chooser->property("pathField").value<QQuickItem*>();
        ASSERT_TRUE(field && field->hasActiveFocus());
        type(text);
        key(Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !named<QObject>("fileDialog"); }, 5000)) << "the chooser stays";
        EXPECT_TRUE(dialog->property("opened").toBool()) << "Return in the chooser reached the dialog below it";
    }
    /// Empties the path field of the open \a chooser.
    static void clearPath(QObject* chooser)
    {
        chooser->property("pathField").value<QObject*>()->setProperty("text", QString());
    }

    QtMessageCapture messages;
    PeerServices peers;
    oculon::BackendClient client {peers.registry.get()};
    oculon::LogicalZoneStorage storage {peers.dir.filePath("logical.json")};
    QQmlEngine engine;
    FilterHelper* filterHelper = new FilterHelper(&client, peers.dir.filePath("filtration.json"), &engine);
    LogicalZonesHelper* zonesHelper = new LogicalZonesHelper(&storage, &client, &engine);
    QString prioritizerCache = peers.dir.filePath("prioritizer.json");
    PrioritizerHelper* prioritizerHelper = new PrioritizerHelper(&client, zonesHelper, prioritizerCache, &engine);
    oculon::JammerDataProvider* provider = new oculon::JammerDataProvider(peers.registry.get(), &engine);
    QTemporaryDir history;
    FreqScanModel* scanModel = new FreqScanModel(*provider, &engine, history.path());
    std::unique_ptr<QObject> maker;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(PrioritizerScreensTest, FiltrationPageThroughTheSettingsWindow)
{
    // A class stored as switched off: showing it sends nothing.
    FilterHelper::Settings stored = filterHelper->settings();
    stored.filtration[orvexcore::ObjectClass::CAR] = false;
    filterHelper->setup(stored);
    ASSERT_TRUE(peers.ready());
    load();
    QObject* settings = make("qrc:///settings/SettingsWidget.qml");
    ASSERT_TRUE(settings);
    QMetaObject::invokeMethod(settings, "push", Q_ARG(QVariant, "targetsProcessing"), Q_ARG(QVariant, -1),
                              Q_ARG(QVariant, QVariant()));
    settle(300);
    for (const char* key : {"navigation_priority", "navigation_alarm", "navigation_targetsFiltration"})
        EXPECT_TRUE(named(key)) << key;
    grab("targets_processing");

    click(named("navigation_targetsFiltration"));
    settle(500);
    EXPECT_EQ(peers.services[0]->arrivals(filtrationRoute), 0) << "opening the page sends nothing";
    QQuickItem* first = named("classBox0");
    ASSERT_TRUE(first);
    std::vector<QQuickItem*> boxes;
    for (int i = 0; i < 7; ++i) {
        boxes.push_back(named(QString("classBox%1").arg(i).toLatin1().constData()));
        ASSERT_TRUE(boxes.back()) << i;
        EXPECT_TRUE(boxes.back()->isEnabled());
    }
    EXPECT_FALSE(named("classBox7"));
    // Seven classes in four rows, two per row, the last alone on the left.
    EXPECT_EQ(boxes[6]->x(), boxes[0]->x());
    EXPECT_GT(boxes[1]->x(), boxes[0]->x());
    EXPECT_GT(boxes[6]->y(), boxes[4]->y());
    EXPECT_EQ(boxes[5]->y(), boxes[4]->y());
    EXPECT_FALSE(boxes[1]->property("checked").toBool()) << "the car, stored off";
    EXPECT_TRUE(boxes[0]->property("checked").toBool());
    EXPECT_TRUE(named("noZonesLabel")->isVisible());
    grab("targets_filtration");

    click(boxes[3]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return peers.services[0]->arrivals(filtrationRoute) == 1; }, 20000));
    settle(300);
    EXPECT_EQ(peers.services[0]->arrivals(filtrationRoute), 1) << "one click, one send";
    EXPECT_FALSE(boxes[3]->property("checked").toBool());
    EXPECT_FALSE(filterHelper->settings().filtration.at(orvexcore::ObjectClass::HUMAN));
    EXPECT_FALSE(filterHelper->settings().filtration.at(orvexcore::ObjectClass::CAR));

    QQuickItem* measures = named("measuresField");
    ASSERT_TRUE(measures);
    EXPECT_EQ(measures->property("text").toString(), "0");
    measures->forceActiveFocus();
    QTest::keyClick(window.get(), Qt::Key_End);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    type("12");
    ASSERT_TRUE(QTest::qWaitFor([&] { return peers.services[0]->arrivals(filtrationRoute) == 4; }, 20000));
    EXPECT_EQ(filterHelper->minMeasuresCount(), 12);
}

TEST_F(PrioritizerScreensTest, FiltrationPageWithoutRightsShowsEverythingDisabled)
{
    storeZoneType("Perimeter");
    filterHelper->setCheckCurrentPosition(0, true);
    load();
    QObject* page = make("qrc:///settings/TargetsFiltrationContent.qml", {{"isDeviceModifiable", false}});
    ASSERT_TRUE(page);
    auto* item = qobject_cast<QQuickItem*>(page);
    item->setSize(QSizeF(360, 620));
    settle(300);
    EXPECT_FALSE(named("measuresField")->isEnabled());
    EXPECT_FALSE(named("classBox0")->isEnabled());
    QQuickItem* row = named("zoneTypeRow0");
    ASSERT_TRUE(row);
    EXPECT_FALSE(below(row, "currentBox")->isEnabled());
    EXPECT_TRUE(below(row, "currentBox")->property("checked").toBool());
    EXPECT_FALSE(below(row, "initialBox")->property("checked").toBool());
    EXPECT_FALSE(named("noZonesLabel")->isVisible());
    grab("targets_filtration_no_rights");
    EXPECT_EQ(filterHelper->settings().zoneFiltration.size(), 1u) << "opening creates no zone type entry";
}

TEST_F(PrioritizerScreensTest, PriorityPageAndPrioritizerDialog)
{
    load();
    QObject* page = make("qrc:///settings/PriorityContent.qml", {{"isDeviceModifiable", true}});
    qobject_cast<QQuickItem*>(page)->setSize(QSizeF(360, 500));
    settle();
    click(named("setupButton"));
    QPointer<QObject> dialog = named<QObject>("prioritizerDialog");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    for (const char* section : {"section_class", "section_radarData", "section_zones"})
        EXPECT_TRUE(named(section)) << section;
    EXPECT_EQ(named("section_radarData")->height(), 40.0);
    EXPECT_FALSE(below(named("section_radarData"), "weightCombo_radarData")->isVisible());
    for (const char* row : {"weightRow0", "weightRow1", "weightRow2"})
        EXPECT_FALSE(below(named(row), "deleteButton")->isVisible()) << row;
    EXPECT_TRUE(okButton(dialog)->isEnabled());
    grab("prioritizer_dialog");

    // Add a class weight twice: one row; its value is clamped into the bounds.
    QQuickItem* add = named("addButton_class");
    click(add);
    click(add);
    auto* model = qobject_cast<QAbstractItemModel*>(dialog->property("weightsModel").value<QObject*>());
    ASSERT_EQ(model->rowCount(), 4);
    QQuickItem* value = below(named("weightRow1"), "weightValue");
    ASSERT_TRUE(value);
    EXPECT_TRUE(below(named("weightRow1"), "deleteButton")->isVisible());
    value->setProperty("text", "1500");
    EXPECT_EQ(value->property("text").toString(), "1000");
    EXPECT_EQ(model->data(model->index(1, 0), 258).toFloat(), 1000.0F);
    // Beyond the bottom with the client locale's decimal point, the one the field reads.
    value->setProperty("text", QStringLiteral("-2000%15").arg(QLocale().decimalPoint()));
    EXPECT_EQ(model->data(model->index(1, 0), 258).toFloat(), -1000.0F);
    value->setProperty("text", "abc");
    EXPECT_EQ(model->data(model->index(1, 0), 258).toFloat(), -1000.0F) << "no number stores nothing";
    value->setProperty("text", "7");
    QMetaObject::invokeMethod(value, "editingFinished");
    grab("prioritizer_dialog_edited");

    // Files: saved, and a failed load shown without touching the rows.
    QVariant result;
    QMetaObject::invokeMethod(dialog, "saveFile", Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, QUrl::fromLocalFile(peers.dir.filePath("weights.json"))));
    EXPECT_TRUE(result.toBool());
    QMetaObject::invokeMethod(dialog, "loadFile", Q_RETURN_ARG(QVariant, result),
                              Q_ARG(QVariant, QUrl::fromLocalFile(peers.dir.filePath("none.json"))));
    EXPECT_FALSE(result.toBool());
    EXPECT_TRUE(dialog->property("lastError").toString().startsWith("Failed to load prioritizer parameters from "));
    EXPECT_EQ(model->rowCount(), 4);
    QObject* error = named<QObject>("errorMessage");
    ASSERT_TRUE(error);
    QMetaObject::invokeMethod(error, "close");
    settle();

    // Return submits with rights: the weights reach the cache file.
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
    const QJsonObject cached = json::fromFile(prioritizerCache);
    EXPECT_EQ(cached["weights"].toObject()["class"].toObject()["drone"].toDouble(), 7.0);
    EXPECT_EQ(prioritizerHelper->settings(), cached);
}

/// The prioritizer's weights and the filtration page's minimal measures in the client's locale:
/// what a field shows, read by that locale, is what reaches the model and the device services, and
/// a field that shows no number in bounds stores nothing (the dialog's Return is refused).
class NumberFieldLocaleTest : public PrioritizerScreensTest, public ::testing::WithParamInterface<const char*>
{
protected:
    NumberFieldLocaleTest() { QLocale::setDefault(QLocale(QString::fromLatin1(GetParam()))); }
    ~NumberFieldLocaleTest() override { QLocale::setDefault(previous); }

    /// Types \a keys into the field with the focus key by key; '<' is the Left arrow, so that a
    /// separator can be put between digits typed before it.
    void typeKeys(const QString& keys)
    {
        for (const QChar c : keys) {
            if (c == '<')
                QTest::keyClick(window.get(), Qt::Key_Left);
            else
                QTest::keyClick(window.get(), c.toLatin1());
        }
        settle();
    }
    /// The number \a text is in the client's locale from \a bottom to \a top, by the test's own reading.
    static std::optional<double> reading(const QString& text, double bottom, double top)
    {
        bool ok = false;
        const double number = QLocale().toDouble(text, &ok);
        if (!ok || !std::isfinite(number) || number < bottom || number > top)
            return std::nullopt;
        return number;
    }
    /// Texts an operator types into a number field in this locale: both separators between
    /// digits, a sign before a zero, "+", leading zeros, an exponent, a blank, a lone sign.
    static QStringList texts()
    {
        const QLocale locale;
        const QString point = locale.decimalPoint();
        const QString group = locale.groupSeparator();
        QStringList list {QStringLiteral("25<") + point, QStringLiteral("12<") + group, QStringLiteral("1000<<<") + group,
                          QStringLiteral("-05<") + point, QStringLiteral("-05<") + group, QStringLiteral("+3"),
                          QStringLiteral("0012"), QStringLiteral("1e2"), QStringLiteral(" 5"), QStringLiteral("-"),
                          QStringLiteral("7") + point + QStringLiteral("25")};
        return list;
    }

    QLocale previous;
};

TEST_P(NumberFieldLocaleTest, PrioritizerWeightStoresAndShowsAgainWhatItShows)
{
    load();
    // The value field of the row of \a category in \a dialog; each category holds one weight here.
    const auto fieldOf = [this](QObject* dialog, const QString& category) -> QQuickItem* {
        auto* model = qobject_cast<QAbstractItemModel*>(dialog->property("weightsModel").value<QObject*>());
        for (int row = 0; model && row < model->rowCount(); ++row)
            if (model->data(model->index(row, 0), PrioritizerModel::CategoryRole).toString() == category)
                return below(below(contentOf(dialog), QStringLiteral("weightRow%1").arg(row)), "weightValue");
        return nullptr;
    };
    const auto storedIn = [this](const QString& category) {
        const QJsonObject weights = prioritizerHelper->settings()["weights"].toObject()[category].toObject();
        return weights.isEmpty() ? qQNaN() : weights.begin()->toDouble();
    };
    QStringList wrong;
    for (const QString& keys : texts()) {
        for (const QString category : {QStringLiteral("class")}) {
            const double before = storedIn(category);
            QPointer<QObject> dialog = make("qrc:///prioritizer/PrioritizerMainDialog.qml", {{"isDeviceModifiable", true}});
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->property("opened").toBool(); }, 5000));
            QQuickItem* field = fieldOf(dialog, category);
            ASSERT_TRUE(field) << category.toStdString();
            click(field);
            QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window.get(), Qt::Key_Delete);
            typeKeys(keys);
            const QString shown = field->property("text").toString();
            const std::optional<double> number = reading(shown, -1000, 1000);
            key(Qt::Key_Return);
            const bool closed = QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 3000);
            const double stored = storedIn(category);
            const QString label = category + ' ' + keys + QStringLiteral(" shown as \"") + shown + '"';
            if (!number) {
                if (closed || stored != before)
                    wrong << label + QStringLiteral(": no number, yet stored %1").arg(stored);
                if (dialog)
                    QMetaObject::invokeMethod(dialog, "reject");
            } else if (!closed || std::abs(stored - *number) > 1e-4) {
                wrong << label
                             + QStringLiteral(": read as %1, stored %2%3")
                                   .arg(*number)
                                   .arg(stored)
                                   .arg(closed ? "" : ", Return refused");
            }
            if (dialog)
                ASSERT_TRUE(closes(dialog));
            // Gone, so that no row of it is taken for one of the next.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog; }, 5000));
            settle();
            // Opened again: the weight is shown as the number the model holds.
            dialog = make("qrc:///prioritizer/PrioritizerMainDialog.qml", {{"isDeviceModifiable", true}});
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->property("opened").toBool(); }, 5000));
            const QString again = fieldOf(dialog, category)->property("text").toString();
            const std::optional<double> shownAgain = reading(again, -1000, 1000);
            if (!shownAgain || std::abs(*shownAgain - stored) > 1e-4)
                wrong << label + QStringLiteral(": stored %1, shown again as \"%2\"").arg(stored).arg(again);
            QMetaObject::invokeMethod(dialog, "reject");
            ASSERT_TRUE(closes(dialog));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog; }, 5000));
            settle();
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " wrong over " << texts().size() << " texts:\n"
                                 << wrong.join('\n').toStdString();
}

TEST_P(NumberFieldLocaleTest, MinimalMeasuresSendsWhatItShows)
{
    ASSERT_TRUE(peers.ready());
    load();
    QObject* page = make("qrc:///settings/TargetsFiltrationContent.qml", {{"isDeviceModifiable", true}});
    ASSERT_TRUE(page);
    qobject_cast<QQuickItem*>(page)->setSize(QSizeF(360, 620));
    settle(300);
    QQuickItem* field = named("measuresField");
    ASSERT_TRUE(field);
    QStringList wrong;
    const QLocale locale;
    const QStringList cases {QStringLiteral("15<") + locale.groupSeparator(), QStringLiteral("15<") + locale.decimalPoint(),
                             QStringLiteral("2<") + locale.groupSeparator(), QStringLiteral("07"), QStringLiteral("30")};
    for (const QString& keys : cases) {
        // A known count first, so that a send of another shows.
        filterHelper->setMinMeasuresCount(9);
        QMetaObject::invokeMethod(field, "forceActiveFocus");
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Delete);
        // The count shown before the last key: what a last key that leaves no count must keep.
        typeKeys(keys.chopped(1));
        const auto count = [](const std::optional<double>& number) {
            return number && *number == std::trunc(*number) ? int(*number) : -1;
        };
        const int kept = count(reading(field->property("text").toString(), 0, 30));
        const int arrivals = peers.services[0]->arrivals(filtrationRoute);
        typeKeys(keys.right(1));
        const QString shown = field->property("text").toString();
        const int expected = count(reading(shown, 0, 30));
        if (expected >= 0)
            QTest::qWaitFor([&] { return peers.services[0]->arrivals(filtrationRoute) > arrivals; }, 5000);
        const int stored = filterHelper->minMeasuresCount();
        if (stored != (expected >= 0 ? expected : kept))
            wrong << keys + QStringLiteral(" shown as \"%1\": stored %2").arg(shown).arg(stored);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, NumberFieldLocaleTest, ::testing::Values("en_US", "de_DE"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(PrioritizerScreensTest, PrioritizerDialogWithoutRightsAndCancel)
{
    load();
    QObject* dialog = make("qrc:///prioritizer/PrioritizerMainDialog.qml", {{"isDeviceModifiable", false}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    EXPECT_FALSE(okButton(dialog)->isEnabled());
    EXPECT_FALSE(named("saveButton")->isEnabled());
    EXPECT_FALSE(named("addButton_class")->isEnabled());
    EXPECT_FALSE(below(named("weightRow0"), "weightValue")->isEnabled());
    grab("prioritizer_dialog_no_rights");
    key(Qt::Key_Return);
    EXPECT_TRUE(dialog->property("visible").toBool()) << "Return without rights does nothing";
    EXPECT_FALSE(QFile::exists(prioritizerCache));
    QMetaObject::invokeMethod(dialog, "close");
    settle();

    // Deleting rows and cancelling leaves the stored weights as they were.
    QObject* second = make("qrc:///prioritizer/PrioritizerMainDialog.qml", {{"isDeviceModifiable", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->property("opened").toBool(); }, 5000));
    click(named("addButton_class"));
    QMetaObject::invokeMethod(second, "submit");
    const QJsonObject stored = prioritizerHelper->settings();
    QMetaObject::invokeMethod(second, "close");
    settle();
    QObject* third = make("qrc:///prioritizer/PrioritizerMainDialog.qml", {{"isDeviceModifiable", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return third->property("opened").toBool(); }, 5000));
    auto* model = qobject_cast<QAbstractItemModel*>(third->property("weightsModel").value<QObject*>());
    ASSERT_EQ(model->rowCount(), 4);
    click(below(named("weightRow2"), "deleteButton"));
    EXPECT_EQ(model->rowCount(), 3);
    QMetaObject::invokeMethod(third, "reject");
    settle();
    EXPECT_EQ(prioritizerHelper->settings(), stored);
    std::unique_ptr<QObject> reopened(prioritizerHelper->model());
    EXPECT_EQ(qobject_cast<QAbstractItemModel*>(reopened.get())->rowCount(), 4);
}

TEST_F(PrioritizerScreensTest, ClassifierDialogs)
{
    radar().setupClassifier({{"name", "winter"}, {"drone", QJsonArray {linearUnit, thresholdUnit}},
                             {"car", QJsonArray {thresholdUnit}}});
    load();
    QPointer<QObject> setup = make("qrc:///classifier/EvalSetupDialog.qml",
                                   {{"deviceUid", peers.ids[0]}, {"isDeviceModifiable", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup->property("opened").toBool(); }, 5000));
    EXPECT_EQ(named("classCombo")->property("currentIndex").toInt(), 0);
    EXPECT_EQ(named("classCombo")->property("currentText").toString(), "Drone");
    EXPECT_EQ(named("nameField")->property("text").toString(), "winter");
    EXPECT_EQ(below(named("unitRow0"), "detailText")->property("text").toString(), "in range [20, 40]");
    EXPECT_EQ(below(named("unitRow0"), "resultText")->property("text").toString(), "0.5");
    EXPECT_EQ(below(named("unitRow1"), "detailText")->property("text").toString(), "Greater than 5");
    grab("classifier_setup");

    // A new unit with a comma in its coefficient; Return in the coefficient field confirms.
    click(named("addButton"));
    QPointer<QObject> unit = named<QObject>("evalUnitDialog");
    ASSERT_TRUE(unit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit->property("opened").toBool(); }, 5000));
    EXPECT_TRUE(named("parameterCombo")->hasActiveFocus());
    EXPECT_FALSE(okButton(unit)->isEnabled()) << "empty fields";
    key(Qt::Key_Return);
    EXPECT_TRUE(named("typeCombo")->hasActiveFocus()) << "Return moves on";
    key(Qt::Key_Tab);
    EXPECT_TRUE(named("meanField")->hasActiveFocus());
    type("10");
    key(Qt::Key_Tab);
    EXPECT_TRUE(named("rangeField")->hasActiveFocus());
    type("5");
    key(Qt::Key_Tab);
    EXPECT_TRUE(named("coeffField")->hasActiveFocus());
    type("0,5");
    EXPECT_TRUE(okButton(unit)->isEnabled());
    grab("classifier_unit");
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !unit || !unit->property("visible").toBool(); }, 5000));
    auto* model = qobject_cast<ClassifierModel*>(setup->property("model").value<QObject*>());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->rowCount(), 3);
    const QVariantMap added = model->data(model->index(2), ClassifierModel::DataRole).toMap();
    EXPECT_EQ(added["coeff"].toDouble(), 0.5);
    EXPECT_EQ(added["mean"].toDouble(), 10.0);
    EXPECT_EQ(added["parameter"], "amplitude");
    EXPECT_EQ(below(named("unitRow2"), "detailText")->property("text").toString(), "in range [5, 15]");

    // Removing asks first; Yes removes the unit.
    QVariant asked;
    QMetaObject::invokeMethod(setup, "askRemove", Q_RETURN_ARG(QVariant, asked), Q_ARG(QVariant, 0));
    QObject* question = asked.value<QObject*>();
    ASSERT_TRUE(question);
    ASSERT_TRUE(QTest::qWaitFor([&] { return question->property("opened").toBool(); }, 5000));
    EXPECT_EQ(question->property("question").toString(), "Remove this item?");
    EXPECT_EQ(model->rowCount(), 3);
    grab("classifier_remove_question");
    click(footerButton(question, QStringLiteral("Yes")));
    settle();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(0), ClassifierModel::DataRole).toMap()["type"], "threshold");

    // The type switch shows the threshold blocks; invalid input refuses Return.
    click(named("addButton"));
    unit = named<QObject>("evalUnitDialog");
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit && unit->property("opened").toBool(); }, 5000));
    named("typeCombo")->setProperty("currentIndex", 1);
    settle();
    EXPECT_FALSE(named("meanField")->isVisible());
    EXPECT_TRUE(named("thresholdField")->isVisible());
    named("thresholdField")->setProperty("text", "3");
    named("resultField")->setProperty("text", "12");
    EXPECT_FALSE(okButton(unit)->isEnabled()) << "a result outside -9..9";
    named("resultField")->forceActiveFocus();
    key(Qt::Key_Return);
    EXPECT_TRUE(unit->property("visible").toBool());
    EXPECT_EQ(model->rowCount(), 2);
    grab("classifier_unit_threshold");
    QMetaObject::invokeMethod(unit, "reject");
    settle();

    // Another class, then Return submits the whole object to the radar.
    QMetaObject::invokeMethod(named("classCombo"), "activated", Q_ARG(int, 1));
    settle();
    EXPECT_EQ(model->rowCount(), 1);
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !setup || !setup->property("visible").toBool(); }, 5000));
    EXPECT_EQ(radar().classifier()["drone"].toArray().size(), 2);
    EXPECT_EQ(radar().classifier()["car"].toArray().size(), 1);
}

/// The prioritizer and classifier dialogs in the program's style, whose dialogs fade out as they close, as on the
/// operator's screen.
class PrioritizerScreensInProgramStyleTest : private ProgramStyle, public PrioritizerScreensTest
{
};

// Return saves what the fields show, as OK does: the value being typed is written before the
// submit, not dropped; and a second Return while a dialog closes adds or removes nothing more.
// (A second Return after a dialog has gone acts on the one below, as any Return does.)
TEST_F(PrioritizerScreensInProgramStyleTest, ReturnSavesWhatTheFieldsShowAndActsOnce)
{
    const auto selectAllAndType = [this](QQuickItem* field, const char* text) {
        click(field);
        EXPECT_TRUE(field->hasActiveFocus());
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        type(text);
    };
    const auto openSetup = [this] {
        QPointer<QObject> setup = make("qrc:///classifier/EvalSetupDialog.qml",
                                       {{"deviceUid", peers.ids[0]}, {"isDeviceModifiable", true}});
        EXPECT_TRUE(QTest::qWaitFor([&] { return setup && setup->property("opened").toBool(); }, 5000));
        return setup;
    };
    const auto units = [this] { return radar().classifier()["drone"].toArray().size(); };
    load();

    // The prioritizer: a weight of 50 typed, then Return.
    QPointer<QObject> dialog = make("qrc:///prioritizer/PrioritizerMainDialog.qml", {{"isDeviceModifiable", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    selectAllAndType(below(named("weightRow0"), "weightValue"), "50");
    pressReturnTwice(window.get());
    ASSERT_TRUE(closes(dialog));
    settle();
    EXPECT_EQ(prioritizerHelper->settings()["weights"].toObject()["class"].toObject()["default"].toDouble(), 50.0);
    dialog = make("qrc:///prioritizer/PrioritizerMainDialog.qml", {{"isDeviceModifiable", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    QStringList shown;
    for (const char* row : {"weightRow0", "weightRow1", "weightRow2"})
        shown << below(named(row), "weightValue")->property("text").toString();
    EXPECT_TRUE(shown.contains("50")) << "opened again: " << shown.join(", ").toStdString();
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(closes(dialog));
    settle();

    // The classifier: a name typed, then Return.
    radar().setupClassifier({{"name", "winter"}, {"drone", QJsonArray {linearUnit, thresholdUnit}}});
    QPointer<QObject> setup = openSetup();
    ASSERT_TRUE(setup);
    selectAllAndType(named("nameField"), "summer");
    pressReturnTwice(window.get());
    ASSERT_TRUE(closes(setup));
    settle();
    EXPECT_EQ(radar().classifier()["name"].toString(), "summer");
    setup = openSetup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(named("nameField")->property("text").toString(), "summer") << "opened again";

    // A unit added with a second Return: one unit more reaches the radar.
    click(named("addButton"));
    QPointer<QObject> unit = named<QObject>("evalUnitDialog");
    ASSERT_TRUE(unit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit->property("opened").toBool(); }, 5000));
    named("meanField")->setProperty("text", "10");
    named("rangeField")->setProperty("text", "5");
    selectAllAndType(named("coeffField"), "1");
    pressReturnTwice(window.get());
    ASSERT_TRUE(closes(unit));
    settle();
    if (setup && setup->property("visible").toBool())
        QMetaObject::invokeMethod(setup, "accept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return units() == 3; }, 5000)) << units();
    settle();
    EXPECT_EQ(units(), 3) << "one unit added";

    // A unit removed with a second Return: one unit less.
    setup = openSetup();
    ASSERT_TRUE(setup);
    QVariant asked;
    QMetaObject::invokeMethod(setup, "askRemove", Q_RETURN_ARG(QVariant, asked), Q_ARG(QVariant, 0));
    QPointer<QObject> question = asked.value<QObject*>();
    ASSERT_TRUE(question);
    ASSERT_TRUE(QTest::qWaitFor([&] { return question->property("opened").toBool(); }, 5000));
    pressReturnTwice(window.get());
    ASSERT_TRUE(closes(question));
    settle();
    if (setup && setup->property("visible").toBool())
        QMetaObject::invokeMethod(setup, "accept");
    ASSERT_TRUE(QTest::qWaitFor([&] { return units() == 2; }, 5000)) << units();
    settle();
    EXPECT_EQ(units(), 2) << "one unit removed";
}

/// How the keyboard repeats a held key: as X does, soon (100 ms), or without releases between the
/// repeated presses.
enum class Repeat { X, Soon, NoReleases };
/// A unit added (or removed), and how the keyboard repeats.
using HeldSetUpCase = std::tuple<bool, Repeat>;

/// Return held down in a unit dialog (a unit added) or a question (a unit removed) over the
/// classifier set-up.
class HeldReturnOverSetUpTest : public PrioritizerScreensInProgramStyleTest,
                                public ::testing::WithParamInterface<HeldSetUpCase>
{
};

// The unit is added or removed once, and the repeats after the delay neither submit the set-up to
// the radar nor close it, however soon they come; Return pressed anew, once the key is let go,
// then submits the one change, once.
TEST_P(HeldReturnOverSetUpTest, AnswersTheUnitDialogAndNotTheSetUp)
{
    const bool adding = std::get<0>(GetParam());
    const Repeat repeat = std::get<1>(GetParam());
    KeyRepeat keyboard;
    if (repeat == Repeat::Soon)
        keyboard = KeyRepeat {100, 30, true};
    else if (repeat == Repeat::NoReleases)
        keyboard.releases = false;
    const auto units = [this] { return radar().classifier()["drone"].toArray().size(); };
    radar().setupClassifier({{"name", "winter"}, {"drone", QJsonArray {linearUnit, thresholdUnit}}});
    load();
    QPointer<QObject> setup
        = make("qrc:///classifier/EvalSetupDialog.qml", {{"deviceUid", peers.ids[0]}, {"isDeviceModifiable", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup && setup->property("opened").toBool(); }, 5000));
    QSignalSpy accepted(setup.data(), SIGNAL(accepted()));
    // The set-up holds its model, and goes when it is answered.
    QPointer<ClassifierModel> model = qobject_cast<ClassifierModel*>(setup->property("model").value<QObject*>());
    ASSERT_TRUE(model);
    ASSERT_EQ(model->rowCount(), 2);

    QPointer<QObject> answered;
    if (adding) {
        // Return held in the new unit's coefficient field.
        click(named("addButton"));
        answered = named<QObject>("evalUnitDialog");
        ASSERT_TRUE(answered);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered->property("opened").toBool(); }, 5000));
        named("meanField")->setProperty("text", "10");
        named("rangeField")->setProperty("text", "5");
        click(named("coeffField"));
        type("1");
        ASSERT_TRUE(okButton(answered)->isEnabled());
    } else {
        QVariant asked;
        QMetaObject::invokeMethod(setup, "askRemove", Q_RETURN_ARG(QVariant, asked), Q_ARG(QVariant, 0));
        answered = asked.value<QObject*>();
        ASSERT_TRUE(answered);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered->property("opened").toBool(); }, 5000));
    }
    const int repeats = holdReturn(
        window.get(), [&] { return !answered || !answered->property("visible").toBool(); }, keyboard);
    settle();
    static const char* const repeatNames[] = {"as X", "soon", "without releases"};
    std::cout << (adding ? "unit added" : "unit removed") << ", Return held, repeated " << repeatNames[int(repeat)]
              << " (" << repeats
              << " repeats): set-up's units " << (model ? model->rowCount() : -1) << ", set-up accepted "
              << accepted.count() << ", radar's units " << units() << ", set-up "
              << (setup && setup->property("visible").toBool() ? "open" : "closed") << std::endl;
    EXPECT_TRUE(model && model->rowCount() == (adding ? 3 : 1)) << "the unit is added or removed once";
    EXPECT_EQ(accepted.count(), 0) << "the repeats submitted the set-up";
    EXPECT_EQ(units(), 2) << "the repeats sent the set-up to the radar";
    ASSERT_TRUE(setup && setup->property("opened").toBool()) << "the repeats closed the set-up";

    // A new press submits the set-up with the change, once.
    key(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !setup || !setup->property("visible").toBool(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return units() == (adding ? 3 : 1); }, 5000)) << units();
    EXPECT_EQ(accepted.count(), 1);
}

std::string heldSetUpCaseName(const ::testing::TestParamInfo<HeldSetUpCase>& info)
{
    static const char* const repeats[] = {"RepeatedAsX", "RepeatedSoon", "RepeatedWithoutReleases"};
    return std::string(std::get<0>(info.param) ? "AddedUnit" : "RemovedUnit") + repeats[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Changes, HeldReturnOverSetUpTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(Repeat::X, Repeat::Soon, Repeat::NoReleases)),
                         heldSetUpCaseName);

TEST_F(PrioritizerScreensTest, ClassifierDialogWithoutRightsRefusesReturn)
{
    const QJsonObject params {{"drone", QJsonArray {linearUnit}}};
    radar().setupClassifier(params);
    load();
    QObject* setup = make("qrc:///classifier/EvalSetupDialog.qml",
                          {{"deviceUid", peers.ids[0]}, {"isDeviceModifiable", false}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup->property("opened").toBool(); }, 5000));
    EXPECT_FALSE(okButton(setup)->isEnabled());
    EXPECT_FALSE(named("addButton")->isEnabled());
    EXPECT_FALSE(named("nameField")->isEnabled());
    EXPECT_FALSE(below(named("unitRow0"), "removeButton")->isEnabled());
    EXPECT_TRUE(below(named("unitRow0"), "editButton")->isEnabled());
    key(Qt::Key_Return);
    EXPECT_TRUE(setup->property("visible").toBool());
    EXPECT_EQ(radar().classifier(), params);
    grab("classifier_setup_no_rights");

    // Viewing a unit: everything shown, nothing editable.
    click(below(named("unitRow0"), "editButton"));
    auto* unit = named<QObject>("evalUnitDialog");
    ASSERT_TRUE(unit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return unit->property("opened").toBool(); }, 5000));
    EXPECT_EQ(named("meanField")->property("text").toString(), "30");
    EXPECT_FALSE(named("meanField")->isEnabled());
    EXPECT_FALSE(okButton(unit)->isEnabled());
    grab("classifier_unit_view");
}

TEST_F(PrioritizerScreensTest, FrequencyScannerWindow)
{
    load();
    const QString id = peers.ids[0];
    QObject* scanner = make("qrc:///freqscanner/FreqScanDialog.qml", {{"uid", id}, {"scanEnable", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner->property("opened").toBool(); }, 5000));
    for (int k = 0; k < 16; ++k) {
        QQuickItem* bar = named(QString("bar%1").arg(k).toLatin1().constData());
        ASSERT_TRUE(bar) << k;
        EXPECT_EQ(below(bar, "topLabel")->property("text").toString(), "0.00");
        EXPECT_EQ(below(bar, "bottomLabel")->property("text").toString(), QString::number(5640 + 18 * k));
    }
    EXPECT_FALSE(named("dateRow0"));
    grab("scanner_empty");

    QQuickItem* scan = named("scanButton");
    EXPECT_EQ(scan->property("text").toString(), "Scan");
    click(scan);
    EXPECT_TRUE(provider->isScanEnabled());
    EXPECT_EQ(scan->property("text").toString(), "Stop");
    // Three measurements saved: levels 10.., 50.., 30.. (Save stops the scan).
    for (double first : {10.0, 50.0, 30.0}) {
        orvexcore::JammerData levels;
        for (int k = 0; k < 16; ++k)
            levels.levels[std::size_t(k)] = first + 5 * k;
        provider->setData(levels);
        settle(20);
        click(named("saveButton"));
        EXPECT_FALSE(provider->isScanEnabled());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return named("dateRow2") != nullptr; }, 5000));
    EXPECT_EQ(below(named("bar0"), "topLabel")->property("text").toString(), "30.00");

    // A plain click shows a record; ctrl-click adds a row; Mean over the two picked.
    click(named("dateRow0"));
    EXPECT_EQ(below(named("bar0"), "topLabel")->property("text").toString(), "10.00");
    click(named("dateRow1"), Qt::ControlModifier);
    click(named("meanButton"));
    EXPECT_EQ(below(named("bar0"), "topLabel")->property("text").toString(), "30.00") << "(10 + 50) / 2";
    click(named("maxButton"));
    EXPECT_EQ(below(named("bar0"), "topLabel")->property("text").toString(), "50.00");
    grab("scanner_history");
    // Ctrl-click unchecks; with one row left the mean goes over all records.
    click(named("dateRow1"), Qt::ControlModifier);
    click(named("meanButton"));
    EXPECT_EQ(below(named("bar0"), "topLabel")->property("text").toString(), "30.00") << "(10 + 50 + 30) / 3";
    click(named("measuredButton"));
    EXPECT_EQ(below(named("bar0"), "topLabel")->property("text").toString(), "30.00");

    // Shift-click from the current row selects the rows between; Delete removes them.
    auto* dates = named<QQuickItem>("datesView");
    QMetaObject::invokeMethod(dates, "clearSelection");
    click(named("dateRow2"), Qt::ShiftModifier);
    EXPECT_TRUE(dates->property("indexes").toMap().isEmpty()) << "shift without a current row";
    click(named("dateRow0"));
    click(named("dateRow1"), Qt::ShiftModifier);
    EXPECT_EQ(dates->property("indexes").toMap().size(), 2);
    click(named("deleteButton"));
    EXPECT_EQ(scanModel->dates().toList().size(), 1);

    // Closing while scanning stops the scan, then lets the history go.
    click(scan);
    EXPECT_TRUE(provider->isScanEnabled());
    click(named("closeButton"));
    EXPECT_FALSE(provider->isScanEnabled());
    EXPECT_FALSE(scanModel->dates().isValid());

    // Without the right to scan, the scan button is off and the rest works.
    QObject* viewer = make("qrc:///freqscanner/FreqScanDialog.qml", {{"uid", id}, {"scanEnable", false}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer->property("opened").toBool(); }, 5000));
    EXPECT_FALSE(named("scanButton")->isEnabled());
    EXPECT_EQ(scanModel->dates().toList().size(), 1);
}

/// Saving and loading through the file chooser over the prioritizer dialog: the chooser starts in
/// the cache folder, a save takes a new name typed after it, and the dialog below neither closes on a
/// press on the chooser nor submits on its Return.
TEST_F(PrioritizerScreensTest, PrioritizerFilesAreChosenOverTheDialog)
{
    load();
    QPointer<QObject> dialog = make("qrc:///prioritizer/PrioritizerMainDialog.qml", {{"isDeviceModifiable", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
    auto* model = qobject_cast<QAbstractItemModel*>(dialog->property("weightsModel").value<QObject*>());
    click(named("addButton_class"));
    ASSERT_EQ(model->rowCount(), 4);

    QObject* saving = openChooser(named("saveButton"));
    ASSERT_TRUE(saving);
    EXPECT_EQ(saving->property("title").toString(), "Select file to save prioritizer parameters");
    EXPECT_EQ(saving->property("pathField").value<QObject*>()->property("text").toString(), peers.dir.path() + "/");
    grab("prioritizer_save_chooser");
    typeIntoChooser(saving, dialog, "weights.json");
    ASSERT_TRUE(QFile::exists(peers.dir.filePath("weights.json")));
    EXPECT_FALSE(QFile::exists(prioritizerCache)) << "nothing submitted";

    click(below(named("weightRow1"), "deleteButton"));
    ASSERT_EQ(model->rowCount(), 3);
    QObject* loading = openChooser(named("loadButton"));
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->property("title").toString(), "Select file to load prioritizer parameters");
    clearPath(loading);
    typeIntoChooser(loading, dialog, peers.dir.filePath("weights.json").toLatin1().constData());
    EXPECT_EQ(model->rowCount(), 4) << "the saved rows are back";
    EXPECT_EQ(dialog->property("lastError").toString(), "");

    // Escape ends the chooser unanswered and leaves the dialog.
    QObject* cancelled = openChooser(named("loadButton"));
    ASSERT_TRUE(cancelled);
    key(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !named<QObject>("fileDialog"); }, 5000));
    EXPECT_TRUE(dialog->property("opened").toBool());
    EXPECT_EQ(model->rowCount(), 4);
}

/// The classifier dialog's files through the chooser over it, as the prioritizer's.
TEST_F(PrioritizerScreensTest, ClassifierFilesAreChosenOverTheDialog)
{
    radar().setupClassifier({{"name", "winter"}, {"drone", QJsonArray {linearUnit, thresholdUnit}}});
    load();
    QPointer<QObject> setup = make("qrc:///classifier/EvalSetupDialog.qml",
                                   {{"deviceUid", peers.ids[0]}, {"isDeviceModifiable", true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup->property("opened").toBool(); }, 5000));
    QObject* classes = setup->property("model").value<QObject*>();
    ASSERT_TRUE(classes);
    ASSERT_EQ(classes->property("name").toString(), "winter");

    QObject* saving = openChooser(named("saveButton"));
    ASSERT_TRUE(saving);
    EXPECT_EQ(saving->property("title").toString(), "Select file to save classifier parameters");
    grab("classifier_save_chooser");
    typeIntoChooser(saving, setup, "classes.json");
    ASSERT_TRUE(QFile::exists(peers.dir.filePath("classes.json")));

    classes->setProperty("name", "summer");
    QObject* loading = openChooser(named("loadButton"));
    ASSERT_TRUE(loading);
    clearPath(loading);
    typeIntoChooser(loading, setup, peers.dir.filePath("classes.json").toLatin1().constData());
    EXPECT_EQ(setup->property("lastError").toString(), "");
    EXPECT_EQ(classes->property("name").toString(), "winter") << "the saved set is back";
}

/// The two sources of a radar's classifier parameters besides the operator: the device service,
/// whose settings the program's settings synchronisation takes, and a file loaded in the
/// classifier dialog.
template<typename Base>
class ClassifierSources : public Base
{
protected:
    using Base::peers;

    /// The classifier dialog as the radar page opens it, once it shows.
    QObject* classifierDialog()
    {
        this->load();
        QObject* setup = this->make("qrc:///classifier/EvalSetupDialog.qml",
                                    {{"deviceUid", peers.ids[0]}, {"isDeviceModifiable", true}});
        return QTest::qWaitFor([&] { return setup->property("opened").toBool(); }, 5000) ? setup : nullptr;
    }

    /// The device service reports \a classifier in its settings, and the program's settings
    /// synchronisation takes it, as on every connection; then the dialog opens.
    QObject* fromService(const QJsonObject& classifier)
    {
        if (!peers.ready())
            return nullptr;
        peers.services[0]->setReply(QStringLiteral("device/get_service_settings"), {{"classifier", classifier}});
        oculon::synchronizeServicesWithDevices(*peers.registry, *sync.detector);
        if (!QTest::qWaitFor([&] { return this->radar().classifier() == classifier; }, 10000))
            return nullptr;
        return classifierDialog();
    }

    /// The dialog opened over the radar's parameters, then \a params loaded from a file chosen in
    /// its file chooser: the file's path typed, and Return.
    QObject* fromFile(const QJsonObject& params)
    {
        this->radar().setupClassifier({{"name", "summer"}, {"drone", QJsonArray {linearUnit}}});
        QObject* setup = classifierDialog();
        if (!setup)
            return nullptr;
        const QString file = peers.dir.filePath(QStringLiteral("classes.json"));
        json::toFile(params, file);
        QObject* chooser = this->openChooser(this->named("loadButton"));
        if (!chooser)
            return nullptr;
        this->clearPath(chooser);
        this->typeIntoChooser(chooser, setup, file.toLatin1().constData());
        return setup->property("lastError").toString().isEmpty() ? setup : nullptr;
    }

    oculon::BlankZoneStorage blank {peers.dir.filePath("blank.json")};
    AlarmSettingsHelper alarms {&this->client, orvexcore::AlarmSettings {0.5, 0.8}};
    oculon::SettingsSynchronization sync {*peers.registry, this->client,        blank, this->storage,
                                          *this->filterHelper, *this->prioritizerHelper, alarms};
};

/// Names from outside that read as markup where the targets pages show them: a zone type's in the
/// prioritizer's weights, a weight's from a prioritizer file, a classifier parameter's from the
/// device, a unit's result, threshold, compare operation and coefficient from the device service's
/// settings and from a loaded file, a file's in the file chooser, and a file's path in the message
/// of a failed load.
class PrioritizerMarkupNameTest : public MarkupNames<ClassifierSources<PrioritizerScreensTest>>
{
public:
    using Screen = MarkupScreen<PrioritizerMarkupNameTest>;
    static const std::vector<Screen> screens;

protected:
    QObject* prioritizerDialog()
    {
        load();
        QObject* dialog = make("qrc:///prioritizer/PrioritizerMainDialog.qml", {{"isDeviceModifiable", true}});
        return QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000) ? dialog : nullptr;
    }

    /// The classifier parameters with one drone unit, \a unit with \a key set to the name.
    QJsonObject withName(QJsonObject unit, const char* key) const
    {
        unit[QLatin1String(key)] = markup;
        return {{"name", "winter"}, {"drone", QJsonArray {unit}}};
    }
};

const std::vector<PrioritizerMarkupNameTest::Screen> PrioritizerMarkupNameTest::screens {
    // The zone weight added for it names it in its row, and the zone choice lists it.
    {"zoneTypeWeight",
     [](PrioritizerMarkupNameTest& t) {
         t.storeZoneType(t.markup);
         QObject* dialog = t.prioritizerDialog();
         if (!dialog)
             return QString();
         t.click(t.named("addButton_zones"));
         QObject* choice = t.named("weightCombo_zones");
         QMetaObject::invokeMethod(choice->property("popup").value<QObject*>(), "open");
         return QTest::qWaitFor([&] { return MarkupProbe::holders(t.markup) >= 2; }, 5000) ? t.markup : QString();
     }},
    // A class weight of a file that names no class of the program is shown by its name.
    {"weightsFile",
     [](PrioritizerMarkupNameTest& t) {
         QObject* dialog = t.prioritizerDialog();
         const QString file = t.peers.dir.filePath("weights.json");
         QVariant saved;
         QMetaObject::invokeMethod(dialog, "saveFile", Q_RETURN_ARG(QVariant, saved),
                                   Q_ARG(QVariant, QUrl::fromLocalFile(file)));
         QJsonObject weights = json::fromFile(file);
         QJsonObject all = weights["weights"].toObject();
         QJsonObject classes = all["class"].toObject();
         classes[t.markup] = 3;
         all["class"] = classes;
         weights["weights"] = all;
         json::toFile(weights, file);
         QVariant loaded;
         QMetaObject::invokeMethod(dialog, "loadFile", Q_RETURN_ARG(QVariant, loaded),
                                   Q_ARG(QVariant, QUrl::fromLocalFile(file)));
         return loaded.toBool() ? MarkupProbe::shownOnce(t.markup) : QString();
     }},
    {"classifierParameter",
     [](PrioritizerMarkupNameTest& t) {
         QJsonObject unit = linearUnit;
         unit["parameter"] = t.markup;
         t.radar().setupClassifier({{"name", "winter"}, {"drone", QJsonArray {unit}}});
         t.load();
         QObject* setup = t.make("qrc:///classifier/EvalSetupDialog.qml",
                                 {{"deviceUid", t.peers.ids[0]}, {"isDeviceModifiable", true}});
         return QTest::qWaitFor([&] { return setup->property("opened").toBool(); }, 5000) ? MarkupProbe::shownOnce(t.markup)
                                                                                            : QString();
     }},
    // A unit's values, as the service and a file carry them: the result and the coefficient on
    // the right, the threshold after its operation, an unknown operation as it is.
    {"classifierResultFromService",
     [](PrioritizerMarkupNameTest& t) {
         return t.fromService(t.withName(thresholdUnit, "result")) ? MarkupProbe::shownOnce(t.markup) : QString();
     }},
    {"classifierThresholdFromService",
     [](PrioritizerMarkupNameTest& t) {
         return t.fromService(t.withName(thresholdUnit, "threshold")) ? MarkupProbe::shownOnce("Greater than " + t.markup)
                                                                      : QString();
     }},
    {"classifierCompareFromService",
     [](PrioritizerMarkupNameTest& t) {
         return t.fromService(t.withName(thresholdUnit, "compare")) ? MarkupProbe::shownOnce(t.markup + " 5") : QString();
     }},
    {"classifierCoeffFromService",
     [](PrioritizerMarkupNameTest& t) {
         return t.fromService(t.withName(linearUnit, "coeff")) ? MarkupProbe::shownOnce(t.markup) : QString();
     }},
    {"classifierResultFromFile",
     [](PrioritizerMarkupNameTest& t) {
         return t.fromFile(t.withName(thresholdUnit, "result")) ? MarkupProbe::shownOnce(t.markup) : QString();
     }},
    {"classifierThresholdFromFile",
     [](PrioritizerMarkupNameTest& t) {
         return t.fromFile(t.withName(thresholdUnit, "threshold")) ? MarkupProbe::shownOnce("Greater than " + t.markup)
                                                                   : QString();
     }},
    {"classifierCompareFromFile",
     [](PrioritizerMarkupNameTest& t) {
         return t.fromFile(t.withName(thresholdUnit, "compare")) ? MarkupProbe::shownOnce(t.markup + " 5") : QString();
     }},
    {"classifierCoeffFromFile",
     [](PrioritizerMarkupNameTest& t) {
         return t.fromFile(t.withName(linearUnit, "coeff")) ? MarkupProbe::shownOnce(t.markup) : QString();
     }},
    // A file's name holds no "/": the chooser lists one whose slashes are division slashes.
    {"fileChooser",
     [](PrioritizerMarkupNameTest& t) {
         const QString name = MarkupProbe::withoutSlashes(t.markup);
         writeFile(t.peers.dir.filePath(name), "{}");
         QObject* dialog = t.prioritizerDialog();
         return dialog && t.openChooser(t.named("loadButton")) ? MarkupProbe::shownOnce(name) : QString();
     }},
    // The message of a failed load names the file's path.
    {"loadFailure",
     [](PrioritizerMarkupNameTest& t) {
         QObject* dialog = t.prioritizerDialog();
         QVariant loaded;
         QMetaObject::invokeMethod(dialog, "loadFile", Q_RETURN_ARG(QVariant, loaded),
                                   Q_ARG(QVariant, QUrl::fromLocalFile(t.peers.dir.path() + "/" + t.markup)));
         return QTest::qWaitFor([&] { return t.named<QObject>("errorMessage") != nullptr; }, 5000)
             ? MarkupProbe::shownOnce(t.markup)
             : QString();
     }},
};

TEST_P(PrioritizerMarkupNameTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(screens, engine, [this] { return window.get(); }, suite);
    if (window) {
        EXPECT_EQ(closeUntilGone(*window, {"fileDialog", "errorMessage"}).join(',').toStdString(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PrioritizerMarkupNameTest,
                         markupCases(int(PrioritizerMarkupNameTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(PrioritizerMarkupNameTest::screens, info.param);
                         });

/// Classifier parameters whose units' values are drawn at random from markup, entities, pictures
/// of the probe's own, plain words and numbers, and come from the device service or from a file,
/// in a random order.
class GeneratedClassifierValuesTest : private ProgramStyle, public ClassifierSources<PrioritizerScreensTest>
{
protected:
    /// A number, or one to five fragments; never only blanks.
    QJsonValue randomValue(std::mt19937& random) const
    {
        if (random() % 4 == 0)
            return double(int(random() % 19) - 9) / 2;
        const QString web = probe.webPicture();
        const QStringList fragments {"Big", "Red", " ", "<b>", "</b>", "<i>", "<font color='red'>", "</font>", "<br>",
                                     "<h1>", "<qt>", "&lt;", "&amp;", "&nbsp;", "'", "\"", "<a href='" + web + "'>",
                                     "</a>", probe.name(MarkupProbe::Kind::FileImage),
                                     probe.name(MarkupProbe::Kind::WebImage), "<img src=\"" + web + "\">",
                                     "less", "greater"};
        std::uniform_int_distribution<int> count(1, 5);
        std::uniform_int_distribution<int> fragment(0, fragments.size() - 1);
        QString value;
        for (int n = count(random); n > 0; --n)
            value += fragments.at(fragment(random));
        return value.trimmed().isEmpty() ? QStringLiteral("<b>Big</b>") : value;
    }

    /// The text the dialog shows of \a value: JavaScript's String of it.
    static QString shown(const QJsonValue& value)
    {
        return value.isString() ? value.toString() : QString::number(value.toDouble());
    }

    /// A unit of a random kind with random values, and the texts of its row that hold a value
    /// drawn as a text.
    QJsonObject randomUnit(std::mt19937& random, QStringList& texts) const
    {
        if (random() % 2 == 0) {
            QJsonObject unit = linearUnit;
            unit["coeff"] = randomValue(random);
            if (unit["coeff"].isString())
                texts << unit["coeff"].toString();
            return unit;
        }
        QJsonObject unit = thresholdUnit;
        for (const char* key : {"threshold", "compare", "result"})
            unit[QLatin1String(key)] = randomValue(random);
        const QString compare = shown(unit["compare"]);
        const QString operation = compare == "less" ? "Less than" : compare == "greater" ? "Greater than" : compare;
        if (unit["threshold"].isString() || (unit["compare"].isString() && operation == compare))
            texts << operation + " " + shown(unit["threshold"]);
        if (unit["result"].isString())
            texts << unit["result"].toString();
        return unit;
    }

    MarkupProbe probe;
};

/// After every step, each value that the dialog's rows show shows as it is, every character laid
/// out, and nothing was read or asked for.
TEST_F(GeneratedClassifierValuesTest, EveryUnitValueShowsAsItIsAndLoadsNothing)
{
    ASSERT_EQ(probe.fileError().toStdString(), "");
    EXPECT_EQ(QQuickStyle::name(), "Material");
    std::mt19937 random(29);
    for (int step = 0; step < 10; ++step) {
        QJsonArray units;
        QStringList texts;
        for (int n = 1 + int(random() % 3); n > 0; --n)
            units.append(randomUnit(random, texts));
        const QJsonObject params {{"name", "winter"}, {"drone", units}};
        const bool service = random() % 2 == 0;
        SCOPED_TRACE(QStringLiteral("step %1 from the %2: %3")
                         .arg(step)
                         .arg(service ? "service" : "file", QString::fromUtf8(QJsonDocument(params).toJson()))
                         .toStdString());
        QPointer<QObject> setup = service ? fromService(params) : fromFile(params);
        ASSERT_TRUE(setup);
        const QByteArray lastRow = "unitRow" + QByteArray::number(units.size() - 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return named(lastRow.constData()) != nullptr; }, 5000));
        for (const QString& text : texts) {
            ASSERT_FALSE(MarkupProbe::shownOnce(text).isEmpty()) << text.toStdString();
            EXPECT_EQ(MarkupProbe::notPlain(text).join('\n').toStdString(), "");
        }
        if (step == 0)
            grab("markup_generated_classifier_first");
        EXPECT_EQ(probe.loads(engine, *window).join('\n').toStdString(), "");
        QMetaObject::invokeMethod(setup, "reject");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !setup; }, 5000)) << "the dialog stays";
    }
}

/// Settings, Targets, Alarm over three device services that the operator's threshold changes go
/// to, each of which may refuse a send; everything through the window's own buttons and fields.
class AlarmPageScreensTest : public PrioritizerScreensTest
{
protected:
    /// How a device service answers the next threshold send.
    enum class Reply { Accept, Forbidden, Unauthorized };

    AlarmPageScreensTest() : PrioritizerScreensTest(3)
    {
        qRegisterMetaType<orvexcore::OperationResult::Value>();
        engine.rootContext()->setContextProperty("alarmSettingsHelper", alarms);
        deviceHelper = qobject_cast<DeviceHelper*>(engine.rootContext()->contextProperty("deviceHelper").value<QObject*>());
    }

    /// What the operator is told of a refusal: the device's name and the dialog's message.
    static QString refusalText(Reply reply)
    {
        switch (reply) {
        case Reply::Forbidden:
            return QStringLiteral("No permission to perform the operation.");
        case Reply::Unauthorized:
            return QStringLiteral("Authentication failed during operation.");
        case Reply::Accept:
            break;
        }
        return QString();
    }
    static orvexcore::OperationResult::Value resultOf(Reply reply)
    {
        return reply == Reply::Forbidden      ? orvexcore::OperationResult::NOT_PERMITTED
               : reply == Reply::Unauthorized ? orvexcore::OperationResult::UNAUTHORIZED
                                              : orvexcore::OperationResult::SUCCESS;
    }

    /// A press of the left button in the middle of \a item.
    void press(QQuickItem* item)
    {
        ASSERT_TRUE(item);
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    /// The visible item named \a name, once there is one.
    QQuickItem* shown(const char* name)
    {
        QQuickItem* item = nullptr;
        QTest::qWaitFor([&] { return (item = named(name)) && item->isVisible() && item->width() > 0; }, 10000);
        return item && item->isVisible() ? item : nullptr;
    }
    /// The settings window opened and walked from its main menu to the Alarm page.
    void openAlarmPage()
    {
        ASSERT_TRUE(peers.ready());
        load();
        ASSERT_TRUE(make("qrc:///settings/SettingsWidget.qml"));
        press(shown("navigation_targetsProcessing"));
        press(shown("navigation_alarm"));
        ASSERT_TRUE(shown("mediumButton"));
        ASSERT_TRUE(named("mediumButton")->isEnabled()) << "the first device is logged in: the page may change";
    }

    /// The result dialog of the Alarm page.
    QObject* resultDialog()
    {
        QObject* page = named<QObject>("mediumButton");
        while (page && !page->inherits("QQuickPane"))
            page = page->parent();
        return page ? below<QObject>(page, QStringLiteral("operationResultDialog")) : nullptr;
    }
    bool resultShown()
    {
        QObject* dialog = resultDialog();
        return dialog && dialog->property("visible").toBool();
    }

    /// As an operator: the threshold's button pressed, \a value typed over the dialog's number,
    /// OK pressed; returns the text typed.
    QString enter(const char* button, double value)
    {
        press(shown(button));
        QPointer<QObject> dialog;
        QTest::qWaitFor([&] { return (dialog = named<QObject>("floatDialog")) && dialog->property("opened").toBool(); },
                        10000);
        EXPECT_TRUE(dialog && dialog->property("opened").toBool()) << "no threshold dialog";
        if (!dialog)
            return QString();
        QQuickItem* field = below<QQuickItem>(dialog, QStringLiteral("valueField"));
        EXPECT_TRUE(field);
        if (!field)
            return QString();
        // The number as the field shows numbers: its decimal separator is the one before the two
        // decimals of the text it shows.
        const QString was = field->property("text").toString();
        QString typed = QString::number(value, 'f', 1);
        typed.replace('.', was.at(was.size() - 3));
        press(field);
        QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000);
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : typed)
            QTest::keyClick(window.get(), c.toLatin1());
        EXPECT_TRUE(QTest::qWaitFor([&] { return field->property("text").toString() == typed; }, 5000))
            << field->property("text").toString().toStdString() << " after typing " << typed.toStdString();
        QQuickItem* ok = footerButton(dialog, QStringLiteral("OK"));
        EXPECT_TRUE(ok && ok->isEnabled()) << typed.toStdString();
        press(ok);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000))
            << "OK left the threshold dialog open";
        return typed;
    }

    /// The results the device helper reported for threshold sends since \a from.
    std::vector<std::pair<QString, orvexcore::OperationResult::Value>> thresholdResults(const QSignalSpy& spy,
                                                                                        int from = 0)
    {
        std::vector<std::pair<QString, orvexcore::OperationResult::Value>> results;
        for (int i = from; i < spy.size(); ++i)
            if (spy.at(i).at(1).toString() == alarmRoute)
                results.emplace_back(spy.at(i).at(0).toString(),
                                     spy.at(i).at(2).value<orvexcore::OperationResult::Value>());
        return results;
    }

    /// Index of the device with \a uid.
    int deviceIndex(const QString& uid) const
    {
        for (std::size_t i = 0; i < peers.ids.size(); ++i)
            if (peers.ids[i] == uid)
                return int(i);
        return -1;
    }

    AlarmSettingsHelper* alarms = new AlarmSettingsHelper(&client, orvexcore::AlarmSettings {30, 60}, &engine);
    DeviceHelper* deviceHelper = nullptr;
};

/// A threshold send that a device refuses for a missing right or a failed login opens the page's
/// result dialog over the page, named after that device, with the refusal's own message; a send
/// that every device takes opens nothing. Either way the page reads the new value, which every
/// device that took it holds.
TEST_F(AlarmPageScreensTest, ARefusedThresholdIsShownWithTheDevice)
{
    struct Case
    {
        const char* name;
        int refusing; ///< the device that refuses, or -1
        Reply reply;
    };
    const Case cases[] {{"alarm_accepted", -1, Reply::Accept},
                        {"alarm_refused_no_permission", 2, Reply::Forbidden},
                        {"alarm_refused_authentication", 1, Reply::Unauthorized}};
    openAlarmPage();
    ASSERT_EQ(named("mediumButton")->property("text").toString(), QLocale().toString(30.0, 'f', 2));
    QSignalSpy results(deviceHelper, &DeviceHelper::operationResultReceived);
    double value = 25;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(peers.ready());
        const int from = results.size();
        std::vector<int> before;
        for (const auto& service : peers.services)
            before.push_back(service->arrivals(alarmRoute));
        if (c.refusing >= 0)
            peers.services[c.refusing]->setNextFault(alarmRoute, c.reply == Reply::Forbidden ? FakeFault::Forbidden
                                                                                            : FakeFault::Unauthorized);
        enter("mediumButton", value);
        ASSERT_TRUE(QTest::qWaitFor([&] { return thresholdResults(results, from).size() == 3; }, 20000))
            << thresholdResults(results, from).size() << " of 3 devices answered";
        // Each device was asked once; those that took it hold the new value, the one that
        // refused keeps what it had.
        for (std::size_t i = 0; i < peers.services.size(); ++i) {
            EXPECT_EQ(peers.services[i]->arrivals(alarmRoute), before[i] + 1) << "device " << i;
            const double held = peers.services[i]->requests(alarmRoute).last()["alarm"].toObject()["medium"].toDouble();
            if (int(i) == c.refusing)
                EXPECT_NE(held, value) << "device " << i;
            else
                EXPECT_EQ(held, value) << "device " << i;
        }
        EXPECT_EQ(alarms->mediumThreshold(), value);
        EXPECT_EQ(named("mediumButton")->property("text").toString(), QLocale().toString(value, 'f', 2));
        QObject* dialog = resultDialog();
        ASSERT_TRUE(dialog);
        if (c.refusing < 0) {
            EXPECT_FALSE(resultShown()) << "every device took the value";
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000))
                << "no dialog for the refusal";
            EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Device %1").arg(c.refusing));
            EXPECT_EQ(below<QQuickItem>(dialog, "resultMessage")->property("text").toString(), refusalText(c.reply));
        }
        grab(c.name);
        if (c.refusing >= 0) {
            press(footerButton(dialog, QStringLiteral("OK")));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !resultShown(); }, 5000)) << "OK left the result dialog open";
        }
        value -= 1;
    }
}

/// After every send of random threshold changes through the page, with each device taking or
/// refusing it at random: the result dialog is open exactly when a device refused that send for
/// a right or a login, and then names the first refusing device to answer, with the message of
/// its refusal (later results leave it as it is); the page and the helper read the value typed.
TEST_F(AlarmPageScreensTest, EverySendShowsItsFirstRefusal)
{
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    openAlarmPage();
    QSignalSpy results(deviceHelper, &DeviceHelper::operationResultReceived);
    for (int step = 0; step < 8; ++step) {
        ASSERT_TRUE(peers.ready()) << "a device that failed its login is logged in again";
        const bool high = random() % 2 == 0;
        const double low = high ? alarms->mediumThreshold() : 0;
        const double top = high ? 100 : alarms->highThreshold();
        const double current = high ? alarms->highThreshold() : alarms->mediumThreshold();
        double value = current;
        while (value == current)
            value = std::round((low + (top - low) * (random() % 1000) / 999.0) * 10) / 10;
        std::vector<Reply> replies;
        QString plan;
        for (std::size_t i = 0; i < peers.services.size(); ++i) {
            const unsigned roll = random() % 5;
            replies.push_back(roll < 3 ? Reply::Accept : roll == 3 ? Reply::Forbidden : Reply::Unauthorized);
            if (replies.back() != Reply::Accept)
                peers.services[i]->setNextFault(alarmRoute, replies.back() == Reply::Forbidden ? FakeFault::Forbidden
                                                                                              : FakeFault::Unauthorized);
            plan += QStringLiteral(" %1").arg(int(replies.back()));
        }
        SCOPED_TRACE(QStringLiteral("step %1: %2 %3, replies%4").arg(step).arg(high ? "high" : "medium").arg(value).arg(plan)
                         .toStdString());
        const int from = results.size();
        enter(high ? "highButton" : "mediumButton", value);
        ASSERT_TRUE(QTest::qWaitFor([&] { return thresholdResults(results, from).size() == 3; }, 20000))
            << thresholdResults(results, from).size() << " of 3 devices answered";
        EXPECT_EQ(high ? alarms->highThreshold() : alarms->mediumThreshold(), value);
        EXPECT_EQ(named(high ? "highButton" : "mediumButton")->property("text").toString(),
                  QLocale().toString(value, 'f', 2));

        // The oracle: the first refusal reported is the one shown.
        const auto reported = thresholdResults(results, from);
        int first = -1;
        for (const auto& [uid, code] : reported) {
            const int device = deviceIndex(uid);
            ASSERT_GE(device, 0);
            EXPECT_EQ(code, resultOf(replies[device])) << "device " << device;
            if (first < 0 && replies[device] != Reply::Accept)
                first = device;
        }
        QObject* dialog = resultDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(resultShown(), first >= 0);
        if (first >= 0 && resultShown()) {
            EXPECT_EQ(dialog->property("title").toString(), QStringLiteral("Device %1").arg(first));
            EXPECT_EQ(below<QQuickItem>(dialog, "resultMessage")->property("text").toString(),
                      refusalText(replies[first]));
            if (step == 0 || first == 2)
                grab("alarm_generated_refusal");
            press(footerButton(dialog, QStringLiteral("OK")));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !resultShown(); }, 5000)) << "OK left the result dialog open";
        }
    }
}

} // namespace zelttest
