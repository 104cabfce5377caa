// Every dialog of the client, found in its QML sources, opened and closed over and over on a real
// screen with the program's registrations: the objects alive come back to where they were. Qt's
// button box keeps the standard buttons it makes, so a dialog that gave its buttons that way left
// them behind each time it went. Pictures of the dialogs go to <build>/test-artefacts/dialog-screens.
#include "../QmlTextScan.h"
#include "../SourceTree.h"
#include "LiveObjects.h"
#include "OfflineMapTiles.h"
#include "ScreenGrab.h"
#include "SecondReturn.h"
#include "SettingsObjects.h"
#include "ShellScreens.h"
#include "WindowLayout.h"

#include <ArchiveWiring.h>

#include <core/archive/client/ProviderApiAdapter.h>
#include <core/devices/DeviceManager.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <core/properties/QmlSafeHolder.h>
#include <core/tracks/ObjectClass.h>
#include <core/zones/GeoZoneStorage.h>
#include <frontend/ClassifierHelper.h>
#include <frontend/archive/SegmentsProviderQml.h>
#include <frontend/archive/tracks/BaseArchiveTrackObjectsProviderImpl.h>
#include <frontend/archive/tracks/TrackArchiveQml.h>
#include <frontend/CommonSettings.h>
#include <frontend/CommonSettingsQml.h>
#include <frontend/CoordinateConverter.h>
#include <frontend/MainWindowHelper.h>
#include <frontend/ManualModeWatcher.h>
#include <frontend/PrioritizerHelper.h>
#include <frontend/WindowSettings.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/map/MapControls.h>
#include <frontend/map/MapDisplaySettings.h>
#include <frontend/map/MapDisplaySettingsModel.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>
#include <frontend/tracks/TracksTracesProvider.h>
#include <frontend/zones/GeoZoneHelper.h>
#include <gui/maps/elements/ImageTracesProvider.h>

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGeoCoordinate>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQmlPropertyMap>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

namespace zelttest {

namespace {

const char* const suite = "dialog-screens";
// Each leaked button is a dozen objects or more; one object a cycle is already too many.
constexpr int warmUpCycles = 2;
constexpr int cycles = 6;

QString qmlRoot() { return QStringLiteral(OCULON_SOURCE_DIR "/orvex-oculon/qml"); }

long residentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

/// The client's QML documents by path below the QML root.
struct Sources
{
    std::map<QString, qmlscan::Document> documents;
    std::map<QString, QString> texts;

    Sources()
    {
        const QDir root(qmlRoot());
        const QMap<QString, QString> files = readSourceTree(qmlRoot(), {QStringLiteral("*.qml")});
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            const QString path = root.relativeFilePath(it.key());
            documents.emplace(path, qmlscan::parse(path, it.value()));
            texts.emplace(path, it.value());
        }
    }
};

/// The documents that make dialogs of their own: those whose root is a dialog (Qt Quick Controls'
/// Dialog, or a document of the client whose root is one, found by its name), and those that
/// declare a Dialog inside.
QStringList dialogDocuments(const Sources& sources)
{
    std::map<QString, const qmlscan::Document*> byName;
    for (const auto& [path, document] : sources.documents)
        byName[QFileInfo(path).completeBaseName()] = &document;
    std::function<bool(const QString&, int)> isDialog = [&](const QString& type, int depth) {
        const QString name = type.section(QLatin1Char('.'), -1);
        if (name == QLatin1String("Dialog"))
            return true;
        const auto found = byName.find(name);
        return depth < 16 && found != byName.end() && found->second->root
               && isDialog(found->second->root->type, depth + 1);
    };
    QStringList found;
    for (const auto& [path, document] : sources.documents) {
        if (!document.root)
            continue;
        bool makes = isDialog(document.root->type, 0);
        for (const qmlscan::Object* object : document.all())
            makes = makes || object->type.section(QLatin1Char('.'), -1) == QLatin1String("Dialog");
        if (makes)
            found << path;
    }
    return found;
}

/// What a document needs to be made on its own beyond the fixture's objects; a document without a
/// row needs no properties.
struct Recipe
{
    QVariantMap properties;
    /// Why the document is not cycled here, when it is not: it needs objects of start-up that
    /// its own screen test builds. Its buttons are still the footer's, as the scan checks.
    const char* notHere = nullptr;
};

const std::map<QString, Recipe>& recipes()
{
    static const std::map<QString, Recipe> rows {
        {QStringLiteral("classifier/EvalSetupDialog.qml"),
         {{{QStringLiteral("deviceUid"), QStringLiteral("uid-1")}, {QStringLiteral("isDeviceModifiable"), true}}}},
        {QStringLiteral("controller/ControllerTabStatus.qml"),
         {{}, "its password dialog lives in the controller page, which needs an agent"}},
        {QStringLiteral("prioritizer/PrioritizerMainDialog.qml"),
         {{{QStringLiteral("isDeviceModifiable"), true}}}},
    };
    return rows;
}

std::vector<std::string> cycledDocuments()
{
    std::vector<std::string> names;
    for (const QString& path : dialogDocuments(Sources()))
        names.push_back(path.toStdString());
    return names;
}

std::string testName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (const char c : info.param.substr(0, info.param.size() - 4))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

/// Start-up's registrations, in the program's style, whose footer lays the buttons out flat on the
/// right.
void registerDialogsOnce()
{
    // The style is taken once the first document imports the controls: a second setting, by the
    // next test of the same process, is refused with an error.
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        return true;
    }();
    Q_UNUSED(styled)
    registerCommonSettingsOnce();
}

/// Deletes \a object, if it is still there, and runs the deferred deletions until it has gone:
/// whether it went within five seconds.
template <typename T>
bool deleteAndWait(QPointer<T>& object)
{
    if (object)
        object->deleteLater();
    return QTest::qWaitFor(
        [&object] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return object.isNull();
        },
        5000);
}

} // namespace

/// What start-up gives the dialogs beyond the settings' objects: the zone storages and their
/// helpers, the main window's helper, the saved map views, the prioritizer and classifier helpers
/// and the object classes, over the settings' device list and client; and the archive's track
/// search and recorded segments over start-up's archive client, not connected, whose archive zones
/// are a storage of their own. The dialogs read only the segments of the player, which its
/// "segmentsProvider" gives here.
struct DialogObjects
{
    DialogObjects(QQmlEngine& engine, orvexcore::DeviceManagerImpl& registry, oculon::BackendClient& client)
        : blankHelper(&blank, &client),
          logicalHelper(&logical, &client),
          prioritizerHelper(&client, &logicalHelper, dir.filePath(QStringLiteral("prioritizer.json"))),
          classifierHelper(&registry),
          archive(oculon::makeArchiveConnection(archiveDefaults(), dir.filePath(QStringLiteral("archive.json")))),
          archiveProvider(archive.client.get()),
          trackSearch(trackStore.get(), &archiveZones, &archiveProvider, 1000),
          segments(&archiveProvider)
    {
        player.insert(QStringLiteral("segmentsProvider"), QVariant::fromValue<QObject*>(&segments));
        windowSettings.rect = QRect(0, 0, 1000, 760);
        std::vector<MapDisplaySettings> saved(2);
        saved[0].name = QStringLiteral("Harbour");
        saved[1].name = QStringLiteral("North gate");
        QQmlContext* context = engine.rootContext();
        context->setContextProperty(QStringLiteral("blankZoneHelper"), &blankHelper);
        context->setContextProperty(QStringLiteral("logicalZonesHelper"), &logicalHelper);
        context->setContextProperty(QStringLiteral("mainWindowHelper"), &windowHelper);
        context->setContextProperty(QStringLiteral("prioritizerHelper"), &prioritizerHelper);
        context->setContextProperty(QStringLiteral("classifierHelper"), &classifierHelper);
        context->setContextProperty(QStringLiteral("mapDisplaySettingsModel"),
                                    new MapDisplaySettingsModel(std::move(saved), &engine));
        context->setContextProperty(QStringLiteral("objectClass"),
                                    new orvexcore::QmlSafeHolder<orvexcore::ObjectClass>(&engine));
        context->setContextProperty(QStringLiteral("cacheFolder"), QUrl::fromLocalFile(dir.path()));
        context->setContextProperty(QStringLiteral("trackArchiveProvider"), &trackSearch);
        context->setContextProperty(QStringLiteral("archivePlayer"), &player);
        // Start-up's reader of typed coordinates, degrees and minutes among them.
        context->setContextProperty(QStringLiteral("coordinateConverter"),
                                    QVariant::fromValue(Map::CoordinateConverter()));
    }

    static orvex::archive::core::Settings archiveDefaults()
    {
        orvex::archive::core::Settings settings;
        settings.connectOnStartup = false;
        return settings;
    }

    QTemporaryDir dir;
    oculon::BlankZoneStorage blank {dir.filePath(QStringLiteral("blank.json"))};
    oculon::LogicalZoneStorage logical {dir.filePath(QStringLiteral("logical.json"))};
    BlankZoneHelper blankHelper;
    LogicalZonesHelper logicalHelper;
    WindowSettings windowSettings;
    MainWindowHelper windowHelper {&windowSettings, nullptr};
    PrioritizerHelper prioritizerHelper;
    ClassifierHelper classifierHelper;
    oculon::BlankZoneStorage archiveZones {dir.filePath(QStringLiteral("archive_zones.json"))};
    oculon::ArchiveConnection archive;
    orvex::archive::client::ProviderApiAdapter archiveProvider;
    std::shared_ptr<orvex::archive::frontend::BaseArchiveTrackObjectsProviderImpl> trackStore
        = std::make_shared<orvex::archive::frontend::BaseArchiveTrackObjectsProviderImpl>();
    orvex::archive::frontend::TrackArchiveQml trackSearch;
    orvex::archive::frontend::SegmentsProviderQml segments;
    QQmlPropertyMap player;
};

/// A window of the operator's size with the objects start-up gives the settings and the dialogs.
class DialogScreensTest : public ::testing::Test, public SettingsObjects
{
protected:
    DialogScreensTest()
    {
        registerDialogsOnce();
        QQmlComponent windowComponent(&engine);
        windowComponent.setData("import QtQuick 2.15\nimport QtQuick.Controls 2.15\n"
                                "ApplicationWindow { width: 1000; height: 760; color: 'white'; visible: true\n"
                                "  Item { objectName: 'root'; anchors.fill: parent } }",
                                QUrl(QStringLiteral("qrc:///DialogScreensTest.qml")));
        window.reset(qobject_cast<QQuickWindow*>(windowComponent.create()));
        QQmlComponent makerComponent(&engine);
        makerComponent.setData("import QtQml 2.15\n"
                               "QtObject { function make(parent, source, properties) {\n"
                               "  var component = Qt.createComponent(source)\n"
                               "  if (component.status !== Component.Ready) { console.error(component.errorString()); return null }\n"
                               "  return component.createObject(parent, properties) } }",
                               QUrl(QStringLiteral("qrc:///DialogScreensMaker.qml")));
        maker.reset(makerComponent.create());
        // The maps read their tile providers from local files and their tiles from a server of the
        // test's own that answers every tile at once, so that no tile fails and is asked again;
        // they draw the track traces of start-up's image provider, which the engine owns.
        mapControls->setPlugin(
            {{QStringLiteral("current"), QStringLiteral("osm")},
             {QStringLiteral("parameters"),
              QVariantMap {{QStringLiteral("osm.mapping.providersrepository.address"),
                            tileProviders(objects.dir.filePath(QStringLiteral("tiles")), answeringTiles.urlTemplate())},
                           {QStringLiteral("osm.mapping.cache.directory"),
                            objects.dir.filePath(QStringLiteral("map-cache"))}}}});
        engine.addImageProvider(QStringLiteral("tracksTraces"), new ImageTracesProvider(&registry, traces));
        archiveMapControls->setPlugin(mapControls->getPlugin());
        archiveMapControls->registrate(engine.rootContext(), QStringLiteral("archiveMapControls"));
        engine.rootContext()->setContextProperty(QStringLiteral("archiveGeoZoneHelper"), &archiveHelper);
    }

    void SetUp() override
    {
        ASSERT_TRUE(window && maker);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        QStringList said = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
        // The tile plug-in's report that it has read its providers' files.
        said.removeAll(QStringLiteral("QGeoTileFetcherOsm: all providers resolved"));
        EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
    }

    QQuickItem* root() { return window->findChild<QQuickItem*>(QStringLiteral("root")); }

    /// The dialogs of \a made: itself when it is one, and those declared in it.
    static QList<QObject*> dialogsOf(QObject* made)
    {
        QList<QObject*> dialogs;
        if (made->inherits("QQuickDialog"))
            dialogs << made;
        for (QObject* child : made->findChildren<QObject*>())
            if (child->inherits("QQuickDialog"))
                dialogs << child;
        return dialogs;
    }

    /// Every button of the footer of an open \a dialog shows its text whole, inside the dialog.
    static void expectButtonsShown(QObject* dialog, const std::string& what)
    {
        auto* footer = dialog->property("footer").value<QQuickItem*>();
        if (!footer || !footer->isVisible())
            return;
        auto* popup = footer->parentItem();
        ASSERT_TRUE(popup) << what;
        const QRectF inside(popup->mapToScene(QPointF(0, 0)), QSizeF(popup->width(), popup->height()));
        for (QQuickItem* button : footer->findChildren<QQuickItem*>()) {
            if (!button->inherits("QQuickAbstractButton") || !button->isVisible())
                continue;
            const QString text = button->property("text").toString();
            EXPECT_FALSE(text.isEmpty()) << what;
            const QRectF at(button->mapToScene(QPointF(0, 0)), QSizeF(button->width(), button->height()));
            EXPECT_TRUE(inside.adjusted(-1, -1, 1, 1).contains(at)) << what << ": " << text.toStdString();
            EXPECT_GE(button->width() + 0.5, button->implicitWidth()) << what << ": " << text.toStdString() << " cut off";
        }
    }

