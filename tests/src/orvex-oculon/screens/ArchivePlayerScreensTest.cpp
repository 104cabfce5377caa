#include "FrameCounter.h"
#include "MarkupProbe.h"
#include "OfflineMapTiles.h"
#include "ScreenGrab.h"
#include "ShellScreens.h"

#include <ArchiveWiring.h>
#include <DeviceWiring.h>
#include <MapControlsManager.h>
#include <TargetParamsVisibilitiesManager.h>
#include <TrackWiring.h>
#include <ZoneAlarmWiring.h>
#include <preferences/OculonPreferences.h>

#include <FakeArchive.h>

#include <core/archive/client/PlayerApiAdapter.h>
#include <core/archive/client/ProviderApiAdapter.h>
#include <core/archive/client/SourceApiAdapter.h>
#include <core/devices/DeviceManager.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <core/properties/QmlSafeHolder.h>
#include <core/tracks/ObjectClass.h>
#include <frontend/ArchiveWindowsHelper.h>
#include <frontend/DisplaySettingsQml.h>
#include <frontend/archive/tracks/ArchiveTracksModel.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/devices/DeviceUnitInfoModel.h>
#include <frontend/map/MapControls.h>
#include <frontend/map/MapDisplaySettingsModel.h>
#include <frontend/radar/RadarLayersQml.h>

#include <gst/gst.h>

#include <QGeoCoordinate>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QQmlContext>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <random>

namespace zelttest {

using orvexcore::DeviceAuthenticationState;
using zelt::rest::ConnectionState;
namespace archivefrontend = orvex::archive::frontend;

namespace {

QQuickItem* findIn(QObject* root, const QString& name)
{
    return findNamed<QQuickItem>(root, name);
}

QList<QQuickWindow*> windowsTitled(const QString& title)
{
    QList<QQuickWindow*> found;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->title() == title && window->isVisible())
            found.append(qobject_cast<QQuickWindow*>(window));
    }
    return found;
}

} // namespace

/// The archive player window over the archive objects as start-up builds and publishes them,
/// against a fake archive of 120 tracks that the stored settings connect to at start.
class ArchivePlayerScreensTest : public ::testing::Test
{
protected:
    ArchivePlayerScreensTest() { registerOnce(); }

