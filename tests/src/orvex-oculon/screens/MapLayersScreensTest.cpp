// The radar, zone and target layers and the map elements over the real models on offline "osm":
// radars of the fake radar facets behind a device list, the live track store with its models,
// the traces provider and helper, the target parameter switches and the radar layer switches.
#include "MapScreenFixture.h"
#include "MarkupProbe.h"
#include "ScreenGrab.h"

#include <FakeRadarDevice.h>
#include <TargetParamsVisibilitiesManager.h>
#include <TrackWiring.h>

#include <core/devices/DeviceManager.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <core/properties/PropertiesHelper.h>
#include <frontend/radar/RadarLayersQml.h>
#include <frontend/radar/RadarQml.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>
#include <orvex-oculon/preferences/ArchivePreferences.h>
#include <orvex-oculon/preferences/OculonPreferences.h>

#include <json/JsonUtilities>

#include <QAbstractListModel>
#include <QJsonArray>
#include <QGeoCoordinate>
#include <QQmlContext>
#include <QTest>

#include <cmath>

namespace zelttest {

using orvexcore::AlarmLevel;
using orvexcore::DeviceUnitType;
using orvexcore::ObjectClass;

namespace {

/// The device list as the map reads it: "uid" and "name", and a radar adapter per row over a
/// radar of the fake facets.
class RadarListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Entry
    {
        QString uid;
        QString name;
        std::shared_ptr<FakeRadarDevice> radar;
    };

    explicit RadarListModel(std::vector<Entry> entries, QObject* parent)
        : QAbstractListModel(parent)
        , m_entries(std::move(entries))
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Entry& entry = m_entries.at(static_cast<size_t>(index.row()));
        return role == Qt::UserRole + 1 ? entry.uid : entry.name;
    }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole + 1, "uid"}, {Qt::UserRole + 2, "name"}}; }

    Q_INVOKABLE oculon::RadarQml* makeRadarAdapter(int row)
    {
        return new oculon::RadarQml(std::weak_ptr<orvexcore::Radar>(m_entries.at(static_cast<size_t>(row)).radar), this);
    }

private:
    std::vector<Entry> m_entries;
};

/// The device states as the map asks for them, changed by the test.
class DeviceStates : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE int connectionState(const QString& uid) const { return connection.value(uid, 1); }
    Q_INVOKABLE int authenticationState(const QString& uid) const { return authentication.value(uid, 0); }

    void setConnection(const QString& uid, int state)
    {
        connection[uid] = state;
        emit connectionStateChanged(uid, state);
    }

    QHash<QString, int> connection;
    QHash<QString, int> authentication;

signals:
    void connectionStateChanged(const QString& uid, int state);
    void authenticationStateChanged(const QString& uid, int state);
};

class LayerTrackStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::processRemove;
    using BaseTrackObjectsProviderImpl::processTracks;
    using BaseTrackObjectsProviderImpl::setSelected;
};

/// A radar at the map's centre facing east, whose sector 0 holds one zone out to \a reach.
std::shared_ptr<FakeRadarDevice> radarAt(double reach, DeviceType::Value type = DeviceType::SECTORS_360)
{
    auto radar = std::make_shared<FakeRadarDevice>();
    radar->connectedValue = true;
    radar->connectionStateValue = orvexcore::ConnectionState::CONNECTED;
    radar->positionValue = {QGeoCoordinate(55.75, 37.6), 90};
    oculon::RadarWorkzone workzone(type, Sector::SECTOR_0);
    for (auto& sector : workzone.sectors) {
        auto& zone = sector.zones[1];
        zone.enabled = true;
        zone.azimuthMin = -20;
        zone.azimuthMax = 20;
        zone.radiusMin = 50;
        zone.radiusMax = reach;
    }
    radar->workzoneValue = workzone;
    return radar;
}

orvexcore::Track layerTrack(int source, const char* unit, AlarmLevel::Value level, ObjectClass::Value cls)
{
    orvexcore::Track track;
    track.id = {source, QStringLiteral("u%1").arg(source), QString::fromLatin1(unit), QStringLiteral("d1")};
    track.objectClass = cls;
    track.alarmLevel = level;
    for (int i = 0; i < 3; ++i) {
        orvexcore::TrackPoint point;
        point.coord = QGeoCoordinate(55.7485 + source * 0.0006, 37.5985 + i * 0.0004, 120);
        point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(source * 10 + i);
        point.meter.amplitude = 42.125;
        track.points.append(point);
    }
    return track;
}

} // namespace