    /// Makes \a source, opens each of its dialogs, closes them, and destroys it all; the picture
    /// of the open dialogs is taken when \a grabName is given.
    void cycle(const QString& source, const QVariantMap& properties, const QString& grabName = {})
    {
        QVariant made;
        QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())), Q_ARG(QVariant, source),
                                  Q_ARG(QVariant, properties));
        QPointer<QObject> object = made.value<QObject*>();
        ASSERT_TRUE(object) << source.toStdString();
        const QList<QObject*> dialogs = dialogsOf(object);
        ASSERT_FALSE(dialogs.isEmpty()) << source.toStdString();
        for (QObject* dialog : dialogs) {
            QMetaObject::invokeMethod(dialog, "open");
            ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }, 5000))
                << source.toStdString();
        }
        if (!grabName.isEmpty()) {
            ASSERT_TRUE(waitForLayout(*window));
            for (QObject* dialog : dialogs)
                expectButtonsShown(dialog, source.toStdString());
            EXPECT_FALSE(grabWindowScreen(*window, QString::fromLatin1(suite), grabName).isEmpty());
        }
        // Those that destroy themselves once closed may be gone by the time the wait looks.
        QList<QPointer<QObject>> open;
        for (QObject* dialog : dialogs)
            open.prepend(dialog);
        for (const QPointer<QObject>& dialog : open) {
            QMetaObject::invokeMethod(dialog, "close");
            ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog || !dialog->property("visible").toBool(); }, 5000))
                << source.toStdString();
        }
        ASSERT_TRUE(deleteAndWait(object)) << source.toStdString();
        engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    struct Figures
    {
        long objectsBefore;
        long objectsAfter;
        long kbBefore;
        long kbAfter;
        /// The classes whose live objects differ, with their parents' classes.
        std::string changed;

        long grown() const { return objectsAfter - objectsBefore; }
        std::string describe() const
        {
            return "live objects " + std::to_string(objectsBefore) + " -> " + std::to_string(objectsAfter) + " over "
                   + std::to_string(cycles) + " cycles, resident " + std::to_string(kbBefore) + " -> "
                   + std::to_string(kbAfter) + " kB" + changed;
        }
    };

    /// Shortens the time the program's map plug-ins keep the plug-in of a map that went, for the
    /// tile it still asked, to \a ms.
    void keepMapPluginsFor(int ms)
    {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQml 2.15\nimport Maps.Plugins 1.0\n"
                                         "QtObject { Component.onCompleted: MapPlugins.keptMs = %1 }")
                              .arg(ms)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:///DialogScreensPlugins.qml")));
        std::unique_ptr<QObject> setter(component.create());
        EXPECT_TRUE(setter) << component.errorString().toStdString();
    }

    /// Waits until the plug-ins of the maps that went are gone; whether they are.
    static bool mapPluginsGone()
    {
        return QTest::qWaitFor([] { return LiveObjects::countOf("QDeclarativeGeoServiceProvider") == 0; }, 20000);
    }

    /// The live objects before and after the measured cycles of \a source, the warm-up (which
    /// loads the types, the pictures and the image writer once) left out; the picture of the last
    /// warm-up cycle is \a grabName.
    Figures measure(const QString& source, const QVariantMap& properties, const QString& grabName)
    {
        for (int i = 0; i < warmUpCycles; ++i)
            cycle(source, properties, i == warmUpCycles - 1 ? grabName : QString());
        EXPECT_TRUE(mapPluginsGone()) << source.toStdString();
        Figures figures {LiveObjects::count(), 0, residentKb(), 0, {}};
        const std::map<std::string, long> before = LiveObjects::histogram();
        for (int i = 0; i < cycles; ++i)
            cycle(source, properties);
        EXPECT_TRUE(mapPluginsGone()) << source.toStdString();
        figures.objectsAfter = LiveObjects::count();
        figures.kbAfter = residentKb();
        figures.changed = LiveObjects::difference(before, LiveObjects::histogram());
        return figures;
    }

    LiveObjects live;
    QtMessageCapture messages;
    TileServer answeringTiles {TileServer::Mode::Answering};
    DialogObjects objects {engine, registry, client};
    orvexcore::FixedUnitInfoManager units;
    std::shared_ptr<oculon::BaseTrackObjectsProviderImpl> trackStore
        = std::make_shared<oculon::BaseTrackObjectsProviderImpl>(&units, "Device");
    std::shared_ptr<oculon::TracksTracesProvider> traces = std::make_shared<oculon::TracksTracesProvider>(
        trackStore, objects.dir.filePath(QStringLiteral("traces.json")));
    MapControls* archiveMapControls = new MapControls(&engine);
    ArchiveZoneHelper archiveHelper {&objects.archiveZones, &client};
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QObject> maker;
};

// The count sees what Qt's box keeps: a dialog of standard buttons leaves its two buttons each time,
// the same dialog with the client's footer nothing.
TEST_F(DialogScreensTest, TheCountSeesTheStandardButtonsThatQtKeeps)
{
    struct Case
    {
        const char* name;
        const char* buttons;
        bool keeps;
    };
    for (const Case& row : {Case {"standard", "standardButtons: Dialog.Ok | Dialog.Cancel", true},
                            Case {"footer", "footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }", false}}) {
        SCOPED_TRACE(row.name);
        QTemporaryDir sources(QDir(QStringLiteral(OCULON_BINARY_DIR)).filePath(QStringLiteral("dialog-fixture-XXXXXX")));
        ASSERT_TRUE(sources.isValid());
        QFile file(sources.filePath(QStringLiteral("Fixture.qml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("import QtQuick 2.15\nimport QtQuick.Controls 2.15\nimport \"qrc:/controls\"\n"
                              "Dialog { parent: Overlay.overlay; anchors.centerIn: parent; title: 'Fixture'; ")
                   + row.buttons + " }\n");
        file.close();
        const Figures figures = measure(QUrl::fromLocalFile(file.fileName()).toString(), {},
                                        QStringLiteral("fixture_%1").arg(QString::fromLatin1(row.name)));
        std::cout << row.name << ": " << figures.describe() << std::endl;
        if (row.keeps)
            EXPECT_GE(figures.grown(), 2 * cycles) << figures.describe();
        else
            EXPECT_LT(figures.grown(), cycles) << figures.describe();
    }
}

// Where the scan of the sources looks: dialogs at the root of their documents, through the
// client's own dialog types, and dialogs declared inside other items.
TEST(DialogScan, FindsTheDialogsOfEveryKind)
{
    const QStringList found = dialogDocuments(Sources());
    for (const char* path : {"controls/MessageBox.qml", "controls/ConfirmationDialog.qml",
                             "controls/OperationResultDialog.qml", "settings/NetworkAddressDialog.qml",
                             "zones/BlankZoneWizard.qml", "controller/ControllerTabStatus.qml",
                             "calibration/PhyzoneWizard.qml"})
        EXPECT_TRUE(found.contains(QString::fromLatin1(path))) << path;
    EXPECT_FALSE(found.contains(QStringLiteral("controls/DialogFooter.qml")));
    EXPECT_FALSE(found.contains(QStringLiteral("settings/RadarContent.qml"))) << "it only uses a dialog of the client's";
    for (const auto& [path, recipe] : recipes())
        EXPECT_TRUE(found.contains(path)) << path.toStdString() << " has a row but makes no dialog";
}

// No document gives a dialog standard buttons, in a binding, a write or the properties of a
// creation: the footer gives them all.
TEST(DialogScan, NoDocumentGivesStandardButtons)
{
    const Sources sources;
    QStringList uses;
    for (const auto& [path, text] : sources.texts) {
        QString error;
        const qmlscan::Tokens tokens = qmlscan::tokenize(text, &error);
        ASSERT_TRUE(error.isEmpty()) << path.toStdString() << ": " << error.toStdString();
        for (const qmlscan::Token& token : tokens) {
            QString name = token.text;
            if (token.kind == qmlscan::Token::Kind::String)
                name = name.mid(1, name.size() - 2);
            if (name == QLatin1String("standardButtons"))
                uses << QStringLiteral("%1:%2").arg(path).arg(token.line);
        }
    }
    EXPECT_TRUE(uses.isEmpty()) << uses.join(QLatin1Char('\n')).toStdString();
}

class DialogCycleTest : public DialogScreensTest, public ::testing::WithParamInterface<std::string>
{
protected:
    // The maps' tiles are local files, in at once: the plug-in of a wizard that went need not be
    // kept long for them.
    DialogCycleTest() { keepMapPluginsFor(500); }
};

// Each document that makes dialogs, made, its dialogs opened and closed, and destroyed, over and
// over: nothing of it stays.
TEST_P(DialogCycleTest, LeavesNoObjectBehind)
{
    const QString path = QString::fromStdString(GetParam());
    const auto row = recipes().find(path);
    if (row != recipes().end() && row->second.notHere)
        GTEST_SKIP() << row->second.notHere;
    const Figures figures = measure(QStringLiteral("qrc:///") + path,
                                    row != recipes().end() ? row->second.properties : QVariantMap(),
                                    QString(path).chopped(4).replace(QLatin1Char('/'), QLatin1Char('_')));
    std::cout << path.toStdString() << ": " << figures.describe() << std::endl;
    EXPECT_EQ(figures.objectsAfter, figures.objectsBefore) << figures.describe();
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogCycleTest, ::testing::ValuesIn(cycledDocuments()), testName);

/// One wizard left at one moment after it opened, over many openings.
struct TileCase
{
    const char* document;
    /// How long after the wizard opened the operator presses Cancel.
    int leftAfterMs;
    int openings;
    /// Whether each opening looks at a place of its own, whose tiles the server is asked for, and
    /// waits until they have come in before the next; else all look at one place.
    bool newPlaces;
};

inline void PrintTo(const TileCase& row, std::ostream* out)
{
    *out << row.document << " left after " << row.leftAfterMs << " ms, " << row.openings << " openings"
         << (row.newPlaces ? " each at a new place" : " at one place");
}

inline std::string tileCaseName(const ::testing::TestParamInfo<TileCase>& info)
{
    std::string name = QFileInfo(QString::fromLatin1(info.param.document)).completeBaseName().toStdString();
    return name + "_LeftAfter" + std::to_string(info.param.leftAfterMs) + "ms"
        + (info.param.newPlaces ? "_EachAtANewPlace" : "_AtOnePlace");
}

/// The maps against a tile server of the test's own: both map controls name the server's tiles
/// and a tile cache in the test's folder.
class TileServerMapsTest : public DialogScreensTest
{
protected:
    explicit TileServerMapsTest(TileServer::Mode mode = TileServer::Mode::Slow)
        : server(mode)
    {
        const QVariantMap plugin {
            {QStringLiteral("current"), QStringLiteral("osm")},
            {QStringLiteral("parameters"),
             QVariantMap {{QStringLiteral("osm.mapping.providersrepository.address"),
                           tileProviders(tiles.path(), server.urlTemplate())},
                          {QStringLiteral("osm.mapping.cache.directory"), tiles.filePath(QStringLiteral("cache"))}}}};
        const QGeoCoordinate harbour(59.93, 30.33);
        mapControls->setPlugin(plugin);
        mapControls->setCoordinate(harbour);
        archiveMapControls->setPlugin(plugin);
        archiveMapControls->setCoordinate(harbour);
    }

    static long tileReplies() { return LiveObjects::countOf("QGeoTiledMapReply"); }

    /// The live objects but the texture factories of Qt Quick's picture cache, which lets the
    /// pictures no item shows go on a timer of its own: they come and go with time, not openings.
    static long liveObjects() { return LiveObjects::count() - LiveObjects::countOf("QQuickTextureFactory"); }

    /// The resident memory once the heap has handed back to the system what it no longer uses.
    static long heldKb()
    {
        malloc_trim(0);
        return residentKb();
    }

    static long mapPlugins() { return LiveObjects::countOf("QDeclarativeGeoServiceProvider"); }

    /// Waits until the server has answered or dropped every tile it was asked and no tile reply
    /// is left, and, with \a pluginsGone, no map plug-in but those of \a maps maps, as long as
    /// \a timeoutMs; whether they were.
    bool tilesSettled(int timeoutMs, bool pluginsGone = false, long maps = 0)
    {
        return QTest::qWaitFor(
            [&] { return server.waiting() == 0 && tileReplies() == 0 && (!pluginsGone || mapPlugins() <= maps); },
            timeoutMs);
    }

    /// Moves both map controls to the next place of their own, \a step tenths of a degree east.
    void nextPlace(int step = 1)
    {
        places += step;
        const QGeoCoordinate place(59.93, 30.33 + 0.1 * places);
        mapControls->setCoordinate(place);
        archiveMapControls->setCoordinate(place);
    }

    /// A map that stays, of the main window's kind, the size of the window, at the place and
    /// zoom of the archive's map controls, whose moves it follows as the main window's map does
    /// those of its own; the wizards look where the main map controls say.
    QPointer<QObject> makeLastingMap()
    {
        QVariant made;
        const QVariantMap properties {
            {QStringLiteral("mapControls"), QVariant::fromValue<QObject*>(archiveMapControls)},
            {QStringLiteral("width"), 1000},
            {QStringLiteral("height"), 760},
            {QStringLiteral("zoomLevel"), archiveMapControls->getZoom()},
            {QStringLiteral("center"), QVariant::fromValue(archiveMapControls->getCoordinate())}};
        QMetaObject::invokeMethod(
            maker.get(), "make", Q_RETURN_ARG(QVariant, made), Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())),
            Q_ARG(QVariant, QStringLiteral("qrc:///maps/MapWidget.qml")), Q_ARG(QVariant, properties));
        return made.value<QObject*>();
    }

    /// Waits until the server has answered a tile more than \a answeredBefore and none was asked
    /// or answered for the last second, as long as \a timeoutMs; the tiles answered since.
    int tilesGot(int answeredBefore, int timeoutMs)
    {
        int seen = -1;
        QElapsedTimer still;
        // The tiles answered say what came; a wait that ran out answered none more.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                if (server.asked() + server.answered() != seen) {
                    seen = server.asked() + server.answered();
                    still.start();
                }
                return server.answered() > answeredBefore && still.elapsed() >= 1000;
            },
            timeoutMs));
        return server.answered() - answeredBefore;
    }

    /// Makes \a source as the dialog cycle does and opens it.
    QPointer<QObject> openWizard(const QString& source)
    {
        QVariant made;
        QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())), Q_ARG(QVariant, source),
                                  Q_ARG(QVariant, QVariantMap()));
        QPointer<QObject> wizard = made.value<QObject*>();
        if (!wizard)
            return wizard;
        QMetaObject::invokeMethod(wizard, "open");
        if (!QTest::qWaitFor([&wizard] { return wizard && wizard->property("opened").toBool(); }, 5000))
            return {};
        return wizard;
    }

    /// Presses the Cancel of an open \a wizard and waits until it has gone; whether it went.
    bool leave(QPointer<QObject> wizard)
    {
        QObject* buttons = wizard ? wizard->findChild<QObject*>(QStringLiteral("wizardButtons")) : nullptr;
        if (!buttons)
            return false;
        waitingAtLeave = server.waiting();
        QMetaObject::invokeMethod(buttons, "rejected");
        if (!QTest::qWaitFor([&wizard] { return !wizard || !wizard->property("visible").toBool(); }, 5000))
            return false;
        const bool gone = deleteAndWait(wizard);
        engine.collectGarbage();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return gone;
    }

    /// Makes \a source as the dialog cycle does, opens it, presses its Cancel \a leftAfterMs after
    /// it opened, and waits until it has gone.
    void openAndLeave(const QString& source, int leftAfterMs, bool newPlace)
    {
        if (newPlace)
            nextPlace();
        QPointer<QObject> wizard = openWizard(source);
        ASSERT_TRUE(wizard) << source.toStdString();
        if (leftAfterMs > 0)
            QTest::qWait(leftAfterMs);
        ASSERT_TRUE(leave(wizard)) << source.toStdString();
    }

    QTemporaryDir tiles;
    int places = 0;
    /// The tiles on their way when the last opening was left.
    int waitingAtLeave = 0;
    TileServer server;
};