    void SetUp() override
    {
        oculon::registerArchiveTypes();
        if (!gst_is_initialized())
            gst_init(nullptr, nullptr);
        FakeArchiveOptions options;
        options.device.webSocketPort = 0;
        options.trackCount = 120;
        options.pointsPerTrack = 5;
        shapeArchive(options);
        archiveOptions = options;
        archive = std::make_unique<FakeArchive>(options);
        archive->start();

        orvex::archive::core::Settings defaults = archive->clientSettings();
        // Nothing listens there: the video only tries.
        defaults.mediaStream.rtsp.host = "127.0.0.1";
        defaults.mediaStream.rtsp.port = 9;
        defaults.mediaStream.rtsp.path = "archive";
        defaults.connectOnStartup = true;
        connection = oculon::makeArchiveConnection(defaults, dir.filePath("archive.json"));
        // The fake archive answers pings on this test's own thread, so a pong needs turns of the
        // very thread that a loaded machine keeps busy with the windows: the 4 s limit, which
        // presumes a server with threads of its own, drops a live link here and the search
        // clicked meanwhile fails with "Connection error". The limit stays a bound, and it is
        // also the WebSocket handshake's.
        orvexcore::ConnectionTimings timings = connection.connection->timings();
        timings.pong = std::chrono::milliseconds(30000);
        connection.connection->setTimings(timings);

        QQmlContext* context = engine.rootContext();
        context->setContextProperty("objectClass", new orvexcore::QmlSafeHolder<orvexcore::ObjectClass>(&engine));
        context->setContextProperty("archiveWindowsHelper",
                                    new ArchiveWindowsHelper(&preferences->get().ui.mainWindow,
                                                             &preferences->get().ui.cameraWindow, &engine));
        // The map's markers read the main map's bearing, and the area wizard draws on the main
        // map's plug-in, as in the program.
        mapControls.addMapControls("mainMapControls", mainPreferences.map, mainPreferences.mapPlugin);
        mapControls.addMapControls("archiveMapControls", preferences->get().mapSettings, preferences->get().mapPlugin);
        // No network at all: the tile plug-in reads its providers from files naming empty folders.
        const QString providers = offlineTileProviders(dir.filePath("tiles"));
        for (const char* name : {"mainMapControls", "archiveMapControls"}) {
            auto* controls = qobject_cast<MapControls*>(context->contextProperty(name).value<QObject*>());
            QVariantMap plugin = controls->getPlugin();
            QVariantMap parameters = plugin.value("parameters").toMap();
            parameters.insert("osm.mapping.providersrepository.address", providers);
            plugin.insert("parameters", parameters);
            controls->setPlugin(plugin);
        }
        visibilities.addTargetParamsVisibility("archiveTargetParamsVisibility",
                                               preferences->get().targetParametersVisibility);
        context->setContextProperty("archiveDisplaySettings", &displaySettings);
        context->setContextProperty("mapDisplaySettingsModel",
                                    new MapDisplaySettingsModel(mainPreferences.mapDisplaySettings, &engine));
        auto* unitInfo = new DeviceUnitInfoModel(&units, &engine);
        context->setContextProperty("deviceUnitInfoModel", unitInfo);
        oculon::publishDevicePanels(engine, units, registry, backend, QVariantMap());
        oculon::publishFastActions(engine, mainPreferences.fastActionsVisibility,
                                   preferences->get().fastActionsVisibility);
        oculon::publishZones(engine, zones, &backend);
        const oculon::TrackDisplaySettings display
            = oculon::publishTrackDisplaySettings(engine, mainPreferences, preferences->get());

        // The archive objects in start-up's order.
        sources = std::make_unique<orvex::archive::client::SourceManagerApiAdapter>(connection.client.get(),
                                                                                    dir.filePath("sources.json"));
        oculon::publishArchiveSources(engine, connection.connection.get(), sources.get(), connection.login.get());
        player = std::make_shared<orvex::archive::client::PlayerApiAdapter>(connection.client.get(),
                                                                       connection.connection.get());
        // Start-up's link policy: one try a second.
        const zelt::net::StableLinkPolicySettings linkPolicy {std::nullopt, std::chrono::milliseconds(1000),
                                                              std::chrono::milliseconds(10000),
                                                              std::chrono::milliseconds(2000),
                                                              zelt::net::StableLinkPolicy::Action::Reconnect};
        video = std::make_shared<archivefrontend::VideoImpl>(videoprocessing::VizorsSettings(),
                                                             zelt::gst::RtspProtocols::TCP, connection.settings,
                                                             linkPolicy);
        provider = std::make_unique<orvex::archive::client::ProviderApiAdapter>(connection.client.get());
        playback = oculon::publishArchivePlayback(engine, player, video, provider.get(), connection.connection.get(),
                                                  connection.login.get(), connection.settings.connectOnStartup);
        oculon::wireArchiveConnection(connection, playback.player->connection());
        oculon::followArchiveStreamAddress(connection.connection.get(), connection.storage.get(), video.get());
        tracks = oculon::publishArchiveTracks(engine, preferences, zones.archive.get(), provider.get(),
                                              connection.client.get(), unitInfo, *display.archive);
        // Once per process: each test runs in a process of its own.
        oculon::registerArchiveSelections(tracks.broadcastStore.get(), tracks.searchStore.get());

        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return connection.connection->state() == ConnectionState::CONNECTED
                    && connection.login->state() == DeviceAuthenticationState::SUCCESS;
            },
            20000));
    }

    void TearDown() override
    {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            window->close();
        window.reset();
        EXPECT_TRUE(warnings(messages).isEmpty()) << warnings(messages).toStdString();
    }

    /// What a test changes in the archive before it starts.
    virtual void shapeArchive(FakeArchiveOptions&) {}

    ~ArchivePlayerScreensTest() override
    {
        // The engine's children go first; the stores and adapters before the client they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tracks = {};
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    }

    /// Opens the archive player window as the main window does and waits until it is on screen.
    QQuickWindow* open()
    {
        QQmlComponent component(&engine, QUrl("qrc:///archive/ArchivePlayerWindow.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString() << warnings(messages).toStdString();
        if (window)
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get(), 10000));
        return window.get();
    }

    QQuickItem* find(const char* name) const
    {
        auto* item = findIn(window.get(), QString::fromLatin1(name));
        EXPECT_TRUE(item) << name;
        return item;
    }

    /// Clicks where the item is drawn, once a frame with its laid-out place is on screen.
    void click(QQuickItem* item)
    {
        ASSERT_TRUE(item);
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->width() > 0 && item->isVisible(); }, 5000));
        ASSERT_TRUE(zelttest::FrameCounter(*item->window()).waitForFrames(1, 5000));
        QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    QString statusText() const { return find("statusLabel")->property("text").toString(); }

    QQuickItem* row(int index) const
    {
        auto* list = find("trackList");
        QQuickItem* found = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (found = findIn(list, QStringLiteral("trackRow_%1").arg(index))) != nullptr; }, 10000));
        return found;
    }

    /// "Find" with the filter as it stands, until the first page is listed.
    void findTracks(int expectedRows)
    {
        click(find("findButton"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tracks.searchModel->rowCount() == expectedRows; }, 20000))
            << tracks.searchModel->rowCount();
        ASSERT_TRUE(QTest::qWaitFor([&] { return find("trackList")->isVisible(); }, 5000));
    }

    QtMessageCapture messages;
    QTemporaryDir dir;
    FakeArchiveOptions archiveOptions;
    std::unique_ptr<FakeArchive> archive;
    oculon::ArchiveConnection connection;
    oculon::OculonPreferences mainPreferences;
    std::shared_ptr<oculon::ArchivePreferencesHolder> preferences
        = std::make_shared<oculon::ArchivePreferencesHolder>(dir.filePath("archive_prefs.json"));
    orvexcore::FixedUnitInfoManager units;
    orvexcore::DeviceManagerImpl registry {dir.filePath("devices.json")};
    oculon::BackendClient backend {&registry};
    oculon::ZoneStorages zones {dir.path()};
    oculon::RadarLayersQml radarLayers {&preferences->get().radarLayers, nullptr};
    DisplaySettingsQml displaySettings {&radarLayers, nullptr};
    std::unique_ptr<orvex::archive::client::SourceManagerApiAdapter> sources;
    std::shared_ptr<orvex::archive::core::Player> player;
    std::shared_ptr<archivefrontend::VideoImpl> video;
    std::unique_ptr<orvex::archive::client::ProviderApiAdapter> provider;
    QQmlApplicationEngine engine;
    oculon::MapControlsManager mapControls {&engine};
    oculon::TargetParamsVisibilitiesManager visibilities {&engine};
    oculon::ArchivePlaybackObjects playback {};
    oculon::ArchiveTrackObjects tracks;
    std::unique_ptr<QQuickWindow> window;
};