class MapLayersScreensTest : public MapScreenFixture
{
protected:
    MapLayersScreensTest()
    {
        units.setInfos({{DeviceUnitType::RADAR, "Radar", "r1"},
                        {DeviceUnitType::COMBINER, "Combiner", "c1"},
                        {DeviceUnitType::CAMERA, "Camera", "k1"}});
        orvexcore::Device device("North", Model::TQ_210, {"127.0.0.1", 1});
        device.setId("radar-1");
        registry.insert(std::move(device));
        QQmlContext* context = engine.rootContext();
        context->setContextProperty(QStringLiteral("deviceHelper"), &states);
        for (const char* name : {"camerasHelper", "recordsPlayerModel", "recordsPlayerController"})
            context->setContextProperty(QString::fromLatin1(name), QVariant::fromValue<QObject*>(nullptr));
        context->setContextProperty(QStringLiteral("testRadarLayers"), &layers);
        // Every target with its track and hint.
        preferences.targetDisplaySettings.trackHighlight = oculon::TargetHighlight::ALL;
        preferences.targetDisplaySettings.infoHighlight = oculon::TargetHighlight::ALL;
        const oculon::TrackDisplaySettings settings
            = oculon::publishTrackDisplaySettings(engine, preferences, archivePreferences);
        for (auto type : {DeviceUnitType::RADAR, DeviceUnitType::COMBINER, DeviceUnitType::CAMERA})
            settings.main->setVisibleForDeviceUnitType(type, true);
        settings.main->setVisibleForObjectClass(ObjectClass::UNDEFINED, true);
        oculon::publishTrackModels(engine, &store, &tracksModel, &unitModel, *settings.main);
        oculon::publishTrackTraces(engine, preferences, traces, registry);
        paramsManager.addTargetParamsVisibility("mainTargetParamsVisibility", preferences.targetParametersVisibility);
        context->setContextProperty(QStringLiteral("deviceUnitInfoModel"), &unitModel);
        context->setContextProperty(QStringLiteral("propertiesHelper"), QVariant::fromValue(Properties::Helper()));
    }

    ~MapLayersScreensTest() override
    {
        // The window and the traces go while the store and the registry they read still exist.
        window.reset();
        engine.removeImageProvider(QStringLiteral("tracksTraces"));
        traces.reset();
    }

    void publishRadars(std::vector<RadarListModel::Entry> entries)
    {
        radars = new RadarListModel(std::move(entries), &engine);
        engine.rootContext()->setContextProperty(QStringLiteral("deviceModel"), radars);
    }

    QQuickWindow* loadLayers()
    {
        return load("MapWidget { id: map; objectName: 'map'; anchors.fill: parent\n"
                    "  center: mainMapControls.coordinate; zoomLevel: 16.5\n"
                    "  RadarView { objectName: 'radarView'; z: 0; model: deviceModel; radarLayers: testRadarLayers\n"
                    "    bearing: map.bearing }\n"
                    "  TracksMapView { objectName: 'tracksView'; targetModel: mainTracksModels.targetModel\n"
                    "    trackModel: mainTracksModels.trackModel; infoModel: mainTracksModels.infoModel\n"
                    "    targetParamsVisibility: mainTargetParamsVisibility }\n"
                    "  DeferredTargetView { objectName: 'cachedView'; z: 10; model: mainTracksModels.cachedModel } }");
    }

    /// The items named \a name anywhere in the window.
    /// The map items of the map item view named \a name.
    QList<QQuickItem*> mapItemsOf(const char* name) const
    {
        QObject* view = find<QObject>(name);
        return view ? view->property("mapItems").value<QList<QQuickItem*>>() : QList<QQuickItem*>();
    }

    /// The content entry \a key of the information hint \a hint: an object with "text" and "visible".
    static QObject* entry(QQuickItem* hint, const char* key)
    {
        static QObject none;
        QObject* found = hint->property("content").toMap().value(QString::fromLatin1(key)).value<QObject*>();
        return found ? found : &none;
    }