/// The map wizards against a slow tile server, left at one moment over many openings.
class WizardTileTest : public TileServerMapsTest, public ::testing::WithParamInterface<TileCase>
{
};

// A map wizard left while its tiles are on their way, or once they have come, keeps nothing: the
// live objects of the program's thread and the tile replies come back to where they were once
// the server has answered or dropped every tile asked. The resident memory's growth is reported.
TEST_P(WizardTileTest, AnOpeningLeavesNothingHoweverSoonItIsLeft)
{
    const TileCase& row = GetParam();
    const QString source = QStringLiteral("qrc:///") + QString::fromLatin1(row.document);
    ASSERT_TRUE(server.listening());
    // The first openings load the types, the pictures and the map plug-in's own parts. The
    // server's tiles come in at six a second, over the six connections the client opens.
    constexpr int settleMs = 40000;
    for (int i = 0; i < warmUpCycles; ++i)
        openAndLeave(source, row.leftAfterMs, row.newPlaces);
    const bool warmedUp = tilesSettled(settleMs, true);
    const int openings = qEnvironmentVariableIsSet("ZELT_WIZARD_TILE_OPENINGS")
        ? qEnvironmentVariableIntValue("ZELT_WIZARD_TILE_OPENINGS")
        : row.openings;
    const long objectsBefore = liveObjects();
    const long repliesBefore = tileReplies();
    const long kbBefore = heldKb();
    long kbHalf = kbBefore;
    const int askedBefore = server.asked();
    int leftWaiting = 0;
    bool settled = true;
    for (int i = 0; i < openings; ++i) {
        if (i == openings / 2)
            kbHalf = heldKb();
        openAndLeave(source, row.leftAfterMs, row.newPlaces);
        leftWaiting += waitingAtLeave > 0 ? 1 : 0;
        if (row.newPlaces)
            settled = tilesSettled(settleMs / 2) && settled;
    }
    const int asked = server.asked() - askedBefore;
    // The plug-ins of the wizards that went are kept a while for the one tile each still asked.
    settled = tilesSettled(settleMs, true) && settled;
    engine.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const long objects = liveObjects() - objectsBefore;
    const long replies = tileReplies() - repliesBefore;
    const long kbAfter = heldKb();
    const long kb = kbAfter - kbBefore;
    std::cout << row.document << " left " << row.leftAfterMs << " ms after it opened, "
              << (row.newPlaces ? "each at a new place, " : "at one place, ") << openings << " openings: " << asked
              << " tiles asked, " << leftWaiting << " openings left with tiles on their way; " << objects
              << " objects (" << double(objects) / openings << " an opening), " << replies << " tile replies, " << kb
              << " kB (" << double(kb) / openings << " an opening; the second half "
              << double(kbAfter - kbHalf) / (openings - openings / 2) << ") kept" << std::endl;
    EXPECT_TRUE(warmedUp && settled) << server.waiting() << " tiles on their way, " << tileReplies() << " tile replies";
    if (row.newPlaces && row.leftAfterMs < TileServer::slowDelayMs) {
        EXPECT_EQ(leftWaiting, openings) << "every opening was left with tiles on their way";
    }
    EXPECT_EQ(replies, 0);
    EXPECT_EQ(objects, 0);
}

// The blank and logical zone wizards, left at once, after half the server's delay and once the
// tiles have come in, and the archive's search area and the radar's position wizard after half
// the delay. A reply kept shows at the first opening already, so the suite's counts are small
// enough for a two-core machine; ZELT_WIZARD_TILE_OPENINGS sets another count for every case
// (200 for the long measure).
INSTANTIATE_TEST_SUITE_P(
    MapWizards, WizardTileTest, ::testing::ValuesIn([] {
        std::vector<TileCase> cases;
        for (const char* document : {"zones/BlankZoneWizard.qml", "zones/LogicalZoneWizard.qml"}) {
            cases.push_back({document, 0, 40, false});
            cases.push_back({document, 500, 20, false});
            cases.push_back({document, 2000, 8, false});
            cases.push_back({document, 0, 3, true});
            cases.push_back({document, 500, 3, true});
        }
        for (const char* document : {"archive/ArchiveGeoZoneWizard.qml", "calibration/PositionWizard.qml"}) {
            cases.push_back({document, 500, 20, false});
            cases.push_back({document, 500, 3, true});
        }
        return cases;
    }()),
    tileCaseName);
/// Whose tiles the server stalls: a wizard's, which is then left, or those of the map that stays,
/// which stays where they were asked.
enum class Stalled { LeftWizard, LastingMap };

inline void PrintTo(Stalled stalled, std::ostream* out)
{
    *out << (stalled == Stalled::LeftWizard ? "the tiles of a wizard left" : "the tiles of the map that stays");
}

class StalledTileTest : public TileServerMapsTest, public ::testing::WithParamInterface<Stalled>
{
};

// The tiles the server stalls hold nothing of the other maps. A wizard opened while it stalls
// and left closes its connections as it goes; the map that stays keeps its own while it shows
// those tiles. Once the server answers again, a wizard opened at a new place gets its tiles, and
// so does the map that stays once it is moved to a new place, as soon as the server answers them;
// the tile replies come back to where they were once all has settled.
TEST_P(StalledTileTest, HoldNoTilesOfTheOtherMaps)
{
    const bool wizardStalls = GetParam() == Stalled::LeftWizard;
    ASSERT_TRUE(server.listening());
    server.setMode(TileServer::Mode::Answering);
    const QString wizardSource = QStringLiteral("qrc:///zones/BlankZoneWizard.qml");
    QPointer<QObject> mainMap = makeLastingMap();
    ASSERT_TRUE(mainMap);
    const int mainFirst = tilesGot(0, 20000);
    ASSERT_GT(mainFirst, 0) << "the main map gets its tiles while the server answers";

    server.setMode(TileServer::Mode::Stalling);
    const int askedBefore = server.asked();
    QPointer<QObject> stalledWizard;
    if (wizardStalls) {
        mapControls->setCoordinate(QGeoCoordinate(40.71, -74.0));
        stalledWizard = openWizard(wizardSource);
        ASSERT_TRUE(stalledWizard);
    } else {
        archiveMapControls->setCoordinate(QGeoCoordinate(40.71, -74.0));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.asked() > askedBefore; }, 10000)) << "the map asks its tiles";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections() >= 6; }, 10000)) << server.connections();
    const int stalled = server.waiting();
    bool released = true;
    if (wizardStalls) {
        ASSERT_TRUE(leave(stalledWizard));
        // The wizard's map let go of its tiles as it went, and its plug-in goes with its
        // connections after the time it is kept for the one tile it still asked.
        released = QTest::qWaitFor([&] { return server.waiting() == 0 && mapPlugins() <= 1; }, 20000);
    }
    const int stillWaiting = server.waiting();

    server.setMode(TileServer::Mode::Answering);
    mapControls->setCoordinate(QGeoCoordinate(49.28, -123.12));
    const int answeredBeforeLater = server.answered();
    QPointer<QObject> laterWizard = openWizard(wizardSource);
    ASSERT_TRUE(laterWizard);
    const int wizardAfter = tilesGot(answeredBeforeLater, 15000);
    ASSERT_TRUE(leave(laterWizard));
    const int answeredBeforePan = server.answered();
    archiveMapControls->setCoordinate(QGeoCoordinate(35.68, 139.69));
    const int mainAfter = tilesGot(answeredBeforePan, 15000);
    ASSERT_TRUE(deleteAndWait(mainMap));
    const bool settled = QTest::qWaitFor([&] { return server.waiting() == 0 && mapPlugins() == 0; }, 30000);
    const long repliesLeft = tileReplies();
    std::cout << "while the server stalled, "
              << (wizardStalls ? "a wizard's tiles (the wizard left): " : "the main map's tiles: ") << stalled
              << " tiles on their way, " << stillWaiting << " still so when the server answered again; then "
              << "a later wizard got " << wizardAfter << " tiles, the main map at a new place " << mainAfter << " ("
              << mainFirst << " at the first); " << repliesLeft << " tile replies, " << mapPlugins()
              << " map plug-ins left" << std::endl;
    EXPECT_GT(stalled, 0);
    EXPECT_TRUE(released) << stillWaiting << " tiles of the wizard left still hold their connections";
    EXPECT_GT(wizardAfter, 0) << "a wizard opened later gets its tiles";
    EXPECT_GT(mainAfter, 0) << "the main map moved gets its tiles";
    EXPECT_TRUE(settled) << server.waiting() << " tiles on their way, " << mapPlugins() << " map plug-ins";
    // The one tile a wizard's map still showed as it went was on its way when its plug-in went.
    EXPECT_LE(repliesLeft, wizardStalls ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(MapTiles, StalledTileTest, ::testing::Values(Stalled::LeftWizard, Stalled::LastingMap),
                         [](const ::testing::TestParamInfo<Stalled>& info) {
                             return std::string(info.param == Stalled::LeftWizard ? "OfALeftWizard"
                                                                                  : "OfTheMapThatStays");
                         });

// Wizards opened at ever new places on a slow server and left at once leave no work queued ahead
// of the next map: a wizard opened after them has its first tile asked within a few seconds, as
// one opened first does. ZELT_WIZARD_TILE_OPENINGS sets how many go before it (40 for the
// issue's measure).
TEST_F(TileServerMapsTest, WizardsLeftAtNewPlacesQueueNothingAheadOfTheNextMap)
{
    ASSERT_TRUE(server.listening());
    const QString source = QStringLiteral("qrc:///zones/BlankZoneWizard.qml");
    const int openings = qEnvironmentVariableIsSet("ZELT_WIZARD_TILE_OPENINGS")
        ? qEnvironmentVariableIntValue("ZELT_WIZARD_TILE_OPENINGS")
        : 6;
    // A wizard opened south of the equator, where no wizard before it looked (they look north
    // of it): how long after it opened its first tile was asked; -1 for none within 30 s.
    const auto delayOfANewWizard = [&](const QGeoCoordinate& place) {
        mapControls->setCoordinate(place);
        archiveMapControls->setCoordinate(place);
        const qint64 opened = server.elapsedMs();
        QPointer<QObject> wizard = openWizard(source);
        EXPECT_TRUE(wizard);
        qint64 delay = -1;
        // A wait that ran out leaves the delay at -1.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                for (const TileServer::Request& request : server.requests())
                    if (request.atMs >= opened && request.z > 0 && request.y >= (1 << (request.z - 1))) {
                        delay = request.atMs - opened;
                        return true;
                    }
                return false;
            },
            30000));
        EXPECT_TRUE(leave(wizard));
        return delay;
    };
    const qint64 first = delayOfANewWizard(QGeoCoordinate(-33.92, 18.42));
    ASSERT_TRUE(tilesSettled(40000));
    for (int i = 0; i < openings; ++i) {
        nextPlace(10);
        QPointer<QObject> wizard = openWizard(source);
        ASSERT_TRUE(wizard);
        ASSERT_TRUE(leave(wizard));
    }
    const qint64 next = delayOfANewWizard(QGeoCoordinate(-33.87, 151.21));
    const bool settled = tilesSettled(60000);
    std::cout << "first tile of a wizard asked " << first << " ms after it opened at first, " << next << " ms after "
              << openings << " wizards left at new places (-1: not within 30 s); " << server.asked()
              << " tiles asked in all, " << tileReplies() << " tile replies left" << std::endl;
    EXPECT_GE(first, 0);
    EXPECT_GE(next, 0) << "no tile of the next wizard was asked within 30 s";
    EXPECT_LT(next, 5000);
    EXPECT_TRUE(settled) << server.waiting() << " tiles on their way, " << tileReplies() << " tile replies";
}