TEST_F(ArchivePlayerScreensTest, FindListsThePagesAndScrollingLoadsTheNext)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(window->title(), "Archive player");
    // A record never written: the window keeps its first size.
    EXPECT_EQ(window->size(), QSize(1024, 768));
    EXPECT_EQ(statusText(), "No tracks to display");
    EXPECT_FALSE(find("trackList")->isVisible());
    EXPECT_EQ(tracks.search->tracksChunkSize(), 50);

    findTracks(50);
    EXPECT_EQ(find("loadedLabel")->property("text").toString(), "Loaded 50 of 120 tracks");
    EXPECT_FALSE(find("statusLabel")->isVisible());
    auto* first = row(0);
    ASSERT_TRUE(first);
    const QVariantMap item = tracks.searchModel->data(tracks.searchModel->index(0), archivefrontend::ArchiveTrackObjectsProvider::DataRole).toMap();
    EXPECT_TRUE(findIn(first, "trackTitle")->property("text").toString().startsWith(
        QStringLiteral("Id: %1 ").arg(item.value("id").value<orvexcore::TrackId>().source)));
    EXPECT_EQ(findIn(first, "trackTimes")->property("text").toString(),
              item.value("first_timestamp").toString() + "\n" + item.value("last_timestamp").toString());
    grabWindowScreen(*window, "archive-player-screens", "found_tracks");

    // Scrolling to the end asks for the next page.
    QMetaObject::invokeMethod(find("trackList"), "positionViewAtEnd");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracks.searchModel->rowCount() == 100; }, 20000));
    EXPECT_EQ(find("loadedLabel")->property("text").toString(), "Loaded 100 of 120 tracks");
    const auto pages = archive->requests("provider/find_tracks");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(1).value("offset").toInt(), 50);
}

TEST_F(ArchivePlayerScreensTest, AFailedSearchShowsItsError)
{
    ASSERT_TRUE(open());
    archive->device().setFault("provider/find_tracks", FakeFault::ServerError);
    click(find("findButton"));
    EXPECT_EQ(statusText(), "Loading tracks...");
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusText().startsWith("Tracks loading error"); }, 20000));
    EXPECT_EQ(statusText(), "Tracks loading error: Unknown error");
    EXPECT_FALSE(find("trackList")->isVisible());
    EXPECT_FALSE(find("loadedLabel")->isVisible());
    grabWindowScreen(*window, "archive-player-screens", "search_error");

    // The next search clears the mark.
    archive->device().setFault("provider/find_tracks", FakeFault::None);
    findTracks(50);
    EXPECT_FALSE(find("statusLabel")->isVisible());
}

TEST_F(ArchivePlayerScreensTest, TheFiltersGoIntoTheSearch)
{
    tracks.search->setObjectClasses({"truck"});
    tracks.search->setAlarmLevels({});
    ASSERT_TRUE(open());
    // The stored filter checks its buttons.
    EXPECT_TRUE(find("classButton_truck")->property("checked").toBool());
    EXPECT_FALSE(find("classButton_car")->property("checked").toBool());
    click(find("classButton_truck"));
    click(find("classButton_human"));
    click(find("classButton_car"));
    EXPECT_EQ(tracks.search->objectClasses(), (QList<QString> {"car", "human"}));
    EXPECT_EQ(preferences->get().trackDisplay.objectClasses,
              (oculon::TrackArchiveDisplay::ObjectClasses {orvexcore::ObjectClass::CAR,
                                                           orvexcore::ObjectClass::HUMAN}));
    click(find("levelButton_none"));
    click(find("levelButton_critical"));
    EXPECT_EQ(tracks.search->alarmLevels(), (QList<QString> {"critical", "none"}));

    // One dialog at a time: the priority dialog closes the count dialog.
    auto* panel = find("filterPanel");
    const auto openDialog = [&](const char* button) -> QObject* {
        // A closing dialog still holds the input: the click waits until it is gone.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->property("dialog").value<QObject*>() == nullptr; }, 5000));
        click(find(button));
        auto* dialog = panel->property("dialog").value<QObject*>();
        EXPECT_TRUE(dialog) << button;
        if (dialog)
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000)) << button;
        return dialog;
    };
    QPointer<QObject> countDialog = openDialog("countButton");
    ASSERT_TRUE(countDialog);
    countDialog->setProperty("value", 3);
    QMetaObject::invokeMethod(countDialog, "accept");
    EXPECT_EQ(tracks.search->minAlarmEventsCount(), 3);
    EXPECT_EQ(find("countButton")->property("text").toString(), "3");
    EXPECT_TRUE(QTest::qWaitFor([&] { return countDialog.isNull(); }, 5000));

    countDialog = openDialog("countButton");
    ASSERT_TRUE(countDialog);
    QVariant opened;
    QMetaObject::invokeMethod(panel, "openPriorityDialog", Q_RETURN_ARG(QVariant, opened));
    auto* priorityDialog = opened.value<QObject*>();
    ASSERT_TRUE(priorityDialog);
    EXPECT_EQ(panel->property("dialog").value<QObject*>(), priorityDialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return countDialog.isNull(); }, 5000));
    EXPECT_EQ(tracks.search->minAlarmEventsCount(), 3);
    priorityDialog->setProperty("first", 1.5);
    priorityDialog->setProperty("second", 7.25);
    grabWindowScreen(*window, "archive-player-screens", "priority_dialog");
    QMetaObject::invokeMethod(priorityDialog, "accept");
    EXPECT_EQ(tracks.search->minPriorityScore(), 1.5);
    EXPECT_EQ(tracks.search->maxPriorityScore(), 7.25);
    EXPECT_EQ(find("priorityButton")->property("text").toString(), "1.50 - 7.25");

    // The time range dialog: a start alone, then both bounds cleared.
    QObject* rangeDialog = openDialog("timeButton");
    ASSERT_TRUE(rangeDialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !archive->requests("provider/find_track_dates").isEmpty(); }, 10000));
    const QDateTime from(QDate(2024, 3, 1), QTime(9, 30));
    rangeDialog->setProperty("startDate", from);
    grabWindowScreen(*window, "archive-player-screens", "time_range_dialog");
    QMetaObject::invokeMethod(rangeDialog, "accept");
    EXPECT_EQ(tracks.search->minDateTime(), from);
    EXPECT_FALSE(tracks.search->maxDateTime().isValid());
    EXPECT_EQ(find("timeButton")->property("text").toString(),
              "From: " + QLocale().toString(from, "dd/MM/yyyy hh:mm:ss") + "\nTo: Any");
    rangeDialog = openDialog("timeButton");
    ASSERT_TRUE(rangeDialog);
    EXPECT_EQ(rangeDialog->property("startDate").toDateTime(), from);
    rangeDialog->setProperty("startDate", QVariant());
    QMetaObject::invokeMethod(rangeDialog, "accept");
    EXPECT_FALSE(tracks.search->minDateTime().isValid());
    EXPECT_EQ(find("timeButton")->property("text").toString(), "Any");
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->property("dialog").value<QObject*>() == nullptr; }, 5000));

    // The page size and the filter reach the server.
    auto* pageSize = find("pageSizeBox");
    pageSize->setProperty("currentIndex", 0);
    EXPECT_EQ(tracks.search->tracksChunkSize(), 20);
    findTracks(20);
    const QJsonObject query = archive->requests("provider/find_tracks").last();
    EXPECT_EQ(query.value("count").toInt(), 20) << QJsonDocument(query).toJson().toStdString();

    // Hiding the sidebar closes the open dialog.
    QPointer<QObject> lastDialog = openDialog("countButton");
    ASSERT_TRUE(lastDialog);
    find("trackSidebar")->setVisible(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return lastDialog.isNull(); }, 5000));
    EXPECT_EQ(panel->property("dialog").value<QObject*>(), nullptr);
}