    /// The text of the row \a key of the information hint \a hint, empty while the row is hidden.
    static QString rowText(QQuickItem* hint, const char* key)
    {
        // Repeated rows are visual children of the balloon only.
        const QString name = QStringLiteral("hintRow_") + QString::fromLatin1(key);
        QList<QQuickItem*> items {hint->property("sourceItem").value<QQuickItem*>()};
        while (!items.isEmpty()) {
            QQuickItem* item = items.takeFirst();
            if (item->objectName() == name)
                return item->isVisible() ? item->property("text").toString() : QString();
            items.append(item->childItems());
        }
        return QStringLiteral("(no row)");
    }

    QTemporaryDir storeDir;
    orvexcore::FixedUnitInfoManager units;
    orvexcore::DeviceManagerImpl registry {storeDir.filePath("devices.json")};
    LayerTrackStore store {&units, "Device"};
    oculon::TracksModel tracksModel {&store};
    DeviceUnitInfoModel unitModel {&units};
    std::shared_ptr<oculon::TracksTracesProvider> traces = std::make_shared<oculon::TracksTracesProvider>(
        std::shared_ptr<oculon::TrackObjectsProvider>(&store, [](oculon::TrackObjectsProvider*) {}),
        dir.filePath("traces.json"));
    oculon::OculonPreferences preferences;
    oculon::ArchivePreferences archivePreferences;
    oculon::TargetParamsVisibilitiesManager paramsManager {&engine};
    RadarLayers layerRecord;
    oculon::RadarLayersQml layers {&layerRecord, nullptr};
    DeviceStates states;
    RadarListModel* radars = nullptr;
};