namespace {

/// What a hurried operator does to a dialog that is closing: a second Return, a click on the
/// footer's accepting button after a Return, a Return after that click, each 50 ms after the
/// first.
enum class Gesture { ReturnTwice, ReturnThenClick, ClickThenReturn };

const char* gestureName(Gesture gesture)
{
    switch (gesture) {
    case Gesture::ReturnTwice:
        return "Return, Return";
    case Gesture::ReturnThenClick:
        return "Return, click";
    case Gesture::ClickThenReturn:
        return "click, Return";
    }
    return "";
}

constexpr int gestureGapMs = 50;
// Dialog.Ok and Dialog.Yes, Qt's standard button flags.
constexpr int standardOk = 0x00000400;
constexpr int standardYes = 0x00004000;

/// The button of \a dialog's footer that accepts it: OK or Yes of the client's footer, or the
/// footer's own button that takes the choice (a file chooser's).
QQuickItem* acceptingButton(QObject* dialog)
{
    // The footer's buttons are items of its list, not QObject children of it.
    std::function<QQuickItem*(QQuickItem*)> find = [&find](QQuickItem* item) -> QQuickItem* {
        if (item->inherits("QQuickAbstractButton")) {
            const QVariant standard = item->property("standardButton");
            if ((standard.isValid() && (standard.toInt() == standardOk || standard.toInt() == standardYes))
                || item->objectName() == QLatin1String("chooseButton"))
                return item;
        }
        for (QQuickItem* child : item->childItems())
            if (QQuickItem* found = find(child))
                return found;
        return nullptr;
    };
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    return footer ? find(footer) : nullptr;
}

/// What an operator gives the dialogs that open with their accepting button disabled, so that it
/// is enabled: the text typed into fields by their objectName, and what the page would give.
struct Filled
{
    QVariantMap fields;
    QVariantMap properties;
    /// The field with the focus as the gesture begins, where its Return does not move on.
    QString focused = {};
};

const std::map<QString, Filled>& filledDialogs()
{
    static const std::map<QString, Filled> rows {
        {QStringLiteral("archive/settings/AddSourceDialog.qml"),
         {{{QStringLiteral("sourceAddressField"), "127.0.0.7"}}, {}}},
        {QStringLiteral("classifier/EvalUnitDialog.qml"),
         {{{QStringLiteral("meanField"), "10"},
           {QStringLiteral("rangeField"), "5"},
           {QStringLiteral("coeffField"), "1"}},
          {{QStringLiteral("isDeviceModifiable"), true}},
          QStringLiteral("coeffField")}},
        {QStringLiteral("settings/AddDeviceDialog.qml"), {{{QStringLiteral("addressField"), "127.0.0.8"}}, {}}},
        {QStringLiteral("settings/NetworkAddressDialog.qml"),
         {{}, {{QStringLiteral("host"), "10.0.0.5"}, {QStringLiteral("port"), "8080"}}}},
        {QStringLiteral("settings/AuthDialog.qml"),
         {{{QStringLiteral("loginField"), "operator"}, {QStringLiteral("passwordField"), "secret"}}, {}}},
        {QStringLiteral("settings/MapPluginDialog.qml"),
         {{},
          {{QStringLiteral("plugin"),
            QVariantMap {{QStringLiteral("current"), "osm"}, {QStringLiteral("next"), "mapboxgl"}}}}}},
        {QStringLiteral("zones/LogicalZoneTypeDialog.qml"), {{{QStringLiteral("typeNameField"), "Gate"}}, {}}},
    };
    return rows;
}

QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (!item || item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name))
            return found;
    return nullptr;
}

} // namespace

/// Each dialog of the client made on its own, opened, and given one of the gestures while it
/// closes: it is accepted once, when its accepting button is enabled, and never otherwise.
class DialogAnswerTest : public DialogScreensTest, public ::testing::WithParamInterface<std::string>
{
protected:
    /// How many dialogs \a source holds, made with \a properties; -1 where it was not made or did
    /// not go.
    int dialogCount(const QString& source, const QVariantMap& properties)
    {
        QVariant made;
        QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())), Q_ARG(QVariant, source),
                                  Q_ARG(QVariant, properties));
        QPointer<QObject> object = made.value<QObject*>();
        if (!object)
            return -1;
        const int dialogs = dialogsOf(object).size();
        return deleteAndWait(object) ? dialogs : -1;
    }

    void SetUp() override
    {
        DialogScreensTest::SetUp();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void press(Qt::Key key) { QTest::keyClick(window.get(), key); }
    void click(QPoint at) { QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, at); }

    /// The source made anew, its \a index-th dialog opened and given \a gesture; how often it
    /// was accepted, and whether its accepting button was enabled when the gesture began. The
    /// accepting button is pressed only when the dialog has one.
    struct Outcome
    {
        int accepted = 0;
        bool acceptable = false;
        bool hasButton = false;
    };
    Outcome answer(const QString& source, const QVariantMap& properties, int index, Gesture gesture,
                   const QVariantMap& typed = {}, const QString& focused = {})
    {
        Outcome outcome;
        QVariant made;
        QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())), Q_ARG(QVariant, source),
                                  Q_ARG(QVariant, properties));
        QPointer<QObject> object = made.value<QObject*>();
        EXPECT_TRUE(object) << source.toStdString();
        if (!object)
            return outcome;
        const QList<QObject*> dialogs = dialogsOf(object);
        QPointer<QObject> dialog = index < dialogs.size() ? dialogs.at(index) : nullptr;
        EXPECT_TRUE(dialog);
        // Those declared in another open with it, as they do on their screens.
        for (int i = 0; dialog && i <= index; ++i) {
            QPointer<QObject> opening = dialogs.at(i);
            QMetaObject::invokeMethod(opening, "open");
            EXPECT_TRUE(QTest::qWaitFor([&opening] { return !opening || opening->property("opened").toBool(); }, 5000));
        }
        if (dialog) {
            QSignalSpy accepted(dialog.data(), SIGNAL(accepted()));
            for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
                auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
                if (QQuickItem* field = findItem(content ? content->parentItem() : nullptr, it.key()))
                    field->setProperty("text", it.value());
                else
                    ADD_FAILURE() << "no field " << it.key().toStdString();
            }
            if (!focused.isEmpty()) {
                auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
                QQuickItem* field = findItem(content ? content->parentItem() : nullptr, focused);
                EXPECT_TRUE(field) << focused.toStdString();
                if (field)
                    field->forceActiveFocus();
            }
            EXPECT_TRUE(waitForLayout(*window));
            QPointer<QQuickItem> button = dialog ? acceptingButton(dialog) : nullptr;
            outcome.hasButton = button;
            outcome.acceptable = button && button->isEnabled() && button->isVisible();
            // A click goes where the button was when the gesture began: the dialog may be gone by
            // the second.
            const QPoint at
                = button ? button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint() : QPoint();
            const auto first = [&] {
                if (gesture == Gesture::ClickThenReturn)
                    click(at);
                else
                    press(Qt::Key_Return);
            };
            const auto second = [&] {
                if (gesture == Gesture::ReturnThenClick) {
                    if (!at.isNull())
                        click(at);
                } else {
                    press(Qt::Key_Return);
                }
            };
            if (button || gesture != Gesture::ClickThenReturn) {
                first();
                QTest::qWait(gestureGapMs);
                second();
            }
            // Gone, or closed once its exit is over; one that no gesture closed is closed here.
            const bool closed
                = QTest::qWaitFor([&dialog] { return !dialog || !dialog->property("visible").toBool(); }, 2000);
            Q_UNUSED(closed)
            outcome.accepted = accepted.count();
            if (dialog && dialog->property("visible").toBool()) {
                QMetaObject::invokeMethod(dialog, "close");
                EXPECT_TRUE(
                    QTest::qWaitFor([&dialog] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
            }
        }
        EXPECT_TRUE(deleteAndWait(object));
        return outcome;
    }
};

// Every dialog, each gesture: accepted once when its accepting button was enabled (Return does
// what that button does), never when it was disabled, and never twice.
TEST_P(DialogAnswerTest, IsAcceptedOnceWhateverReachesItWhileItCloses)
{
    const QString path = QString::fromStdString(GetParam());
    const auto row = recipes().find(path);
    if (row != recipes().end() && row->second.notHere)
        GTEST_SKIP() << row->second.notHere;
    const QVariantMap properties = row != recipes().end() ? row->second.properties : QVariantMap();
    const QString source = QStringLiteral("qrc:///") + path;
    const int dialogs = dialogCount(source, properties);
    ASSERT_GE(dialogs, 0) << path.toStdString();
    const auto filled = filledDialogs().find(path);
    std::vector<std::optional<Filled>> entries {std::nullopt};
    if (filled != filledDialogs().end())
        entries.emplace_back(filled->second);
    for (int index = 0; index < dialogs; ++index) {
        for (const std::optional<Filled>& entry : entries) {
            QVariantMap given = properties;
            if (entry)
                for (auto it = entry->properties.cbegin(); it != entry->properties.cend(); ++it)
                    given.insert(it.key(), it.value());
            const QVariantMap typed = entry ? entry->fields : QVariantMap();
            for (const Gesture gesture : {Gesture::ReturnTwice, Gesture::ReturnThenClick, Gesture::ClickThenReturn}) {
                const std::string what = path.toStdString() + " dialog " + std::to_string(index)
                    + (entry ? ", filled in" : ", as it opens") + ", " + gestureName(gesture);
                SCOPED_TRACE(what);
                const Outcome outcome
                    = answer(source, given, index, gesture, typed, entry ? entry->focused : QString());
                std::cout << what << ": accepted " << outcome.accepted
                          << (outcome.hasButton ? "" : " (no accepting button)")
                          << (outcome.hasButton && !outcome.acceptable ? " (its button disabled)" : "") << std::endl;
                if (outcome.hasButton)
                    EXPECT_EQ(outcome.accepted, outcome.acceptable ? 1 : 0);
                else
                    EXPECT_LE(outcome.accepted, 1);
                if (entry) {
                    EXPECT_TRUE(outcome.acceptable) << "filled in, its button is enabled";
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogAnswerTest, ::testing::ValuesIn(cycledDocuments()), testName);

namespace {

/// What stays below a dialog that is held Return on: a dialog with the footer, or a wizard with
/// the wizards' box, each with a field that has the focus, as where the operator was typing.
/// Either counts what answered it.
enum class Below { Dialog, Wizard };

const char* belowName(Below below)
{
    return below == Below::Dialog ? "over a dialog" : "over a wizard";
}

QByteArray belowDocument(Below below)
{
    if (below == Below::Dialog)
        return "import QtQuick 2.15\nimport QtQuick.Controls 2.15\nimport \"qrc:/controls\"\n"
               "Dialog {\n"
               "    objectName: 'belowDialog'\n"
               "    property int answers: 0\n"
               "    parent: Overlay.overlay; anchors.centerIn: parent; modal: true; title: 'Below'\n"
               "    width: 600; height: 400\n"
               "    footer: DialogFooter { buttons: Dialog.Ok | Dialog.Cancel }\n"
               "    onAccepted: answers += 1\n"
               "    TextField { objectName: 'belowField'; focus: true; text: 'below' }\n"
               "}\n";
    return "import QtQuick 2.15\nimport QtQuick.Controls 2.15\nimport QtQuick.Layouts 1.15\n"
           "import \"qrc:/calibration\"\n"
           "Dialog {\n"
           "    id: wizard\n"
           "    objectName: 'belowWizard'\n"
           "    property int answers: 0\n"
           "    parent: Overlay.overlay; anchors.centerIn: parent; modal: true; closePolicy: Popup.NoAutoClose\n"
           "    width: 600; height: 400\n"
           "    contentItem: ColumnLayout {\n"
           "        TextField { objectName: 'belowField'; focus: true; text: 'below' }\n"
           "        WizardButtonBox {\n"
           "            dialog: wizard; steps: 1\n"
           "            onAccepted: { wizard.answers += 1; wizard.close() }\n"
           "            onRejected: wizard.close()\n"
           "        }\n"
           "    }\n"
           "}\n";
}

} // namespace

/// Each dialog of the client made on its own and opened over a dialog or a wizard in which the
/// operator was typing, then Return held down on it as X gives a held key: the first press, then
/// the keyboard's repeats after its delay until well after the dialog has gone.
class DialogHeldReturnTest : public DialogAnswerTest
{
protected:
    struct Held
    {
        int accepted = 0;
        bool acceptable = false;
        bool hasButton = false;
        int belowAnswers = 0;
        bool belowOpen = false;
        int repeats = 0;
    };

    /// \a below opened, then the \a index-th dialog of \a source over it, filled in as \a typed
    /// says, and Return held on it.
    Held hold(const QString& source, const QVariantMap& properties, int index, const QVariantMap& typed,
              const QString& focused, const QString& belowSource)
    {
        Held held;
        QVariant madeBelow;
        QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, madeBelow),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())), Q_ARG(QVariant, belowSource),
                                  Q_ARG(QVariant, QVariantMap()));
        QPointer<QObject> below = madeBelow.value<QObject*>();
        EXPECT_TRUE(below) << belowSource.toStdString();
        if (!below)
            return held;
        QMetaObject::invokeMethod(below, "open");
        EXPECT_TRUE(QTest::qWaitFor([&below] { return below->property("opened").toBool(); }, 5000));
        auto* belowContent = qvariant_cast<QQuickItem*>(below->property("contentItem"));
        if (QQuickItem* field
            = findItem(belowContent ? belowContent->parentItem() : nullptr, QStringLiteral("belowField")))
            field->forceActiveFocus();

        QVariant made;
        QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())), Q_ARG(QVariant, source),
                                  Q_ARG(QVariant, properties));
        QPointer<QObject> object = made.value<QObject*>();
        EXPECT_TRUE(object) << source.toStdString();
        const QList<QObject*> dialogs = object ? dialogsOf(object) : QList<QObject*>();
        QPointer<QObject> dialog = index < dialogs.size() ? dialogs.at(index) : nullptr;
        EXPECT_TRUE(dialog);
        for (int i = 0; dialog && i <= index; ++i) {
            QPointer<QObject> opening = dialogs.at(i);
            QMetaObject::invokeMethod(opening, "open");
            EXPECT_TRUE(QTest::qWaitFor([&opening] { return !opening || opening->property("opened").toBool(); }, 5000));
        }
        if (dialog) {
            QSignalSpy accepted(dialog.data(), SIGNAL(accepted()));
            auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
            QQuickItem* popup = content ? content->parentItem() : nullptr;
            for (auto it = typed.cbegin(); it != typed.cend(); ++it) {
                if (QQuickItem* field = findItem(popup, it.key()))
                    field->setProperty("text", it.value());
                else
                    ADD_FAILURE() << "no field " << it.key().toStdString();
            }
            if (!focused.isEmpty()) {
                QQuickItem* field = findItem(popup, focused);
                EXPECT_TRUE(field) << focused.toStdString();
                if (field)
                    field->forceActiveFocus();
            }
            EXPECT_TRUE(waitForLayout(*window));
            QPointer<QQuickItem> button = acceptingButton(dialog);
            held.hasButton = button;
            held.acceptable = button && button->isEnabled() && button->isVisible();
            // Held until the dialog has gone; one that Return does not close, ten repeats long.
            held.repeats = holdReturn(
                window.get(), [&] { return !held.acceptable || !dialog || !dialog->property("visible").toBool(); });
            held.accepted = accepted.count();
            if (dialog && dialog->property("visible").toBool()) {
                QMetaObject::invokeMethod(dialog, "close");
                EXPECT_TRUE(
                    QTest::qWaitFor([&dialog] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
            }
        }
        held.belowAnswers = below ? below->property("answers").toInt() : -1;
        held.belowOpen = below && below->property("visible").toBool();
        for (QPointer<QObject> item : {object, below}) {
            if (!item)
                continue;
            if (item->property("visible").toBool()) {
                QMetaObject::invokeMethod(item, "close");
                EXPECT_TRUE(QTest::qWaitFor([&item] { return !item || !item->property("visible").toBool(); }, 5000));
            }
            EXPECT_TRUE(deleteAndWait(item));
        }
        return held;
    }
};