// The priority score range of the filter, a bound typed by keys and answered by Return or by OK:
// the filter takes the bounds only while both fields hold a number from 0 to 999.9, and then
// exactly what they show; a text beyond the top or a cleared field keeps the dialog open with OK
// disabled, and the filter as it was.
TEST_F(ArchivePlayerScreensTest, ThePriorityRangeTakesOnlyTheBoundsItShows)
{
    ASSERT_TRUE(open());
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    QQuickItem* panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (panel = findIn(window.get(), QStringLiteral("filterPanel"))) != nullptr; }, 10000));
    struct Case
    {
        const char* field;
        const char* typed;
        bool byReturn;
        /// The bounds the filter holds afterwards; the old ones when the text holds no bound.
        double first;
        double second;
    };
    std::vector<Case> cases;
    for (const bool byReturn : {true, false}) {
        cases.push_back({"secondField", "1000", byReturn, 1.5, 7.25});
        cases.push_back({"secondField", "999.99", byReturn, 1.5, 7.25});
        cases.push_back({"secondField", "", byReturn, 1.5, 7.25});
        cases.push_back({"firstField", "1000", byReturn, 1.5, 7.25});
        cases.push_back({"firstField", "", byReturn, 1.5, 7.25});
        cases.push_back({"secondField", "999.9", byReturn, 1.5, 999.9});
        cases.push_back({"firstField", "2.5", byReturn, 2.5, 7.25});
    }
    int wrong = 0;
    for (const Case& row : cases) {
        const std::string what = std::string(row.field) + " '" + row.typed + "' " + (row.byReturn ? "Return" : "OK");
        SCOPED_TRACE(what);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->property("dialog").value<QObject*>() == nullptr; }, 5000));
        // Each case from the same filter.
        tracks.search->setMinPriorityScore(1.5);
        tracks.search->setMaxPriorityScore(7.25);
        click(find("priorityButton"));
        QPointer<QObject> dialog = panel->property("dialog").value<QObject*>();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000));
        const double firstBefore = tracks.search->minPriorityScore();
        const double secondBefore = tracks.search->maxPriorityScore();
        auto* content = qvariant_cast<QQuickItem*>(dialog->property("contentItem"));
        QPointer<QQuickItem> field = findIn(content, QString::fromLatin1(row.field));
        ASSERT_TRUE(field);
        click(field);
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Delete);
        for (const char* c = row.typed; *c; ++c)
            QTest::keyClick(window.get(), *c);
        ASSERT_EQ(field->property("text").toString(), QString::fromLatin1(row.typed));
        auto* footer = dialog->property("footer").value<QObject*>();
        QVariant ok;
        QMetaObject::invokeMethod(footer, "button", Q_RETURN_ARG(QVariant, ok), Q_ARG(QVariant, 0x00000400));
        auto* okButton = ok.value<QQuickItem*>();
        ASSERT_TRUE(okButton);
        if (&row == &cases.front())
            grabWindowScreen(*window, "archive-player-screens", "priority_dialog_beyond_the_top");
        const bool takes = row.first != firstBefore || row.second != secondBefore;
        const bool okEnabled = okButton->isEnabled();
        if (row.byReturn)
            QTest::keyClick(window.get(), Qt::Key_Return);
        else
            click(okButton);
        // An answer closes the dialog at once: it is no longer open while its exit runs.
        const bool closed = !dialog || !dialog->property("opened").toBool();
        const double first = tracks.search->minPriorityScore();
        const double second = tracks.search->maxPriorityScore();
        std::cout << what << ": OK " << (okEnabled ? "enabled" : "disabled") << ", " << (closed ? "closed" : "open")
                  << ", shown '" << (field ? field->property("text").toString().toStdString() : std::string(row.typed))
                  << "', filter " << first << " - " << second << std::endl;
        const bool right = okEnabled == takes && closed == takes && first == row.first && second == row.second;
        wrong += right ? 0 : 1;
        EXPECT_EQ(okEnabled, takes);
        EXPECT_EQ(closed, takes);
        EXPECT_EQ(first, row.first);
        EXPECT_EQ(second, row.second);
        if (closed) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return panel->property("dialog").value<QObject*>() == nullptr; }, 5000));
        } else {
            // Still showing the typed text, which the operator leaves by Escape.
            EXPECT_EQ(field ? field->property("text").toString() : QString(), QString::fromLatin1(row.typed));
            QTest::keyClick(window.get(), Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, 5000));
            EXPECT_EQ(tracks.search->minPriorityScore(), firstBefore);
            EXPECT_EQ(tracks.search->maxPriorityScore(), secondBefore);
        }
    }
    std::cout << wrong << " of " << cases.size() << " cases wrong" << std::endl;
}