TEST_F(MapLayersScreensTest, RingsFollowTheMixedRangeAndBearingLinesTheSectorLayer)
{
    // A zone reaching 250 m: three rings of 100, 200 and 300 m, bearing lines of 300 m.
    layerRecord = RadarLayers();
    layerRecord.sectorModel = false;
    layerRecord.zoneModel = true;
    layerRecord.grid = true;
    layerRecord.sectorNumbers = false;
    layerRecord.cameraSector = false;
    publishRadars({{"radar-1", "North", radarAt(250)}});
    ASSERT_TRUE(loadLayers());
    QObject* item = find<QObject>("radarView");
    ASSERT_TRUE(item);
    const QList<QQuickItem*> rings = mapItemsOf("rangeRings");
    ASSERT_EQ(rings.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rings.at(i)->property("radius").toDouble(), (i + 1) * 100.0);
    const QList<QQuickItem*> lines = mapItemsOf("bearingLines");
    ASSERT_EQ(lines.size(), 8);
    QStringList shown;
    for (QQuickItem* line : lines) {
        EXPECT_EQ(line->property("radius").toInt(), 300);
        if (line->property("shown").toBool())
            shown << line->property("azimuth").toString();
    }
    EXPECT_EQ(shown, (QStringList {"0", "90", "180", "270"})) << "the sector layer is off";
    EXPECT_FALSE(find("coverageCircle")->isVisible()) << "the grid marks the range";
    // The traces span the mixed range: half the coverage circle's width on the screen.
    QObject* traces = find<QObject>("radarTraces");
    ASSERT_TRUE(traces);
    EXPECT_EQ(traces->property("rangeInMeters").toInt(), 250);
    EXPECT_TRUE(QTest::qWaitFor([&] { return traces->property("rangeInPixels").toDouble() > 10.0; }, 5000))
        << traces->property("rangeInPixels").toDouble();
    grabWindowScreen(*window, "map-screens", "layers_rings_250m");

    // Every layer off: the coverage circle and the four main bearing lines.
    layers.setZoneModel(false);
    layers.setGrid(false);
    EXPECT_TRUE(mapItemsOf("rangeRings").isEmpty());
    EXPECT_TRUE(find("coverageCircle")->isVisible());
    EXPECT_EQ(find("coverageCircle")->property("path").toList().size(), 96);
    // The sector layer brings the other four lines.
    layers.setSectorModel(true);
    int visible = 0;
    for (QQuickItem* line : mapItemsOf("bearingLines"))
        visible += line->property("shown").toBool() ? 1 : 0;
    EXPECT_EQ(visible, 8);
    EXPECT_FALSE(find("coverageCircle")->isVisible());
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapLayersScreensTest, ZonesTurnBySectorAndNumbersShowOnlyCountedSectors)
{
    layerRecord.sectorModel = true;
    layerRecord.zoneModel = true;
    layerRecord.grid = false;
    layerRecord.sectorNumbers = true;
    publishRadars({{"radar-1", "North", radarAt(400, DeviceType::SECTORS_180)}});
    ASSERT_TRUE(loadLayers());

    // Row 9 is zone 1 of sector 2: 120 degrees on from the radar's 90.
    const QList<QQuickItem*> zones = mapItemsOf("zones");
    ASSERT_EQ(zones.size(), 24);
    QQuickItem* row9 = zones.at(9);
    EXPECT_DOUBLE_EQ(row9->property("azimuthLeft").toDouble(), 120 - 20 + 90);
    EXPECT_DOUBLE_EQ(row9->property("azimuthRight").toDouble(), 120 + 20 + 90);
    EXPECT_EQ(row9->property("radiusMax").toDouble(), 400);

    const QList<QQuickItem*> sectors = mapItemsOf("sectors");
    ASSERT_EQ(sectors.size(), 6);
    EXPECT_EQ(sectors.at(1)->property("path").toList().size(), 17);
    EXPECT_DOUBLE_EQ(sectors.at(1)->property("azimuthLeft").toDouble(), 60 - 30 + 90);

    // Three sectors counted from the start sector: the other three tags stay hidden.
    const QList<QQuickItem*> numbers = mapItemsOf("sectorNumbers");
    ASSERT_EQ(numbers.size(), 6);
    int shown = 0;
    for (QQuickItem* number : numbers)
        shown += number->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
    grabWindowScreen(*window, "map-screens", "layers_zones_and_numbers");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapLayersScreensTest, RadarBalloonFollowsTheDeviceAndRadarStates)
{
    auto radar = radarAt(300);
    radar->connectionStateValue = orvexcore::ConnectionState::DISCONNECTED;
    publishRadars({{"radar-1", "", radar}});
    states.connection["radar-1"] = 1; // disconnected device
    ASSERT_TRUE(loadLayers());
    QObject* balloon = find<QObject>("radarBalloon");
    ASSERT_TRUE(balloon);
    EXPECT_FALSE(balloon->property("visible").toBool());
    click(find("radarIcon"));
    EXPECT_TRUE(balloon->property("visible").toBool());
    QQuickItem* grid = find("radarBalloonGrid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->property("state").toString(), "Unavailable");
    EXPECT_EQ(find("radarNameLabel")->property("text").toString(), "Not set");
    EXPECT_EQ(find("frequencyValue")->property("text").toString(), "Unavailable");
    EXPECT_EQ(find("radarStatusValue")->property("text").toString(), "Unavailable");

    // A connected device whose radar link is down: the status, no telemetry.
    states.setConnection("radar-1", 3);
    EXPECT_EQ(grid->property("state").toString(), "RadarAvailable");
    EXPECT_EQ(find("radarStatusValue")->property("text").toString(), "Disconnected");
    EXPECT_EQ(find("frequencyValue")->property("text").toString(), "Unavailable");

    // The radar link up, no telemetry received yet: active, every value without data.
    radar->connectionStateValue = orvexcore::ConnectionState::CONNECTED;
    emit radar->connectionHolder->connectionStateChanged(orvexcore::ConnectionState::CONNECTED);
    EXPECT_EQ(grid->property("state").toString(), "TelemetryAvailable");
    EXPECT_EQ(find("radarStatusValue")->property("text").toString(), "Active");
    EXPECT_EQ(find("frequencyValue")->property("text").toString(), "No data");
    grabWindowScreen(*window, "map-screens", "layers_radar_balloon");
    click(find("radarBalloon"));
    EXPECT_FALSE(balloon->property("visible").toBool()) << "a click on the balloon hides it";
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapLayersScreensTest, TracksHintsAndMarkersOverTheLiveStore)
{
    preferences.targetParametersVisibility.currentVelocity = false;
    publishRadars({});
    ASSERT_TRUE(loadLayers());
    store.processTracks("d1", {layerTrack(1, "r1", AlarmLevel::NONE, ObjectClass::CAR),
                               layerTrack(2, "c1", AlarmLevel::NONE, ObjectClass::HUMAN),
                               layerTrack(3, "k1", AlarmLevel::NONE, ObjectClass::DRONE),
                               layerTrack(4, "c1", AlarmLevel::CRITICAL, ObjectClass::UNDEFINED)});
    QObject* trackView = find<QObject>("trackView");
    ASSERT_TRUE(trackView);
    ASSERT_TRUE(QTest::qWaitFor([&] { return trackView->property("count").toInt() == 4; }, 5000))
        << trackView->property("count").toInt();
    QStringList colours;
    for (int row = 0; row < 4; ++row) {
        QColor colour;
        QMetaObject::invokeMethod(trackView, "lineColor", Q_RETURN_ARG(QColor, colour), Q_ARG(int, row));
        colours << colour.name();
    }
    EXPECT_EQ(colours, (QStringList {QColor("green").name(), QColor("yellow").name(), QColor("blue").name(),
                                     QColor("red").name()}));

    // Markers: an unknown class shows the undefined icon; the overlay shows alarms and the camera.
    const QList<QQuickItem*> markers = mapItemsOf("targetsView");
    ASSERT_EQ(markers.size(), 4);
    EXPECT_FALSE(markers.at(0)->property("overlayShown").toBool());
    EXPECT_TRUE(markers.at(3)->property("overlayShown").toBool());
    EXPECT_NE(markers.at(3)->property("overlayColor").value<QColor>(), QColor("#FFBB0000")) << "the level's colour";
    QQuickItem* icon = markers.at(3)->property("sourceItem").value<QQuickItem*>()->childItems().at(0);
    EXPECT_EQ(icon->property("source").toUrl().toString(), "qrc:///icons/target_undefined.png");

    // Hints: every entry is passed, hidden ones with visible false.
    const QList<QQuickItem*> hints = mapItemsOf("targetInfoView");
    ASSERT_FALSE(hints.isEmpty());
    const QVariantMap content = hints.at(0)->property("content").toMap();
    EXPECT_EQ(content.size(), 15);
    EXPECT_FALSE(entry(hints.at(0), "currentVelocity")->property("visible").toBool());
    EXPECT_TRUE(content.contains("currentVelocity"));
    EXPECT_TRUE(entry(hints.at(0), "amplitude")->property("visible").toBool());
    EXPECT_EQ(entry(hints.at(0), "amplitude")->property("text").toString(), "42.1");
    EXPECT_EQ(entry(hints.at(0), "altitude")->property("text").toString(), "120 m");
    EXPECT_EQ(entry(hints.at(0), "source")->property("text").toString(), unitModel.description(QStringLiteral("r1")));
    grabWindowScreen(*window, "map-screens", "layers_tracks");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapLayersScreensTest, LongWindingTrackLineIsDrawnWhole)
{
    // A winding track of 150 points, then 60 more in small updates: its line follows the kept path
    // and every stretch of it shows.
    publishRadars({});
    ASSERT_TRUE(loadLayers());
    auto pointAt = [](int i) {
        orvexcore::TrackPoint point;
        point.coord = QGeoCoordinate(55.7490 + 0.0006 * std::sin(i / 12.0), 37.5960 + i * 0.00004, 120);
        point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addMSecs(200 * i);
        return point;
    };
    constexpr int pointsGiven = 210;
    orvexcore::Track track = layerTrack(1, "r1", AlarmLevel::NONE, ObjectClass::CAR);
    track.points.clear();
    for (int i = 0; i < 150; ++i)
        track.points.append(pointAt(i));
    store.processTracks("d1", {track});
    for (int i = 150; i < pointsGiven; i += 3) {
        track.points = {pointAt(i), pointAt(i + 1), pointAt(i + 2)};
        store.processTracks("d1", {track});
    }
    QObject* trackView = find<QObject>("trackView");
    ASSERT_TRUE(trackView);
    ASSERT_TRUE(QTest::qWaitFor([&] { return trackView->property("count").toInt() == 1; }, 5000));
    // The track model hands the updates on in paced steps, the later the busier the machine: the
    // line is looked at once it has taken in every point.
    const auto pointsTaken = [&] {
        int count = -1;
        QMetaObject::invokeMethod(trackView, "pointCount", Q_RETURN_ARG(int, count), Q_ARG(int, 0));
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointsTaken() == pointsGiven; }, 15000))
        << "the line took in " << pointsTaken() << " points";
    EXPECT_EQ(trackView->property("rebuildCount").toInt(), 0) << "the small updates extend the line";
    QObject* map = find<QObject>("map");
    ASSERT_TRUE(map);
    // The points of the path where the map shows no green line near them.
    auto missingPoints = [&](const char* grabName) {
        // The view changed: frames follow within the wait.
        QTest::qWait(300);
        const QImage image = window->grabWindow();
        grabScreen("map-screens", grabName);
        const qreal ratio = image.devicePixelRatio();
        auto greenNear = [&](const QPointF& at) {
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    const QPoint pixel((at.x() + dx) * ratio, (at.y() + dy) * ratio);
                    if (!image.rect().contains(pixel))
                        continue;
                    const QColor colour = image.pixelColor(pixel);
                    if (colour.green() > 90 && colour.red() < 60 && colour.blue() < 60)
                        return true;
                }
            }
            return false;
        };
        QStringList missing;
        int seen = 0;
        // The last points lie under the target's marker; points off the window are not looked at.
        const QRectF inside = QRectF(QPointF(), window->size()).adjusted(4, 4, -4, -4);
        for (int i = 0; i < 200; i += 2) {
            QPointF at;
            QMetaObject::invokeMethod(map, "fromCoordinate", Q_RETURN_ARG(QPointF, at),
                                      Q_ARG(QGeoCoordinate, pointAt(i).coord), Q_ARG(bool, false));
            if (!inside.contains(at))
                continue;
            ++seen;
            if (!greenNear(at))
                missing << QString::number(i);
        }
        if (seen < 60)
            missing << QStringLiteral("(only %1 points on the window)").arg(seen);
        return missing;
    };
    QStringList missing = missingPoints("layers_long_track");
    EXPECT_TRUE(missing.isEmpty()) << "no line at points " << missing.join(' ').toStdString();

    // The lines follow the map as it pans and zooms.
    const QGeoCoordinate centre = map->property("center").value<QGeoCoordinate>();
    map->setProperty("center",
                     QVariant::fromValue(QGeoCoordinate(centre.latitude() + 0.0003, centre.longitude() + 0.0008)));
    missing = missingPoints("layers_long_track_panned");
    EXPECT_TRUE(missing.isEmpty()) << "after a pan, no line at points " << missing.join(' ').toStdString();
    map->setProperty("zoomLevel", 16.8);
    missing = missingPoints("layers_long_track_zoomed");
    EXPECT_TRUE(missing.isEmpty()) << "after a zoom, no line at points " << missing.join(' ').toStdString();
    map->setProperty("bearing", 40.0);
    missing = missingPoints("layers_long_track_turned");
    EXPECT_TRUE(missing.isEmpty()) << "after a turn, no line at points " << missing.join(' ').toStdString();
    map->setProperty("tilt", 30.0);
    ASSERT_GT(map->property("tilt").toDouble(), 0.0);
    missing = missingPoints("layers_long_track_tilted");
    EXPECT_TRUE(missing.isEmpty()) << "tilted, no line at points " << missing.join(' ').toStdString();
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapLayersScreensTest, ASelectedCachedTrackShowsAGreyLine)
{
    // A track with an alarm leaves into the cache; selected, its line shows grey under its markers.
    publishRadars({});
    ASSERT_TRUE(loadLayers());
    orvexcore::Track track = layerTrack(1, "r1", AlarmLevel::NONE, ObjectClass::CAR);
    track.points.clear();
    for (int i = 0; i < 10; ++i) {
        orvexcore::TrackPoint point;
        point.coord = QGeoCoordinate(55.7495, 37.5960 + i * 0.0004, 120);
        point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addSecs(i);
        track.points.append(point);
    }
    orvexcore::AlarmEvent event;
    event.currentLevel = AlarmLevel::CRITICAL;
    event.timestamp = track.points.first().timestamp;
    track.alarmEvents = {event};
    store.processTracks("d1", {track});
    store.processRemove(QJsonObject {{"type", "removetracks"}, {"tracks", QJsonArray {json::toValue(track.id)}}}, true);
    store.setSelected(track.id, true);
    QObject* lines = find<QObject>("cachedTrackLines");
    ASSERT_TRUE(lines);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines->property("count").toInt() == 1; }, 5000));
    QTest::qWait(300);
    const QImage image = window->grabWindow();
    grabScreen("map-screens", "layers_cached_track");
    QObject* map = find<QObject>("map");
    ASSERT_TRUE(map);
    const qreal ratio = image.devicePixelRatio();
    QStringList missing;
    // Between the alarm marker at the first point and the target marker at the last.
    for (int i = 2; i < 8; ++i) {
        QPointF at;
        QMetaObject::invokeMethod(map, "fromCoordinate", Q_RETURN_ARG(QPointF, at),
                                  Q_ARG(QGeoCoordinate, track.points.at(i).coord), Q_ARG(bool, false));
        bool grey = false;
        for (int dy = -3; dy <= 3 && !grey; ++dy) {
            const QColor colour = image.pixelColor(QPoint(at.x() * ratio, (at.y() + dy) * ratio));
            grey = std::abs(colour.red() - 128) < 20 && std::abs(colour.green() - 128) < 20
                   && std::abs(colour.blue() - 128) < 20;
        }
        if (!grey)
            missing << QString::number(i);
    }
    EXPECT_TRUE(missing.isEmpty()) << "no grey line at points " << missing.join(' ').toStdString();
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapLayersScreensTest, HintsFollowTheTargetsCurrentPoint)
{
    // The store announces the item only when the class or the alarm level changes; the hint
    // still shows the values of the point the target has just reached, in the entries it made
    // once.
    publishRadars({});
    ASSERT_TRUE(loadLayers());
    // Switched on while shown: the entry follows the switch.
    engine.rootContext()->contextProperty("mainTargetParamsVisibility").value<QObject*>()->setProperty(
        "currentVelocity", true);
    store.processTracks("d1", {layerTrack(1, "r1", AlarmLevel::NONE, ObjectClass::CAR)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return mapItemsOf("targetInfoView").size() == 1; }, 5000));
    QQuickItem* hint = mapItemsOf("targetInfoView").at(0);
    QObject* distance = entry(hint, "distance");
    EXPECT_EQ(distance->property("text").toString(), "0 m");

    orvexcore::Track update = layerTrack(1, "r1", AlarmLevel::NONE, ObjectClass::CAR);
    update.points = {update.points.first()};
    update.points[0].coord = QGeoCoordinate(55.75, 37.6, 130);
    update.points[0].timestamp = update.points[0].timestamp.addSecs(60);
    update.points[0].geometry.distance = 250.4;
    update.points[0].velocity.full = 36.25;
    store.processTracks("d1", {update});

    EXPECT_EQ(entry(hint, "distance"), distance) << "the entries are made once";
    const std::vector<std::pair<const char*, QString>> rows {
        {"distance", "Distance: 250 m"},
        {"currentVelocity", "Current velocity: 36.3 km/h"},
        {"latitude", "Latitude: 55.75000000"},
        {"longitude", "Longitude: 37.60000000"},
        {"altitude", "Altitude: 130 m"},
        {"amplitude", "Amplitude: 42.1"},
        {"radarCrossSection", QString()},
    };
    for (const auto& [key, text] : rows)
        EXPECT_EQ(rowText(hint, key), text) << key;
    grabWindowScreen(*window, "map-screens", "layers_hint_moved");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapLayersScreensTest, TracesPictureIsScaledByItsOwnWidth)
{
    publishRadars({});
    ASSERT_TRUE(load("MapWidget { id: map; objectName: 'map'; anchors.fill: parent\n"
                     "  RadarTracksTraces { objectName: 'traces'; coordinate: map.center; deviceId: 'radar-1'\n"
                     "    rangeInMeters: 5000; rangeInPixels: 300; maxTracesCount: 10 }\n"
                     "  RadarTracksTraces { objectName: 'noRange'; coordinate: map.center; deviceId: 'radar-1'\n"
                     "    rangeInMeters: 0; rangeInPixels: 300 }\n"
                     "  TargetMarker { objectName: 'cameraTarget'; coordinate: map.center; camera: true }\n"
                     "  TargetMarker { objectName: 'plainTarget'; coordinate: map.center; objectClass: ObjectClass.TREE } }",
                     "import \"elements\"\nimport Oculon.Types 1.0"));
    // A camera's target without an alarm: the red overlay at half opacity; a plain one none.
    EXPECT_TRUE(find("cameraTarget")->property("overlayShown").toBool());
    EXPECT_EQ(find("cameraTarget")->property("overlayColor").value<QColor>(), QColor("#FFBB0000"));
    EXPECT_FALSE(find("plainTarget")->property("overlayShown").toBool());
    QObject* traces = find<QObject>("traces");
    ASSERT_TRUE(traces);
    QQuickItem* image = traces->findChild<QQuickItem*>("tracesImage");
    ASSERT_TRUE(image);
    // The provider caps the 10000-pixel picture at 2048 pixels a side.
    ASSERT_TRUE(QTest::qWaitFor([&] { return image->implicitWidth() > 0; }, 5000));
    EXPECT_EQ(image->implicitWidth(), 2048);
    EXPECT_DOUBLE_EQ(traces->property("pictureScale").toDouble(), 2 * 300.0 / 2048);
    EXPECT_DOUBLE_EQ(traces->property("anchorPoint").toPointF().x(), 300.0);
    QObject* noRange = find<QObject>("noRange");
    EXPECT_DOUBLE_EQ(noRange->property("pictureScale").toDouble(), 1.0);
    EXPECT_FALSE(noRange->findChild<QObject*>("tracesTimer")->property("running").toBool());
    EXPECT_TRUE(traces->findChild<QObject*>("tracesTimer")->property("running").toBool());
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(MapLayersScreensTest, LayersLoadWithoutTheDeviceObjects)
{
    // Start-up publishes null for the device objects until their subsystem arrives.
    engine.rootContext()->setContextProperty(QStringLiteral("deviceModel"), QVariant::fromValue<QObject*>(nullptr));
    engine.rootContext()->setContextProperty(QStringLiteral("deviceHelper"), QVariant::fromValue<QObject*>(nullptr));
    ASSERT_TRUE(loadLayers());
    EXPECT_TRUE(mapItemsOf("radarView").isEmpty());
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

/// Names the devices give that read as markup on the map: a device's in its radar's balloon, and
/// a unit's model in the source of a target's hint.
class MapLayersMarkupTest : public MarkupNames<MapLayersScreensTest>
{
public:
    using Screen = MarkupScreen<MapLayersMarkupTest>;
    static const std::vector<Screen> screens;
};

const std::vector<MapLayersMarkupTest::Screen> MapLayersMarkupTest::screens {
    {"radarBalloon",
     [](MapLayersMarkupTest& t) {
         t.publishRadars({{"radar-1", t.markup, radarAt(300)}});
         if (!t.loadLayers())
             return QString();
         t.click(t.find("radarIcon"));
         return MarkupProbe::shownOnce(t.markup);
     }},
    {"targetHint",
     [](MapLayersMarkupTest& t) {
         t.units.setInfos({{DeviceUnitType::RADAR, t.markup, "r1"}});
         t.publishRadars({});
         if (!t.loadLayers())
             return QString();
         t.store.processTracks("d1", {layerTrack(1, "r1", AlarmLevel::NONE, ObjectClass::CAR)});
         return MarkupProbe::shownOnce(t.markup);
     }},
};

TEST_P(MapLayersMarkupTest, ShowsTheNameAsItIsAndLoadsNothing)
{
    checkCase(screens, engine, [this] { return window.get(); }, "map-screens");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, MapLayersMarkupTest, markupCases(int(MapLayersMarkupTest::screens.size())),
                         [](const ::testing::TestParamInfo<MarkupCase>& info) {
                             return markupCaseName(MapLayersMarkupTest::screens, info.param);
                         });

} // namespace zelttest

#include "MapLayersScreensTest.moc"