// A key held down answers the dialog it was pressed in, once, and its repeats reach nothing
// below: the dialog or wizard under it is not answered and stays open, whatever the dialog.
TEST_P(DialogHeldReturnTest, AnswersItOnceAndNothingBelow)
{
    const QString path = QString::fromStdString(GetParam());
    const auto row = recipes().find(path);
    if (row != recipes().end() && row->second.notHere)
        GTEST_SKIP() << row->second.notHere;
    const QVariantMap properties = row != recipes().end() ? row->second.properties : QVariantMap();
    const QString source = QStringLiteral("qrc:///") + path;
    const int dialogs = dialogCount(source, properties);
    ASSERT_GE(dialogs, 0) << path.toStdString();
    // The dialogs that open with OK disabled are held filled in, so that the first press answers.
    QVariantMap given = properties;
    QVariantMap typed;
    QString focused;
    const auto filled = filledDialogs().find(path);
    if (filled != filledDialogs().end()) {
        for (auto it = filled->second.properties.cbegin(); it != filled->second.properties.cend(); ++it)
            given.insert(it.key(), it.value());
        typed = filled->second.fields;
        focused = filled->second.focused;
    }
    QTemporaryDir sources(QDir(QStringLiteral(OCULON_BINARY_DIR)).filePath(QStringLiteral("held-return-XXXXXX")));
    ASSERT_TRUE(sources.isValid());
    for (const Below below : {Below::Dialog, Below::Wizard}) {
        QFile file(sources.filePath(below == Below::Dialog ? QStringLiteral("BelowDialog.qml")
                                                           : QStringLiteral("BelowWizard.qml")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(belowDocument(below));
        file.close();
        const QString belowSource = QUrl::fromLocalFile(file.fileName()).toString();
        for (int index = 0; index < dialogs; ++index) {
            const std::string what = path.toStdString() + " dialog " + std::to_string(index) + " " + belowName(below)
                + (filled != filledDialogs().end() ? ", filled in" : ", as it opens");
            SCOPED_TRACE(what);
            const Held held = hold(source, given, index, typed, focused, belowSource);
            std::cout << what << ", Return held (" << held.repeats << " repeats): accepted " << held.accepted
                      << (held.hasButton ? "" : " (no accepting button)")
                      << (held.hasButton && !held.acceptable ? " (its button disabled)" : "") << "; below answered "
                      << held.belowAnswers << (held.belowOpen ? ", open" : ", closed") << std::endl;
            if (held.hasButton)
                EXPECT_EQ(held.accepted, held.acceptable ? 1 : 0);
            else
                EXPECT_LE(held.accepted, 1);
            EXPECT_EQ(held.belowAnswers, 0) << "the repeats answered what was below";
            EXPECT_TRUE(held.belowOpen) << "the repeats closed what was below";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogHeldReturnTest, ::testing::ValuesIn(cycledDocuments()), testName);

namespace {

/// The combo boxes shown and enabled below \a item, in the order of the items.
void combosBelow(QQuickItem* item, QList<QQuickItem*>& found)
{
    if (!item || !item->isVisible())
        return;
    if (item->inherits("QQuickComboBox")) {
        if (item->isEnabled())
            found << item;
        return;
    }
    for (QQuickItem* child : item->childItems())
        combosBelow(child, found);
}

/// The dialog documents that show a combo box: those that declare one, directly or through
/// documents of the client (a combo box of the client's, a panel that holds one).
QStringList comboDocuments(const Sources& sources)
{
    std::map<QString, const qmlscan::Document*> byName;
    for (const auto& [path, document] : sources.documents)
        byName[QFileInfo(path).completeBaseName()] = &document;
    std::map<QString, bool> known;
    std::function<bool(const QString&, int)> shows = [&](const QString& type, int depth) {
        const QString name = type.section(QLatin1Char('.'), -1);
        if (name == QLatin1String("ComboBox"))
            return true;
        const auto cached = known.find(name);
        if (cached != known.end())
            return cached->second;
        const auto found = byName.find(name);
        bool result = false;
        known[name] = false;
        if (depth < 16 && found != byName.end())
            for (const qmlscan::Object* object : found->second->all())
                result = result || shows(object->type, depth + 1);
        known[name] = result;
        return result;
    };
    QStringList found;
    for (const QString& path : dialogDocuments(sources)) {
        bool any = false;
        for (const qmlscan::Object* object : sources.documents.at(path).all())
            any = any || shows(object->type, 0);
        if (any)
            found << path;
    }
    return found;
}

/// The dialogs that show combo boxes only with objects of start-up that their own screen tests
/// build, and where those tests try them.
const std::map<QString, const char*>& combosTriedElsewhere()
{
    static const std::map<QString, const char*> rows {
        {QStringLiteral("calibration/PhyzoneWizard.qml"),
         "its panels show their boxes for a radar: MainWindowInProgramStyleTest tries them"},
    };
    return rows;
}

/// The combo boxes the finder must find, so that it is seen to look where they are.
const std::map<QString, QStringList>& knownCombos()
{
    static const std::map<QString, QStringList> rows {
        {QStringLiteral("classifier/EvalUnitDialog.qml"),
         {QStringLiteral("parameterCombo"), QStringLiteral("typeCombo"), QStringLiteral("compareCombo")}},
    };
    return rows;
}

} // namespace

/// Each dialog of the client made on its own and opened; every combo box it shows, one after
/// another, its list opened by the keyboard, the next entry highlighted, and Return.
class DialogComboReturnTest : public DialogAnswerTest
{
protected:
    void SetUp() override
    {
        DialogAnswerTest::SetUp();
        // Two zone types stored, so that the logical zone wizard's type chooser has two entries.
        objects.logical.setup(QJsonObject {
            {QStringLiteral("types"),
             QJsonObject {{QStringLiteral("typesList"),
                           QJsonArray {QJsonObject {{QStringLiteral("id"), 1},
                                                    {QStringLiteral("name"), QStringLiteral("Fence")},
                                                    {QStringLiteral("color"), QStringLiteral("#0000ff")}},
                                       QJsonObject {{QStringLiteral("id"), 2},
                                                    {QStringLiteral("name"), QStringLiteral("Gate")},
                                                    {QStringLiteral("color"), QStringLiteral("#00ff00")}}}}}},
            {QStringLiteral("zones"), QJsonArray {}}});
    }
};

// Return in the open list of a combo box chooses the highlighted entry and closes the list; it
// neither keeps the old entry nor answers the dialog. Entries a choice shows (the compare
// operation of a threshold unit) are tried too.
TEST_P(DialogComboReturnTest, ChoosesTheHighlightedEntry)
{
    const QString path = QString::fromStdString(GetParam());
    const auto row = recipes().find(path);
    if (row != recipes().end() && row->second.notHere)
        GTEST_SKIP() << row->second.notHere;
    QVariantMap properties = row != recipes().end() ? row->second.properties : QVariantMap();
    const auto filled = filledDialogs().find(path);
    if (filled != filledDialogs().end())
        for (auto it = filled->second.properties.cbegin(); it != filled->second.properties.cend(); ++it)
            properties.insert(it.key(), it.value());
    const QString source = QStringLiteral("qrc:///") + path;
    QVariant made;
    QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                              Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())), Q_ARG(QVariant, source),
                              Q_ARG(QVariant, properties));
    QPointer<QObject> object = made.value<QObject*>();
    ASSERT_TRUE(object) << path.toStdString();
    const QList<QObject*> dialogs = dialogsOf(object);
    QStringList tried;
    QStringList single;
    for (int index = 0; index < dialogs.size(); ++index) {
        QPointer<QObject> dialog = dialogs.at(index);
        if (!dialog)
            continue;
        QMetaObject::invokeMethod(dialog, "open");
        ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog || dialog->property("opened").toBool(); }, 5000));
        QSignalSpy accepted(dialog.data(), SIGNAL(accepted()));
        QList<QQuickItem*> done;
        for (;;) {
            ASSERT_TRUE(waitForLayout(*window));
            auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
            QList<QQuickItem*> combos;
            combosBelow(content ? content->parentItem() : nullptr, combos);
            QQuickItem* combo = nullptr;
            for (QQuickItem* candidate : combos)
                if (!combo && !done.contains(candidate))
                    combo = candidate;
            if (!combo)
                break;
            done << combo;
            const QString name = combo->objectName().isEmpty() ? QString::fromLatin1(combo->metaObject()->className())
                                                               : combo->objectName();
            const int count = combo->property("count").toInt();
            if (count < 2) {
                single << name;
                continue;
            }
            const std::string what = path.toStdString() + " dialog " + std::to_string(index) + " " + name.toStdString();
            SCOPED_TRACE(what);
            const ListChoice choice = chooseInOpenList(window.get(), combo);
            ASSERT_NE(choice.highlighted, choice.before);
            EXPECT_TRUE(choice.closed) << "the list closes";
            std::cout << what << ": entry " << choice.before << ", " << choice.highlighted
                      << " highlighted, Return: entry " << choice.chosen << std::endl;
            EXPECT_EQ(choice.chosen, choice.highlighted) << "Return chooses the highlighted entry";
            EXPECT_TRUE(dialog && dialog->property("visible").toBool()) << "the dialog stays";
            EXPECT_EQ(accepted.count(), 0) << "Return in the list answered the dialog";
            tried << name;
            if (!dialog || !dialog->property("visible").toBool())
                break;
        }
        if (dialog && dialog->property("visible").toBool()) {
            QMetaObject::invokeMethod(dialog, "close");
            ASSERT_TRUE(QTest::qWaitFor([&dialog] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
        }
    }
    std::cout << path.toStdString() << ": combo boxes tried " << tried.join(", ").toStdString()
              << (single.isEmpty() ? "" : "; with one entry or none: " + single.join(", ").toStdString()) << std::endl;
    // Every dialog that the sources say shows a combo box is seen to show one here, or is tried
    // where it can be made.
    if (comboDocuments(Sources()).contains(path) && tried.isEmpty()) {
        const auto elsewhere = combosTriedElsewhere().find(path);
        if (elsewhere != combosTriedElsewhere().end())
            std::cout << path.toStdString() << ": " << elsewhere->second << std::endl;
        else
            ADD_FAILURE() << "its sources show a combo box, and none was tried";
    }
    const auto known = knownCombos().find(path);
    if (known != knownCombos().end()) {
        for (const QString& name : known->second) {
            EXPECT_TRUE(tried.contains(name)) << name.toStdString() << " not found";
        }
    }
    EXPECT_TRUE(deleteAndWait(object));
}