TEST_F(ArchivePlayerScreensTest, TheInfoWindowSliderMovesTheMapPoint)
{
    ASSERT_TRUE(open());
    findTracks(50);
    auto* first = row(0);
    ASSERT_TRUE(first);
    click(findIn(first, "infoButton"));
    const QVariantMap item = tracks.searchModel->data(tracks.searchModel->index(0), archivefrontend::ArchiveTrackObjectsProvider::DataRole).toMap();
    const QString title = QStringLiteral("Track info - Id: %1").arg(item.value("id").value<orvexcore::TrackId>().source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled(title).size() == 1; }, 5000));
    EXPECT_TRUE(tracks.searchStore->track(0).selected);
    EXPECT_TRUE(tracks.searchStore->track(0).showInfo);
    auto* selected = qobject_cast<QAbstractItemModel*>(tracks.filteredModels->selectedTracksModel());
    ASSERT_TRUE(selected);
    ASSERT_EQ(selected->rowCount(), 1);

    // A second click raises the same window.
    click(findIn(first, "infoButton"));
    EXPECT_EQ(windowsTitled(title).size(), 1);

    QQuickWindow* info = windowsTitled(title).first();
    auto* slider = findIn(info, "pointSlider");
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->property("floatValue").toInt(), 5);
    const auto& points = tracks.searchStore->track(0).origin.points;
    ASSERT_EQ(points.size(), 5);
    const auto position = [&] {
        return selected->data(selected->index(0, 0), archivefrontend::ArchiveTrackObjectsProvider::PositionRole)
            .value<QGeoCoordinate>();
    };
    QMetaObject::invokeMethod(slider, "sliderValueChanged", Q_ARG(qreal, 1));
    EXPECT_EQ(tracks.searchStore->track(0).currentPointIndex, 0);
    EXPECT_EQ(position(), points.at(0).coord);
    QMetaObject::invokeMethod(slider, "sliderValueChangeFinished", Q_ARG(qreal, 5));
    EXPECT_EQ(tracks.searchStore->track(0).currentPointIndex, 4);
    EXPECT_EQ(position(), points.at(4).coord);
    // The picture shows the track in blue at the middle of the map, and the map keeps its view.
    find("archiveMap")->setProperty("center", QVariant::fromValue(points.at(2).coord));
    find("archiveMap")->setProperty("zoomLevel", 13);
    auto* controls = engine.rootContext()->contextProperty("archiveMapControls").value<QObject*>();
    EXPECT_EQ(controls->property("coordinate").value<QGeoCoordinate>(), points.at(2).coord);
    grabWindowScreen(*window, "archive-player-screens", "track_info");

    // Closing the info window hides the track again.
    info->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled(title).isEmpty(); }, 5000));
    EXPECT_FALSE(tracks.searchStore->track(0).selected);
    EXPECT_FALSE(tracks.searchStore->track(0).showInfo);

    // The visibility button shows and hides the track with its information.
    click(findIn(first, "visibilityButton"));
    EXPECT_TRUE(tracks.searchStore->track(0).selected);
    EXPECT_TRUE(tracks.searchStore->track(0).showInfo);
    click(findIn(first, "visibilityButton"));
    EXPECT_FALSE(tracks.searchStore->track(0).selected);
    EXPECT_FALSE(tracks.searchStore->track(0).showInfo);
}