// Where the scan for combo boxes looks: boxes declared in the dialog, the client's own boxes, and
// panels of the client that hold them.
TEST(DialogScan, FindsTheDialogsThatShowComboBoxes)
{
    const QStringList found = comboDocuments(Sources());
    for (const char* path :
         {"classifier/EvalUnitDialog.qml", "classifier/EvalSetupDialog.qml", "zones/LogicalZoneWizard.qml",
          "calibration/PhyzoneWizard.qml", "calendar/DateRangeDialog.qml"})
        EXPECT_TRUE(found.contains(QString::fromLatin1(path))) << path;
    for (const char* path : {"controls/ConfirmationDialog.qml", "zones/BlankZoneWizard.qml"})
        EXPECT_FALSE(found.contains(QString::fromLatin1(path))) << path;
    std::cout << "dialogs with combo boxes: " << found.join(QStringLiteral(", ")).toStdString() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogComboReturnTest, ::testing::ValuesIn(cycledDocuments()), testName);

/// Where a dialog keeps what one of its fields shows, when that is not the field's text itself:
/// an expression over the dialog, and how the operator reads the text.
struct Stored
{
    enum class Reading {
        /// A number in the dialog's locale, within the field's validator's bounds.
        Number,
        /// "dd/MM/yyyy hh:mm:ss", or nothing for an empty field (no time set).
        DateTime,
        /// Decimal degrees of latitude, -90 to 90.
        Latitude,
        /// Decimal degrees of longitude, -180 to 180.
        Longitude,
        /// Degrees from 0 to 360, kept in whole degrees.
        WholeDegrees,
        /// A decimal number with "." or "," for its point, whatever the locale, within the
        /// validator's bounds and places.
        EitherPoint,
        /// A network port: a whole number from 0 to 65535 as the dialog's locale reads it.
        Port,
    };
    const char* expression;
    Reading reading;
};

/// What the operator types into a field: the text and whether it comes by the clipboard.
struct Typing
{
    std::string kind;
    QString text;
    bool pasted = false;
};

namespace {

/// The stored values by document and field name (the field's objectName, or its named holder's
/// followed by its own).
const std::map<QString, std::map<QString, Stored>>& storedValues()
{
    using R = Stored::Reading;
    static const std::map<QString, std::map<QString, Stored>> rows {
        {QStringLiteral("settings/FloatRangeDialog.qml"),
         {{QStringLiteral("firstField"), {"first", R::Number}}, {QStringLiteral("secondField"), {"second", R::Number}}}},
        {QStringLiteral("settings/FloatDialog.qml"), {{QStringLiteral("valueField"), {"value", R::Number}}}},
        {QStringLiteral("settings/IntegerDialog.qml"), {{QStringLiteral("valueField"), {"value", R::Number}}}},
        {QStringLiteral("settings/TimeRangeDialog.qml"),
         {{QStringLiteral("fromField"), {"from", R::DateTime}}, {QStringLiteral("toField"), {"to", R::DateTime}}}},
        {QStringLiteral("classifier/EvalUnitDialog.qml"),
         {{QStringLiteral("meanField"), {"getData().mean", R::Number}},
          {QStringLiteral("rangeField"), {"getData().range", R::Number}},
          {QStringLiteral("coeffField"), {"getData().coeff", R::EitherPoint}}}},
        {QStringLiteral("calibration/PositionWizard.qml"),
         {{QStringLiteral("latitudeInput/editor"), {"coordinate.latitude", R::Latitude}},
          {QStringLiteral("longitudeInput/editor"), {"coordinate.longitude", R::Longitude}},
          {QStringLiteral("orientationInput/editor"), {"azimuth", R::WholeDegrees}}}},
        // The port is kept as its text, and the address is that text after the host: the text
        // must be the port itself.
        {QStringLiteral("settings/NetworkAddressDialog.qml"), {{QStringLiteral("portField"), {"port", R::Port}}}},
    };
    return rows;
}

/// The value an operator reads in \a text, by \a reading, in \a locale and within the bounds of
/// \a validator where it has them; nullopt for a text that holds none.
std::optional<QVariant> readShown(const QString& text, Stored::Reading reading, const QLocale& locale,
                                  const QValidator* validator)
{
    using R = Stored::Reading;
    const QRegularExpression decimal(QStringLiteral("^[-+]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    switch (reading) {
    case R::Number: {
        bool ok = false;
        const double number = locale.toDouble(text, &ok);
        if (!ok || !std::isfinite(number))
            return std::nullopt;
        if (const auto* bounds = qobject_cast<const QDoubleValidator*>(validator))
            if (number < bounds->bottom() || number > bounds->top())
                return std::nullopt;
        if (const auto* bounds = qobject_cast<const QIntValidator*>(validator))
            if (number < bounds->bottom() || number > bounds->top() || number != std::trunc(number))
                return std::nullopt;
        return QVariant(number);
    }
    case R::DateTime: {
        if (text.isEmpty())
            return QVariant(QDateTime());
        const QDateTime at = QDateTime::fromString(text, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        return at.isValid() ? std::optional<QVariant>(QVariant(at)) : std::nullopt;
    }
    case R::Latitude:
    case R::Longitude: {
        const double limit = reading == R::Latitude ? 90 : 180;
        // Degrees and minutes ("-0 30.5"): the sign before the first digit is the whole's.
        const QRegularExpression degreesMinutes(QStringLiteral("^([-+]?)([0-9]{1,2}) ([0-9]{1,2}\\.[0-9]+)$"));
        const QRegularExpressionMatch dm = degreesMinutes.match(text);
        double value = 0;
        if (dm.hasMatch())
            value = (dm.captured(1) == QLatin1String("-") ? -1 : 1)
                    * (dm.captured(2).toDouble() + dm.captured(3).toDouble() / 60);
        else if (decimal.match(text).hasMatch())
            value = text.toDouble();
        else
            return std::nullopt;
        if (std::abs(value) > limit)
            return std::nullopt;
        return QVariant(value);
    }
    case R::EitherPoint: {
        QString plain = text;
        plain.replace(QLatin1Char(','), QLatin1Char('.'));
        if (!decimal.match(plain).hasMatch() || plain.count(QLatin1Char('.')) > 1)
            return std::nullopt;
        const double value = plain.toDouble();
        if (validator) {
            const double bottom = validator->property("bottom").toDouble();
            const double top = validator->property("top").toDouble();
            const int point = plain.indexOf(QLatin1Char('.'));
            const int places = point >= 0 ? plain.size() - point - 1 : 0;
            if (value < bottom || value > top || places > validator->property("decimals").toInt())
                return std::nullopt;
        }
        return QVariant(value);
    }
    case R::Port: {
        bool ok = false;
        const double number = locale.toDouble(text, &ok);
        if (!ok || number < 0 || number > 65535 || number != std::trunc(number))
            return std::nullopt;
        return QVariant(number);
    }
    case R::WholeDegrees: {
        if (!decimal.match(text).hasMatch() || text.toDouble() < 0 || text.toDouble() > 360)
            return std::nullopt;
        return QVariant(std::trunc(text.toDouble()));
    }
    }
    return std::nullopt;
}

/// Whether the \a stored value is the \a shown one: numbers to the last digit the text shows.
bool sameValue(const QVariant& stored, const QVariant& shown, const QString& text)
{
    if (shown.type() == QVariant::DateTime) {
        const QDateTime at = stored.toDateTime();
        const QDateTime want = shown.toDateTime();
        return at.isValid() == want.isValid() && (!want.isValid() || at == want);
    }
    bool ok = false;
    const double value = stored.toDouble(&ok);
    const int point = std::max(text.lastIndexOf(QLatin1Char('.')), text.lastIndexOf(QLatin1Char(',')));
    const int decimals = point >= 0 ? text.size() - point - 1 : 0;
    return ok && std::abs(value - shown.toDouble()) <= 0.5 * std::pow(10.0, -decimals) + 1e-9;
}

/// Texts for a field by its validator: inside its bounds, beyond the top by a whole number and by
/// the last decimal, below the bottom, only a decimal point or a sign, and nothing; some pasted.
std::vector<Typing> typingsFor(const QQuickItem* field)
{
    const auto* validator = qvariant_cast<QValidator*>(field->property("validator"));
    std::vector<Typing> typings {{"cleared", QString()}};
    // What else a keyboard gives a number field, in the field's locale: a sign before a zero and
    // "+", the group and decimal separators, blanks, leading zeros and exponents.
    const auto keyboardTexts = [&](double bottom, double top, int decimals, const QLocale& locale) {
        const QString group = locale.groupSeparator();
        const QString point = locale.decimalPoint();
        if (top >= 1500) {
            typings.push_back({"a group separator", QStringLiteral("1") + group + QStringLiteral("500")});
            typings.push_back({"a group separator, pasted", QStringLiteral("1") + group + QStringLiteral("500"), true});
            typings.push_back({"two group separators", QStringLiteral("12") + group + QStringLiteral("000")});
        }
        if (bottom <= -1500)
            typings.push_back({"a sign and a group separator", QStringLiteral("-2") + group + QStringLiteral("000")});
        typings.push_back({"a misplaced group separator", QStringLiteral("1") + group + QStringLiteral("5")});
        if (bottom < 0) {
            typings.push_back({"a sign before a zero", QStringLiteral("-0")});
            if (decimals > 0)
                typings.push_back({"a sign before a zero and a fraction", QStringLiteral("-0") + point + QStringLiteral("5")});
        }
        typings.push_back({"a plus", QStringLiteral("+1")});
        typings.push_back({"a blank before", QStringLiteral(" 5")});
        typings.push_back({"a blank inside", QStringLiteral("1 5")});
        typings.push_back({"leading zeros", QStringLiteral("007")});
        typings.push_back({"an exponent", QStringLiteral("1e3")});
        if (decimals > 0) {
            typings.push_back({"the other separator as a point", QStringLiteral("0") + group + QStringLiteral("5")});
            typings.push_back({"a point and leading zeros", QStringLiteral("00") + point + QStringLiteral("5")});
        }
    };
    const auto bounded = [&](double bottom, double top, int decimals, const QLocale& locale) {
        const double inside = bottom + (top - bottom) / 3;
        typings.push_back({"inside", locale.toString(inside, 'f', decimals)});
        typings.push_back({"inside, pasted", locale.toString(inside, 'f', decimals), true});
        typings.push_back({"beyond the top", locale.toString(std::floor(top) + 1, 'f', 0)});
        typings.push_back({"beyond the top, pasted", locale.toString(std::floor(top) + 1, 'f', 0), true});
        if (decimals >= 2)
            typings.push_back({"beyond the top by a hundredth",
                               locale.toString(top + 9 * std::pow(10.0, -decimals), 'f', decimals)});
        if (bottom > -1e9)
            typings.push_back({"below the bottom", locale.toString(std::ceil(bottom) - 1, 'f', 0)});
        typings.push_back({decimals > 0 ? "a decimal point" : "a sign",
                           decimals > 0 ? QString(locale.decimalPoint()) : QStringLiteral("-")});
        keyboardTexts(bottom, top, decimals, locale);
    };
    if (const auto* real = qobject_cast<const QDoubleValidator*>(validator))
        bounded(real->bottom(), real->top(), std::min(real->decimals(), 3), real->locale());
    else if (const auto* whole = qobject_cast<const QIntValidator*>(validator))
        bounded(whole->bottom(), whole->top(), 0, whole->locale());
    else if (validator && validator->inherits("ValueValidator")) {
        // A field of the client's own validator (ValueValidator): its bounds, and either point.
        const double bottom = validator->property("bottom").toDouble();
        const double top = validator->property("top").toDouble();
        const int decimals = validator->property("decimals").toInt();
        typings.push_back({"inside", QString::number(bottom + (top - bottom) / 3, 'f', std::min(decimals, 2))});
        typings.push_back({"a comma for the point", QStringLiteral("0,5")});
        typings.push_back({"a sign before a zero", QStringLiteral("-0,25")});
        typings.push_back({"beyond the top", QString::number(std::floor(top) + 1, 'f', 0)});
        keyboardTexts(bottom, top, decimals, QLocale::c());
    }
    else {
        typings.push_back({"a sign", QStringLiteral("-")});
        typings.push_back({"a number", QStringLiteral("59.5")});
        typings.push_back({"a number, pasted", QStringLiteral("59.5"), true});
        typings.push_back({"digits", QStringLiteral("01022024101500")});
        typings.push_back({"out-of-range digits", QStringLiteral("99999999999999")});
        typings.push_back({"a word", QStringLiteral("abc")});
        if (validator && validator->inherits("QRegularExpressionValidator"))
            for (const char* text : {"-0.1278", "-0.5", "-0.0833", "-0 30.5", "-0", "+0.5", "-.5", "-00.5", "007.5",
                                 " 5", "1e3", "1,5"})
                typings.push_back({std::string("typed '") + text + "'", QString::fromLatin1(text)});
    }
    // What a keyboard gives a port field, whatever its validator: grouped thousands in either
    // locale's separator, a sign, a blank, a leading zero, the top and beyond it.
    if (field->objectName() == QLatin1String("portField"))
        for (const char* text : {"1,500", "1.500", " 80", "+80", "080", "65535", "65536"})
            typings.push_back({std::string("a port '") + text + "'", QString::fromLatin1(text)});

    return typings;
}

/// The name a field is known by: its objectName, after its holder's when that is its own.
QString fieldName(const QQuickItem* field)
{
    QString name = field->objectName();
    if (!name.isEmpty() && name != QLatin1String("editor"))
        return name;
    for (const QQuickItem* holder = field->parentItem(); holder; holder = holder->parentItem())
        if (!holder->objectName().isEmpty())
            return holder->objectName() + (name.isEmpty() ? QString() : QLatin1Char('/') + name);
    return name;
}

/// The fields an operator can type into in a dialog's window, in the order of its items.
QList<QQuickItem*> editableFields(QObject* dialog)
{
    QList<QQuickItem*> fields;
    auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item || !item->isVisible())
            return;
        if (item->inherits("QQuickTextInput") && item->isEnabled() && !item->property("readOnly").toBool())
            fields << item;
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(content ? content->parentItem() : nullptr);
    return fields;
}

/// The button that takes a dialog's answer: the footer's accepting one, or a wizard's Save.
QQuickItem* answeringButton(QObject* dialog)
{
    if (QQuickItem* button = acceptingButton(dialog))
        return button;
    auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
    return findItem(content, QStringLiteral("saveButton"));
}

} // namespace

/// Each dialog and wizard with fields, made anew for each field, each text and each way to
/// answer it: the text typed by keys (or pasted) into the field, then Return, or a click on the
/// accepting button.
class DialogFieldTest : public DialogAnswerTest
{
protected:
    /// The stored value of \a field of the document at \a path, when it is kept apart from its text.
    static const Stored* rowOf(const QString& path, const QQuickItem* field)
    {
        const auto rows = storedValues().find(path);
        if (rows == storedValues().end())
            return nullptr;
        const auto found = rows->second.find(fieldName(field));
        return found != rows->second.end() ? &found->second : nullptr;
    }

    /// The value the operator reads in \a field: an empty QVariant for a field whose text is its
    /// value, nullopt for a text that holds none.
    static std::optional<QVariant> valueOf(const QString& path, QObject* dialog, const QQuickItem* field)
    {
        const Stored* row = rowOf(path, field);
        if (!row)
            return QVariant();
        return readShown(field->property("text").toString(), row->reading, dialog->property("locale").value<QLocale>(),
                         qvariant_cast<QValidator*>(field->property("validator")));
    }

    /// What each field shows and whether it holds a value it will store, as a press begins.
    struct Snapshot
    {
        bool allStorable = true;
        bool enabled = false;
        std::vector<std::pair<QString, std::pair<const Stored*, QVariant>>> shown;
        std::string showing;
    };

    static Snapshot snapshotOf(const QString& path, QObject* dialog, const QList<QQuickItem*>& fields,
                               const QQuickItem* button)
    {
        Snapshot now;
        for (QQuickItem* each : fields) {
            const QString text = each->property("text").toString();
            now.showing += " " + fieldName(each).toStdString() + "='" + text.toStdString() + "'";
            const std::optional<QVariant> value = valueOf(path, dialog, each);
            now.allStorable = now.allStorable && each->property("acceptableInput").toBool() && value;
            if (value && rowOf(path, each))
                now.shown.push_back({text, {rowOf(path, each), *value}});
        }
        now.enabled = button && button->isEnabled() && button->isVisible();
        return now;
    }

    /// What \a dialog keeps, answered, that differs from what its fields showed \a before.
    static std::string storedProblems(QObject* dialog, const Snapshot& before)
    {
        std::string problems;
        for (const auto& [text, kept] : before.shown) {
            QQmlExpression expression(qmlContext(dialog), dialog, QString::fromLatin1(kept.first->expression));
            const QVariant stored = expression.evaluate();
            if (!sameValue(stored, kept.second, text))
                problems += std::string(" ") + kept.first->expression + " stored " + stored.toString().toStdString()
                            + " while '" + text.toStdString() + "' was shown;";
        }
        return problems;
    }

    /// What is wrong when \a field, just given \a typed, shows a text of another value than the
    /// one typed: a field may clamp a number beyond its bounds, never change one within them.
    static std::string shownOtherwise(const QString& path, QObject* dialog, const QQuickItem* field,
                                      const QString& typed)
    {
        const Stored* row = rowOf(path, field);
        // Numbers only: a date field's mask fills in what was not typed.
        if (!row || row->reading == Stored::Reading::DateTime)
            return {};
        // What the keys leave: a key whose text the validator refuses outright is not taken, as a
        // field refuses it ("1e3" in a whole-number field is "13").
        const auto* validator = qvariant_cast<QValidator*>(field->property("validator"));
        QString kept;
        for (const QChar c : typed) {
            QString next = kept + c;
            int at = next.size();
            if (!validator || validator->validate(next, at) != QValidator::Invalid)
                kept += c;
        }
        const std::optional<QVariant> meant
            = readShown(kept, row->reading, dialog->property("locale").value<QLocale>(), validator);
        const std::optional<QVariant> shown = valueOf(path, dialog, field);
        const QString text = field->property("text").toString();
        if (meant && (!shown || !sameValue(*shown, *meant, kept)))
            return " '" + kept.toStdString() + "' typed is shown as '" + text.toStdString() + "';";
        return {};
    }

    struct Round
    {
        int answered = 0;
        bool fieldFound = false;
        std::string problems;
        /// What inspect() finds: the dialogs the document makes, the fields of the one opened and
        /// the texts for each.
        int dialogs = 0;
        std::vector<QString> names;
        std::vector<std::vector<Typing>> typings;
    };

    /// The dialogs of the document, and the fields of its \a index-th, as it opens.
    Round inspect(const QString& path, const QVariantMap& properties, int index)
    {
        return typeAndAnswer(path, properties, index, -1, {}, false);
    }

    Round typeAndAnswer(const QString& path, const QVariantMap& properties, int index, int fieldIndex,
                        const Typing& typing, bool byReturn)
    {
        Round round;
        // The main map's centre, as start-up gives it from the stored settings: the position
        // wizard starts there, and moves it when it saves.
        mapControls->setCoordinate(QGeoCoordinate(55.752, 37.605));
        QVariant made;
        QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())),
                                  Q_ARG(QVariant, QStringLiteral("qrc:///") + path), Q_ARG(QVariant, properties));
        QPointer<QObject> object = made.value<QObject*>();
        EXPECT_TRUE(object) << path.toStdString();
        if (!object)
            return round;
        const QList<QObject*> dialogs = dialogsOf(object);
        QPointer<QObject> dialog = index < dialogs.size() ? dialogs.at(index) : nullptr;
        for (int i = 0; dialog && i <= index; ++i) {
            QPointer<QObject> opening = dialogs.at(i);
            QMetaObject::invokeMethod(opening, "open");
            EXPECT_TRUE(QTest::qWaitFor([&opening] { return !opening || opening->property("opened").toBool(); }, 5000));
        }
        EXPECT_TRUE(waitForLayout(*window));
        const QList<QQuickItem*> fields = dialog ? editableFields(dialog) : QList<QQuickItem*>();
        round.dialogs = dialogs.size();
        if (fieldIndex < 0) {
            for (QQuickItem* field : fields) {
                round.names.push_back(fieldName(field));
                round.typings.push_back(typingsFor(field));
            }
        } else if (dialog && fieldIndex < fields.size()) {
            round.fieldFound = true;
            // What the page fills in for a dialog that opens with its accepting button disabled.
            const auto filled = filledDialogs().find(path);
            if (filled != filledDialogs().end())
                for (QQuickItem* field : fields)
                    if (filled->second.fields.contains(field->objectName()) && field != fields.at(fieldIndex))
                        field->setProperty("text", filled->second.fields.value(field->objectName()));
            QQuickItem* field = fields.at(fieldIndex);
            // Answers of the dialog, or of the wizard's buttons.
            QSignalSpy accepted(dialog.data(), SIGNAL(accepted()));
            auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
            QQuickItem* wizardButtons = findItem(content, QStringLiteral("wizardButtons"));
            std::optional<QSignalSpy> saved;
            if (wizardButtons)
                saved.emplace(wizardButtons, SIGNAL(accepted()));
            EXPECT_TRUE(waitForLayout(*window));
            click(field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
            EXPECT_TRUE(field->hasActiveFocus()) << fieldName(field).toStdString();
            QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window.get(), Qt::Key_Delete);
            if (typing.pasted) {
                QGuiApplication::clipboard()->setText(typing.text);
                QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
            } else {
                for (const QChar c : typing.text)
                    QTest::keyClick(window.get(), c.toLatin1());
            }
            if (!typing.pasted)
                round.problems += shownOtherwise(path, dialog, field, typing.text);
            QPointer<QQuickItem> button = answeringButton(dialog);
            const auto snapshot = [&] { return snapshotOf(path, dialog, fields, button); };
            const auto answered = [&] { return accepted.count() + (saved ? saved->count() : 0); };
            // A text typed that holds no value is never turned into one the operator did not type.
            const bool typedHoldsNone = rowOf(path, field) && !valueOf(path, dialog, field);
            Snapshot before = snapshot();
            const auto judge = [&](const Snapshot& at) {
                if (!at.allStorable && at.enabled)
                    round.problems += " accepting button enabled;";
                if (typedHoldsNone && valueOf(path, dialog, field))
                    round.problems += " the text typed became '" + field->property("text").toString().toStdString()
                                      + "';";
            };
            if (byReturn) {
                // A field whose Return moves on to the next field: Return until the dialog takes it,
                // each press judged by what the fields show as it comes.
                for (int press = 0; press < 5 && dialog && answered() == 0; ++press) {
                    before = snapshot();
                    judge(before);
                    QTest::keyClick(window.get(), Qt::Key_Return);
                    if (!before.allStorable && answered() > 0)
                        round.problems += " answered;";
                }
            } else if (button) {
                judge(before);
                click(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
                if (!before.allStorable && answered() > 0)
                    round.problems += " answered;";
            }
            round.answered = answered();
            if (round.answered > 0 && dialog)
                round.problems += storedProblems(dialog, before);
            const std::string showing = before.showing;
            if (!round.problems.empty())
                round.problems += " shown:" + showing;
        }
        for (int i = dialogs.size() - 1; i >= 0; --i) {
            QPointer<QObject> closing = dialogs.at(i);
            if (closing && closing->property("visible").toBool())
                QMetaObject::invokeMethod(closing, "close");
            EXPECT_TRUE(QTest::qWaitFor([&closing] { return !closing || !closing->property("visible").toBool(); }, 5000));
        }
        EXPECT_TRUE(deleteAndWait(object));
        return round;
    }
};

// Every dialog and wizard, each of its fields given each kind of text, then Return or OK: it is
// answered only while every field holds a value it will store (the field's own check, and for the
// fields whose value is kept apart from their text, that text read as the operator reads it), and
// what it keeps is what the field showed.
TEST_P(DialogFieldTest, TakesOnlyWhatEveryFieldShows)
{
    const QString path = QString::fromStdString(GetParam());
    const auto row = recipes().find(path);
    if (row != recipes().end() && row->second.notHere)
        GTEST_SKIP() << row->second.notHere;
    QVariantMap properties = row != recipes().end() ? row->second.properties : QVariantMap();
    const auto filled = filledDialogs().find(path);
    if (filled != filledDialogs().end())
        for (auto it = filled->second.properties.cbegin(); it != filled->second.properties.cend(); ++it)
            properties.insert(it.key(), it.value());
    int failed = 0;
    int rounds = 0;
    const int dialogs = inspect(path, properties, 0).dialogs;
    for (int index = 0; index < dialogs; ++index) {
        const Round fields = inspect(path, properties, index);
        for (int fieldIndex = 0; fieldIndex < int(fields.names.size()); ++fieldIndex) {
            for (const Typing& typing : fields.typings.at(fieldIndex)) {
                for (const bool byReturn : {true, false}) {
                    const std::string what = path.toStdString() + " dialog " + std::to_string(index) + ", "
                                             + fields.names.at(fieldIndex).toStdString() + " " + typing.kind + " '"
                                             + typing.text.toStdString() + "'" + ", " + (byReturn ? "Return" : "OK");
                    SCOPED_TRACE(what);
                    const Round round = typeAndAnswer(path, properties, index, fieldIndex, typing, byReturn);
                    EXPECT_TRUE(round.fieldFound);
                    ++rounds;
                    if (!round.problems.empty())
                        ++failed;
                    std::cout << what << ": answered " << round.answered
                              << (round.problems.empty() ? std::string() : " WRONG:" + round.problems) << std::endl;
                    EXPECT_TRUE(round.problems.empty()) << round.problems;
                }
            }
        }
    }
    std::cout << path.toStdString() << ": " << failed << " of " << rounds << " rounds wrong" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogFieldTest, ::testing::ValuesIn(cycledDocuments()), testName);