TEST_F(ArchivePlayerScreensTest, PlayingATrackBroadcastsItsTracksAndRunsTheClock)
{
    ASSERT_TRUE(open());
    findTracks(50);
    auto* first = row(0);
    ASSERT_TRUE(first);
    const QVariantMap item = tracks.searchModel->data(tracks.searchModel->index(0), archivefrontend::ArchiveTrackObjectsProvider::DataRole).toMap();
    const QDateTime start = QDateTime::fromString(item.value("first_timestamp").toString(), "hh:mm:ss dd.MM.yyyy");
    ASSERT_TRUE(start.isValid());

    QSignalSpy broadcast(tracks.broadcastModel, &QAbstractItemModel::rowsInserted);
    // The seek reaches the server before the play.
    click(findIn(first, "playTrackButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return archive->playerState() == "PLAYING"; }, 20000));
    EXPECT_EQ(archive->rawPaths().filter(QRegularExpression("/player/(seek|play)$")),
              (QStringList {"/api/v1/player/seek", "/api/v1/player/play"}));
    const auto seeks = archive->requests("player/seek");
    ASSERT_EQ(seeks.size(), 1);
    EXPECT_EQ(QDateTime::fromString(seeks.first().value("seek").toString(), Qt::ISODate).toMSecsSinceEpoch(),
              start.toMSecsSinceEpoch())
        << QJsonDocument(seeks.first()).toJson().toStdString();
    // The broadcast tracks reach the map's models, and the clock runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broadcast.count() > 0; }, 20000));
    auto* clock = find("currentTimeLabel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clock->property("text").toString().isEmpty(); }, 20000));
    const QString shown = clock->property("text").toString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock->property("text").toString() != shown; }, 20000));
    grabWindowScreen(*window, "archive-player-screens", "playing");

    click(find("stopButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return archive->playerState() == "STOPPED"; }, 20000));
}

/// The archive server ends while it plays: the clock stands, also through a Stop and a Play that
/// cannot reach it; the server comes back on the same addresses with the sessions it had, stopped
/// as a restarted server is, and the Play pressed while it was gone, the operator's last press, is
/// carried out: it plays again and the clock runs.
TEST_F(ArchivePlayerScreensTest, TheClockStandsWhileTheServerIsGoneAndRunsAgainAfterItsReturnAndPlay)
{
    ASSERT_TRUE(open());
    auto* clock = find("currentTimeLabel");
    ASSERT_TRUE(clock);
    const auto text = [&] { return clock->property("text").toString(); };
    // Whether the clock moves on within two of its periods.
    const auto runs = [&] {
        const QString before = text();
        return QTest::qWaitFor([&] { return text() != before; }, 2500);
    };
    click(find("playButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return archive->playerState() == "PLAYING"; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !text().isEmpty(); }, 20000));
    EXPECT_TRUE(runs()) << "playing, and the clock stands at " << text().toStdString();

    // The next server, not yet listening, keeps this one's sessions; this one ends.
    FakeArchiveOptions nextOptions = archiveOptions;
    nextOptions.device.httpPort = archive->httpSettings().port;
    nextOptions.device.webSocketPort = archive->webSocketSettings().port;
    auto next = std::make_unique<FakeArchive>(nextOptions);
    next->device().adoptTokensOf(archive->device());
    // The client's socket, closed by its peer, warns of its notifier as Qt's sockets do; no other
    // warning may come with the loss, until the link is back.
    auto loss = std::make_unique<QtMessageCapture>();
    archive.reset();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return connection.connection->state() != ConnectionState::CONNECTED; }, 20000));
    EXPECT_FALSE(runs()) << "the server is gone, and the clock runs on at " << text().toStdString();
    click(find("stopButton"));
    click(find("playButton"));
    EXPECT_FALSE(runs()) << "Stop and Play could not reach the server, and the clock runs on at "
                         << text().toStdString();
    grabWindowScreen(*window, "archive-player-screens", "clock_server_gone");

    archive = std::move(next);
    archive->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.connection->state() == ConnectionState::CONNECTED; }, 20000));
    QStringList lossWarnings = warnings(*loss).split('\n', Qt::SkipEmptyParts);
    lossWarnings.removeAll("QSocketNotifier: Invalid socket specified");
    EXPECT_TRUE(lossWarnings.isEmpty()) << lossWarnings.join('\n').toStdString();
    loss.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return archive->playerState() == "PLAYING"; }, 20000));
    EXPECT_TRUE(runs()) << "the server plays again, and the clock stands at " << text().toStdString();
    grabWindowScreen(*window, "archive-player-screens", "clock_server_back");
    click(find("stopButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return archive->playerState() == "STOPPED"; }, 20000));
}

/// The player window against an archive that, while it plays, tells the moment it has reached
/// every second of wall time, or one that tells only the moments at which it starts, pauses and
/// stops and plays a second of the recording per second.
class ArchiveClockScreensTest : public ArchivePlayerScreensTest, public ::testing::WithParamInterface<int>
{
protected:
    void shapeArchive(FakeArchiveOptions& options) override
    {
        options.momentEvery = std::chrono::milliseconds(GetParam());
        if (GetParam() == 0)
            options.playTick = std::chrono::milliseconds(1000);
    }
};

/// Random sequences of what an operator does on the bar and the track list: a moment picked on
/// the day's strip, Play, a track row's play, Stop. After every play that the server answered
/// with "playing", the clock shows the moment played from and then a later one, within a few
/// seconds; after a stop it shows the moment the server stopped at, and stays there. Against the
/// archive that tells no more than that, the clock shows the moment the server plays at within a
/// second, also after a play from another moment while it plays, of which the server tells nothing.
TEST_P(ArchiveClockScreensTest, TheClockRunsAfterEveryAnsweredPlayAndStandsAfterAStop)
{
    ASSERT_TRUE(open());
    findTracks(50);
    auto* clock = find("currentTimeLabel");
    auto* strip = find("archiveTimeline");
    ASSERT_TRUE(clock && strip);
    const auto shown
        = [&] { return QDateTime::fromString(clock->property("text").toString(), "dd-MM-yyyy\nhh:mm:ss"); };
    const auto served = [&](const char* route) { return archive->requests(route).size(); };
    enum Action { PickMoment, BarPlay, RowPlay, Stop };
    const char* const names[] = {"moment picked", "Play", "track row's play", "Stop"};
    for (const unsigned seed : {20261228u, 20261229u}) {
        std::mt19937 random(seed);
        QStringList history;
        for (int step = 0; step < 8; ++step) {
            const Action action = static_cast<Action>(std::uniform_int_distribution<int>(0, 3)(random));
            history << names[action];
            SCOPED_TRACE(testing::Message()
                         << "seed " << seed << ", step " << step << ": " << history.join(", ").toStdString());
            if (action == PickMoment) {
                const double x = std::uniform_real_distribution<double>(0.05, 0.95)(random);
                const QString before = find("timeInput")->property("text").toString();
                QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                                  strip->mapToScene(QPointF(strip->width() * x, strip->height() / 2)).toPoint());
                // The strip gives whole minutes; a click may land on the minute already there.
                QTest::qWaitFor([&] { return find("timeInput")->property("text").toString() != before; }, 2000);
                continue;
            }
            if (action == Stop) {
                const int stops = served("player/stop");
                click(find("stopButton"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return served("player/stop") > stops; }, 20000));
                ASSERT_TRUE(QTest::qWaitFor([&] { return archive->playerState() == "STOPPED"; }, 20000));
                const QDateTime at = archive->playerPosition();
                ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == at; }, 10000))
                    << "shows " << clock->property("text").toString().toStdString() << ", stopped at "
                    << at.toString(Qt::ISODate).toStdString();
                // Longer than a period of the clock's own timer.
                QElapsedTimer watched;
                watched.start();
                QTest::qWaitFor([&] { return shown() != at || watched.elapsed() > 1500; }, 3000);
                EXPECT_EQ(shown(), at) << "the stopped clock moved";
                continue;
            }
            QDateTime from;
            const int plays = served("player/play");
            if (action == BarPlay) {
                from = QDateTime::fromString(find("dateInput")->property("text").toString() + " "
                                                 + find("timeInput")->property("text").toString(),
                                             "dd-MM-yyyy hh:mm");
                click(find("playButton"));
            } else {
                // The operator scrolls the row into view first.
                const int index = std::uniform_int_distribution<int>(0, 9)(random);
                QMetaObject::invokeMethod(find("trackList"), "positionViewAtIndex", Q_ARG(int, index),
                                          Q_ARG(int, 0 /* ListView.Beginning */));
                auto* row = this->row(index);
                ASSERT_TRUE(row);
                const QVariantMap item = tracks.searchModel
                                             ->data(tracks.searchModel->index(index),
                                                    archivefrontend::ArchiveTrackObjectsProvider::DataRole)
                                             .toMap();
                from = QDateTime::fromString(item.value("first_timestamp").toString(), "hh:mm:ss dd.MM.yyyy");
                click(findIn(row, "playTrackButton"));
            }
            ASSERT_TRUE(from.isValid());
            // The server answered the play with "playing".
            const bool answered = QTest::qWaitFor(
                [&] { return served("player/play") > plays && archive->playerState() == "PLAYING"; }, 20000);
            if (!answered)
                grabWindowScreen(*window, "archive-player-screens", "clock_unanswered");
            ASSERT_TRUE(answered) << "plays served " << served("player/play") << " (before the click " << plays
                                  << "), the archive's player " << archive->playerState().toStdString();
            // It shows the moment played from, then a later one. The play goes once the seek is
            // answered, and a playing server moves on meanwhile (a second each tick of this
            // archive's player): its start may lie a few seconds past the moment chosen.
            QDateTime start;
            bool sawFrom = false;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    if (!sawFrom && shown() >= from && shown() <= from.addSecs(10)) {
                        sawFrom = true;
                        start = shown();
                    }
                    return sawFrom && shown() > start;
                },
                10000))
                << (sawFrom ? "" : "never showed the moment played from; ") << "shows "
                << clock->property("text").toString().toStdString() << ", played from "
                << from.toString(Qt::ISODate).toStdString();
            if (GetParam() == 0) {
                // What the server plays, as the clock shows it: now, and two seconds on.
                const auto near = [&] {
                    const QDateTime at = archive->playerPosition();
                    return shown().isValid() && std::abs(shown().secsTo(at)) <= 1;
                };
                for (int second = 0; second < 2; ++second) {
                    const QDateTime at = archive->playerPosition();
                    ASSERT_TRUE(QTest::qWaitFor([&] { return archive->playerPosition() > at; }, 10000));
                    ASSERT_TRUE(QTest::qWaitFor(near, 3000))
                        << "shows " << clock->property("text").toString().toStdString() << ", the server plays at "
                        << archive->playerPosition().toString(Qt::ISODate).toStdString();
                }
            }
        }
    }
    grabWindowScreen(*window, "archive-player-screens",
                     QStringLiteral("clock_after_sequences_%1").arg(GetParam() ? "moments" : "no_moments"));
}