// The classifier unit dialog, its whole-number fields typed key by key with the texts a keyboard
// gives them in the dialog's locale, then OK: the unit it gives is the numbers shown, by the test's
// own reading of each text in that locale, and the dialog reopened on that unit shows them again.
// A text that locale reads as no whole number in bounds keeps OK disabled.
TEST_F(DialogFieldTest, ClassifierUnitStoresAndShowsAgainTheNumbersTyped)
{
    const QString source = QStringLiteral("qrc:///classifier/EvalUnitDialog.qml");
    const auto make = [&](const QVariant& unit) {
        QVariant made;
        const QVariantMap given {{QStringLiteral("isDeviceModifiable"), true}};
        QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())), Q_ARG(QVariant, source),
                                  Q_ARG(QVariant, given));
        QPointer<QObject> dialog = made.value<QObject*>();
        EXPECT_TRUE(dialog);
        if (dialog && unit.isValid())
            QMetaObject::invokeMethod(dialog, "setData", Q_ARG(QVariant, unit));
        if (dialog) {
            QMetaObject::invokeMethod(dialog, "open");
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->property("opened").toBool(); }, 5000));
            EXPECT_TRUE(waitForLayout(*window));
        }
        return dialog;
    };
    const auto field = [](QObject* dialog, const char* name) {
        auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
        return findItem(content ? content->parentItem() : nullptr, QString::fromLatin1(name));
    };
    QPointer<QObject> probe = make(QVariant());
    ASSERT_TRUE(probe);
    const QLocale locale = probe->property("locale").value<QLocale>();
    ASSERT_TRUE(deleteAndWait(probe));
    const QString group = locale.groupSeparator();
    const QString point = locale.decimalPoint();
    const QStringList texts {QStringLiteral("1") + group + QStringLiteral("500"),
                             QStringLiteral("12") + group + QStringLiteral("000"),
                             QStringLiteral("-2") + group + QStringLiteral("000"),
                             QStringLiteral("1") + group + QStringLiteral("5"),
                             QStringLiteral("-0"),
                             QStringLiteral("+15"),
                             QStringLiteral("007"),
                             QStringLiteral("1") + point + QStringLiteral("5"),
                             QStringLiteral("1e3"),
                             QStringLiteral("99") + group + QStringLiteral("999"),
                             QStringLiteral("100") + group + QStringLiteral("000")};
    int wrong = 0;
    for (const char* name : {"meanField", "rangeField"}) {
        for (const QString& text : texts) {
            const std::string what = std::string(name) + " '" + text.toStdString() + "'";
            SCOPED_TRACE(what);
            QPointer<QObject> dialog = make(QVariant());
            ASSERT_TRUE(dialog);
            QSignalSpy accepted(dialog.data(), SIGNAL(accepted()));
            for (const char* other : {"meanField", "rangeField", "coeffField"})
                if (QString::fromLatin1(other) != QLatin1String(name))
                    field(dialog, other)->setProperty("text", QStringLiteral("1"));
            QQuickItem* typedInto = field(dialog, name);
            ASSERT_TRUE(typedInto);
            click(typedInto->mapToScene(QPointF(typedInto->width() / 2, typedInto->height() / 2)).toPoint());
            QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window.get(), Qt::Key_Delete);
            for (const QChar c : text)
                QTest::keyClick(window.get(), c.toLatin1());
            const QString shown = typedInto->property("text").toString();
            bool read = false;
            const double number = locale.toDouble(shown, &read);
            const bool holds = read && !shown.contains(point) && number == std::trunc(number) && number >= -99999
                               && number <= 99999;
            QQuickItem* ok = acceptingButton(dialog);
            ASSERT_TRUE(ok);
            const bool enabled = ok->isEnabled();
            if (text == texts.first() && QLatin1String(name) == QLatin1String("meanField"))
                EXPECT_FALSE(grabWindowScreen(*window, QString::fromLatin1(suite), QStringLiteral("classifier_unit_grouped_mean")).isEmpty());
            click(ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
            std::string problem;
            if (!holds) {
                if (enabled || accepted.count() > 0)
                    problem = "OK taken while '" + shown.toStdString() + "' holds no whole number";
            } else if (accepted.count() != 1) {
                problem = "OK not taken for '" + shown.toStdString() + "'";
            } else {
                QVariant unit;
                QMetaObject::invokeMethod(dialog, "getData", Q_RETURN_ARG(QVariant, unit));
                const QString key = QLatin1String(name) == QLatin1String("meanField") ? QStringLiteral("mean")
                                                                                       : QStringLiteral("range");
                const double stored = unit.toMap().value(key).toDouble();
                if (stored != number)
                    problem = "stored " + std::to_string(stored) + " while '" + shown.toStdString() + "' was shown";
                QPointer<QObject> reopened = make(unit);
                ASSERT_TRUE(reopened);
                const QString again = field(reopened, name)->property("text").toString();
                bool readAgain = false;
                if (locale.toDouble(again, &readAgain) != stored || !readAgain)
                    problem += " reopened, it shows '" + again.toStdString() + "'";
                QMetaObject::invokeMethod(reopened, "close");
                ASSERT_TRUE(deleteAndWait(reopened));
            }
            std::cout << what << ": shown '" << shown.toStdString() << "', OK " << (enabled ? "enabled" : "disabled")
                      << (problem.empty() ? "" : " WRONG: " + problem) << std::endl;
            if (!problem.empty())
                ++wrong;
            EXPECT_TRUE(problem.empty()) << problem;
            if (dialog && dialog->property("visible").toBool())
                QMetaObject::invokeMethod(dialog, "close");
            ASSERT_TRUE(deleteAndWait(dialog));
        }
    }
    std::cout << "classifier unit: " << wrong << " of " << 2 * texts.size() << " texts stored or shown otherwise"
              << std::endl;
}

namespace {

/// The documents whose fields keep their values apart from their texts.
std::vector<std::string> storingDocuments()
{
    std::vector<std::string> names;
    for (const auto& [path, fields] : storedValues())
        names.push_back(path.toStdString());
    return names;
}

int fromEnvironment(const char* name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : otherwise;
}

} // namespace

class DialogFieldSequenceTest : public DialogFieldTest
{
protected:
    void TearDown() override
    {
        // The position wizard answered within moments of opening: the shared tile plug-in then
        // reads a local tile's reply that its map's going had closed, and Qt says so. Nothing of
        // the dialogs' fields; the map plug-in's own, left to it.
        QStringList said = messages.texts(QtWarningMsg) + messages.texts(QtCriticalMsg);
        const int closed = said.removeAll(QStringLiteral("QIODevice::read (QNetworkReplyFileImpl): device not open"));
        if (closed > 0) {
            std::cout << "the tile plug-in read " << closed << " closed tile replies" << std::endl;
            said.removeAll(QStringLiteral("QGeoTileFetcherOsm: all providers resolved"));
            messages.clear();
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('\n')).toStdString();
        }
        DialogFieldTest::TearDown();
    }
};

// Seeded random steps of an operator on one dialog, made anew after each answer: texts typed or
// pasted into any field, Backspace, single characters, Tab, Return and clicks on the accepting
// button. After every step the accepting button is enabled only while every field holds a value
// it will store, an answer comes only then, and it keeps what the fields showed as it came.
// ZELT_DIALOG_FIELD_SEEDS and ZELT_DIALOG_FIELD_STEPS set the seeds (3) and the steps a seed (40).
TEST_P(DialogFieldSequenceTest, KeepsTheRuleAfterEveryStep)
{
    const QString path = QString::fromStdString(GetParam());
    const int seeds = fromEnvironment("ZELT_DIALOG_FIELD_SEEDS", 3);
    const int steps = fromEnvironment("ZELT_DIALOG_FIELD_STEPS", 40);
    // What the page gives the document: rights to edit, where a dialog opens without them.
    QVariantMap properties;
    if (const auto row = recipes().find(path); row != recipes().end())
        properties = row->second.properties;
    if (const auto filled = filledDialogs().find(path); filled != filledDialogs().end())
        for (auto it = filled->second.properties.cbegin(); it != filled->second.properties.cend(); ++it)
            properties.insert(it.key(), it.value());
    int answers = 0;
    int wrong = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        std::mt19937 random(static_cast<unsigned>(seed));
        QPointer<QObject> object;
        QPointer<QObject> dialog;
        QList<QQuickItem*> fields;
        QPointer<QQuickItem> button;
        std::unique_ptr<QSignalSpy> accepted;
        std::unique_ptr<QSignalSpy> saved;
        const auto leave = [&] {
            accepted.reset();
            saved.reset();
            if (dialog && dialog->property("visible").toBool()) {
                QMetaObject::invokeMethod(dialog, "close");
                EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
            }
            EXPECT_TRUE(deleteAndWait(object));
        };
        const auto openNew = [&] {
            leave();
            mapControls->setCoordinate(QGeoCoordinate(55.752, 37.605));
            QVariant made;
            QMetaObject::invokeMethod(maker.get(), "make", Q_RETURN_ARG(QVariant, made),
                                      Q_ARG(QVariant, QVariant::fromValue<QObject*>(root())),
                                      Q_ARG(QVariant, QStringLiteral("qrc:///") + path), Q_ARG(QVariant, properties));
            object = made.value<QObject*>();
            ASSERT_TRUE(object);
            dialog = dialogsOf(object).value(0);
            ASSERT_TRUE(dialog);
            QMetaObject::invokeMethod(dialog, "open");
            ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->property("opened").toBool(); }, 5000));
            ASSERT_TRUE(waitForLayout(*window));
            fields = editableFields(dialog);
            button = answeringButton(dialog);
            accepted = std::make_unique<QSignalSpy>(dialog.data(), SIGNAL(accepted()));
            auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
            if (QQuickItem* wizardButtons = findItem(content, QStringLiteral("wizardButtons")))
                saved = std::make_unique<QSignalSpy>(wizardButtons, SIGNAL(accepted()));
        };
        const auto answered = [&] { return (accepted ? accepted->count() : 0) + (saved ? saved->count() : 0); };
        openNew();
        ASSERT_FALSE(fields.isEmpty()) << path.toStdString();
        QStringList texts {QStringLiteral("5"), QStringLiteral("12.5"), QStringLiteral("-"), QString()};
        for (QQuickItem* field : fields)
            for (const Typing& typing : typingsFor(field))
                texts << typing.text;
        QQuickItem* typedInto = nullptr;
        const auto type = [&](const QString& text, bool pasted) {
            QQuickItem* field = fields.at(int(random() % unsigned(fields.size())));
            typedInto = field;
            click(field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint());
            QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window.get(), Qt::Key_Delete);
            if (pasted) {
                QGuiApplication::clipboard()->setText(text);
                QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
            } else {
                for (const QChar c : text)
                    QTest::keyClick(window.get(), c.toLatin1());
            }
            return fieldName(field).toStdString() + " '" + text.toStdString() + "'" + (pasted ? " pasted" : "");
        };
        for (int step = 0; step < steps; ++step) {
            const Snapshot before = snapshotOf(path, dialog, fields, button);
            const int answeredBefore = answered();
            std::string did;
            std::string typedOtherwise;
            const char characters[] = "0123456789.-+, e";
            switch (random() % 8) {
            case 0:
            case 1:
            case 2: {
                const QString text = texts.at(int(random() % unsigned(texts.size())));
                const bool pasted = random() % 3 == 0;
                did = type(text, pasted);
                if (typedInto && !pasted)
                    typedOtherwise = shownOtherwise(path, dialog, typedInto, text);
                break;
            }
            case 3:
                did = "Backspace";
                QTest::keyClick(window.get(), Qt::Key_Backspace);
                break;
            case 4: {
                const char c = characters[random() % (sizeof(characters) - 1)];
                did = std::string("'") + c + "'";
                QTest::keyClick(window.get(), c);
                break;
            }
            case 5:
                did = "Tab";
                QTest::keyClick(window.get(), Qt::Key_Tab);
                break;
            case 6:
                did = "Return";
                QTest::keyClick(window.get(), Qt::Key_Return);
                break;
            default:
                did = "click on the accepting button";
                if (button)
                    click(button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
                break;
            }
            std::string problems = typedOtherwise;
            if (answered() > answeredBefore) {
                ++answers;
                if (!before.allStorable)
                    problems += " answered while a field held no value it will store;";
                if (dialog)
                    problems += storedProblems(dialog, before);
                if (!problems.empty())
                    problems += " shown:" + before.showing;
                openNew();
            } else {
                const Snapshot after = snapshotOf(path, dialog, fields, button);
                if (!after.allStorable && after.enabled)
                    problems += " accepting button enabled; shown:" + after.showing;
            }
            if (!problems.empty()) {
                ++wrong;
                ADD_FAILURE() << path.toStdString() << " seed " << seed << " step " << step << " " << did << ":"
                              << problems;
            }
        }
        leave();
    }
    std::cout << path.toStdString() << ": " << seeds << " seeds x " << steps << " steps, " << answers
              << " answers, " << wrong << " steps wrong" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(StoringDialogs, DialogFieldSequenceTest, ::testing::ValuesIn(storingDocuments()), testName);

} // namespace zelttest