INSTANTIATE_TEST_SUITE_P(Screens, ArchiveClockScreensTest, ::testing::Values(1000, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? std::string("MomentsEverySecond") : std::string("NoMoments");
                         });

TEST_F(ArchivePlayerScreensTest, TheCameraWindowOpensOnceAndTheGeometrySurvives)
{
    preferences->get().ui.mainWindow.rect = QRect(40, 30, 1100, 800);
    ASSERT_TRUE(open());
    EXPECT_EQ(window->size(), QSize(1100, 800));

    click(find("cameraButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled("Camera video player").size() == 1; }, 5000));
    click(find("cameraButton"));
    EXPECT_EQ(windowsTitled("Camera video player").size(), 1);
    QQuickWindow* camera = windowsTitled("Camera video player").first();
    EXPECT_EQ(camera->size(), QSize(640, 480));
    auto* pin = findIn(camera, "pinButton");
    click(pin);
    EXPECT_TRUE(preferences->get().ui.cameraWindow.staysOnTop);
    EXPECT_TRUE(camera->flags() & Qt::WindowStaysOnTopHint);
    grabWindowScreen(*window, "archive-player-screens", "camera_window");
    camera->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled("Camera video player").isEmpty(); }, 5000));
    click(find("cameraButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowsTitled("Camera video player").size() == 1; }, 5000));

    // A new size and a filter change are written to the record, kept in the file over a restart,
    // and taken by the next window.
    window->resize(1000, 700);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return preferences->get().ui.mainWindow.rect.size() == QSize(1000, 700); }, 5000));
    const bool drone = !find("classButton_drone")->property("checked").toBool();
    click(find("classButton_drone"));
    EXPECT_EQ(tracks.search->objectClasses().contains("drone"), drone);
    preferences->save();
    oculon::ArchivePreferencesHolder restarted(dir.filePath("archive_prefs.json"));
    EXPECT_EQ(restarted.get().ui.mainWindow.rect.size(), QSize(1000, 700));
    EXPECT_TRUE(restarted.get().ui.cameraWindow.staysOnTop);
    EXPECT_EQ(restarted.get().trackDisplay.objectClasses.contains(orvexcore::ObjectClass::DRONE), drone);
    window.reset();
    ASSERT_TRUE(open());
    EXPECT_EQ(window->size(), QSize(1000, 700));
    EXPECT_EQ(find("classButton_drone")->property("checked").toBool(), drone);
}

TEST_F(ArchivePlayerScreensTest, TheAreaWizardKeepsOneZoneAndTheSettingsOpen)
{
    ASSERT_TRUE(open());
    auto* panel = find("filterPanel");
    EXPECT_EQ(find("areaButton")->property("text").toString(), "Any");
    click(find("areaButton"));
    QPointer<QObject> wizard = panel->property("dialog").value<QObject*>();
    ASSERT_TRUE(wizard);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->property("opened").toBool(); }, 5000));
    auto* clear = wizard->property("clearButton").value<QQuickItem*>();
    ASSERT_TRUE(clear);
    EXPECT_FALSE(clear->isEnabled());
    auto* zoneModel = wizard->property("zoneModel").value<QAbstractItemModel*>();
    ASSERT_TRUE(zoneModel);
    const QGeoCoordinate centre(55.75, 37.6);
    QVariantList path;
    for (const auto& offset : {QPointF(0, 0), QPointF(0.01, 0), QPointF(0.01, 0.01), QPointF(0, 0.01)})
        path << QVariant::fromValue(QGeoCoordinate(centre.latitude() + offset.x(), centre.longitude() + offset.y()));
    QMetaObject::invokeMethod(zoneModel, "addZone", Q_ARG(QVariantList, path));
    ASSERT_EQ(zoneModel->rowCount(), 1);
    EXPECT_TRUE(clear->isEnabled());
    grabWindowScreen(*window, "archive-player-screens", "area_wizard");
    click(clear);
    EXPECT_EQ(zoneModel->rowCount(), 0);
    EXPECT_FALSE(clear->isEnabled());
    QMetaObject::invokeMethod(zoneModel, "addZone", Q_ARG(QVariantList, path));
    // Accepting submits the zone to the archive zone storage and names the area "Selected".
    QMetaObject::invokeMethod(wizard->property("page").value<QObject*>(), "zoneCoordinatesSaved");
    EXPECT_TRUE(QTest::qWaitFor([&] { return wizard.isNull(); }, 5000));
    EXPECT_EQ(zones.archive->zones()->count(), 1);
    // The wizard's own accept path recomputes the text; saved from the map, the next opening does.
    QVariant reopened;
    QMetaObject::invokeMethod(panel, "openAreaDialog", Q_RETURN_ARG(QVariant, reopened));
    ASSERT_TRUE(reopened.value<QObject*>());
    QMetaObject::invokeMethod(reopened.value<QObject*>(), "accept");
    EXPECT_EQ(find("areaButton")->property("text").toString(), "Selected");

    // The settings dialog opens over the window and goes when it closes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->property("dialog").value<QObject*>() == nullptr; }, 5000));
    click(find("settingsButton"));
    QPointer<QObject> settings = findNamed<QObject>(window.get(), QStringLiteral("archiveSettings"));
    ASSERT_TRUE(settings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->property("opened").toBool(); }, 5000));
    grabWindowScreen(*window, "archive-player-screens", "settings");
    QMetaObject::invokeMethod(settings, "close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings.isNull(); }, 5000));
}

} // namespace zelttest

namespace zelttest {

/// The same window with a search allowed 60 tracks at the most.
class ArchivePlayerOverloadTest : public ArchivePlayerScreensTest
{
protected:
    void SetUp() override
    {
        preferences->get().trackProvider.maxTracksCount = 60;
        ArchivePlayerScreensTest::SetUp();
    }
};

TEST_F(ArchivePlayerOverloadTest, TheLoadedCountTurnsRedAtTheCap)
{
    ASSERT_TRUE(open());
    findTracks(50);
    auto* loaded = find("loadedLabel");
    const QColor error("#F44336");
    EXPECT_NE(loaded->property("color").value<QColor>(), error);
    QMetaObject::invokeMethod(find("trackList"), "positionViewAtEnd");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tracks.searchModel->rowCount() == 100; }, 20000));
    EXPECT_EQ(loaded->property("text").toString(), "Loaded 100 of 120 tracks");
    EXPECT_EQ(loaded->property("color").value<QColor>(), error);
    // No page beyond the cap.
    QMetaObject::invokeMethod(find("trackList"), "positionViewAtEnd");
    QTest::qWait(500);
    EXPECT_EQ(archive->requests("provider/find_tracks").size(), 2);
    grabWindowScreen(*window, "archive-player-screens", "overloaded");
}

/// Archive tracks whose device, as the archive names it, reads as markup.
class ArchiveTrackMarkupTest : public MarkupNames<ArchivePlayerScreensTest>
{
public:
    using Screen = MarkupScreen<ArchiveTrackMarkupTest>;
    static const std::vector<Screen> screens;

protected:
    void shapeArchive(FakeArchiveOptions& options) override
    {
        const FakeArchive generated(options);
        QJsonArray named;
        for (const QJsonValue& value : generated.tracks()) {
            QJsonObject track = value.toObject();
            QJsonObject id = track["id"].toObject();
            id["device"] = markup;
            track["id"] = id;
            named.append(track);
        }
        options.tracks = named;
    }
};

const std::vector<ArchiveTrackMarkupTest::Screen> ArchiveTrackMarkupTest::screens {
    {"trackList",
     [](ArchiveTrackMarkupTest& t) {
         if (!t.open())
             return QString();
         t.findTracks(50);
         return t.row(0) ? MarkupProbe::shownOnce(t.markup) : QString();
     }},
};

TEST_P(ArchiveTrackMarkupTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(screens, engine, [this] { return window.get(); }, "archive-player-screens");
}

INSTANTIATE_TEST_SUITE_P(Screens, ArchiveTrackMarkupTest, markupCases(int(ArchiveTrackMarkupTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(ArchiveTrackMarkupTest::screens, info.param);
                         });

} // namespace zelttest
