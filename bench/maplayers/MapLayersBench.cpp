// One update of every live target's position to the next rendered frame, 500 targets with
// 50-point tracks that grow by the new point: (a) a bare Map with one image MapQuickItem and one MapPolyline per target
// over a plain list model, fed the same positions and tracks (baseline); (b) the client's target
// layers (targets, tracks and information hints, and the cached tracks view) over the live track
// store and its models. Both maps run on offline "osm" (tile providers from local files), under
// Xvfb with Mesa's software OpenGL when no display is set. "update_ms" is the synchronous part of
// an update (store, models and bindings); BENCH_NO_HINTS=1 leaves the information hints out;
// BENCH_GRAB=<folder> saves each side's last frame there; BENCH_QML_DIR=<folder> loads the layers'
// QML from a copy of the resource folder, so that two versions compare in one build.
#include "MapControlsManager.h"
#include "QmlRegistrations.h"
#include "OfflineMapTiles.h"
#include "ScreenGrab.h"
#include "TargetParamsVisibilitiesManager.h"
#include "TrackWiring.h"

#include "core/devices/FixedUnitInfoManager.h"
#include "frontend/tracks/BaseTrackObjectsProviderImpl.h"
#include "frontend/tracks/TrackObjectsProvider.h"
#include "orvex-oculon/preferences/ArchivePreferences.h"
#include "orvex-oculon/preferences/OculonPreferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <boost/log/core.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const int targetCount = 500;
const int trackLength = 50;

class BenchTrackStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
    using BaseTrackObjectsProviderImpl::count;
    using BaseTrackObjectsProviderImpl::processTracks;
    using BaseTrackObjectsProviderImpl::track;
};

QGeoCoordinate pointOf(int target, int index)
{
    return QGeoCoordinate(55.74 + (target % 25) * 0.0008 + index * 0.00002, 37.58 + (target / 25) * 0.0012, 120);
}

/// The update of \a target's track that brings its points \a first to \a last.
orvexcore::Track benchTrack(int target, int first, int last)
{
    orvexcore::Track track;
    track.id = {target, QStringLiteral("t%1").arg(target), QStringLiteral("r1"), QStringLiteral("d1")};
    track.objectClass = orvexcore::ObjectClass::CAR;
    for (int index = first; index <= last; ++index) {
        orvexcore::TrackPoint point;
        point.coord = pointOf(target, index);
        point.timestamp = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).addMSecs(index * 200);
        track.points.append(point);
    }
    return track;
}

QGuiApplication& application()
{
    // Never destroyed: at exit the Quick Controls theme would outlive the platform it was made
    // for and crash in its destructor, after every figure has been printed.
    static QGuiApplication* app = [] {
        QString error;
        if (!zelttest::ensureScreen(&error)) {
            std::fprintf(stderr, "No screen for the benchmark: %s\n", qPrintable(error));
            std::exit(1);
        }
        static int argc = 1;
        static char name[] = "bench_maplayers";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

/// The window with the map of one side, the engine and the objects it draws.
class MapBench
{
public:
    explicit MapBench(bool layers)
    {
        boost::log::core::get()->set_logging_enabled(false);
        static bool registered = false;
        if (!registered) {
            qmlRegisterUncreatableTypes();
            registerQmlValueSingletons();
            registerTypes();
            qmlRegisterSingletonTypes();
            registered = true;
        }
        m_units.setInfos({{orvexcore::DeviceUnitType::RADAR, "Radar", "r1"}});
        m_plugin.name = QStringLiteral("osm");
        m_plugin.cacheDirectory = m_dir.filePath(QStringLiteral("maps"));
        m_view.latitude = 55.75;
        m_view.longitude = 37.6;
        m_view.zoom = 14;
        m_manager.addMapControls("mainMapControls", m_view, m_plugin);
        auto* controls = qobject_cast<MapControls*>(
            m_engine.rootContext()->contextProperty(QStringLiteral("mainMapControls")).value<QObject*>());
        QVariantMap plugin = controls->getPlugin();
        QVariantMap parameters = plugin.value(QStringLiteral("parameters")).toMap();
        // No network: tile providers from files, tiles from an empty folder.
        const QString providers = zelttest::offlineTileProviders(m_dir.path());
        parameters.insert(QStringLiteral("osm.mapping.providersrepository.address"), providers);
        plugin.insert(QStringLiteral("parameters"), parameters);
        controls->setPlugin(plugin);
        m_engine.rootContext()->setContextProperty(QStringLiteral("mapDisplaySettingsModel"), nullptr);

        // Every target with its track and its hint.
        m_preferences.targetDisplaySettings.trackHighlight = oculon::TargetHighlight::ALL;
        m_preferences.targetDisplaySettings.infoHighlight
            = qEnvironmentVariableIsSet("BENCH_NO_HINTS") ? oculon::TargetHighlight::NONE : oculon::TargetHighlight::ALL;
        const oculon::TrackDisplaySettings settings
            = oculon::publishTrackDisplaySettings(m_engine, m_preferences, m_archivePreferences);
        settings.main->setVisibleForDeviceUnitType(orvexcore::DeviceUnitType::RADAR, true);
        settings.main->setVisibleForObjectClass(orvexcore::ObjectClass::CAR, true);
        oculon::publishTrackModels(m_engine, &m_store, &m_tracksModel, &m_unitModel, *settings.main);
        m_params.addTargetParamsVisibility("mainTargetParamsVisibility", m_preferences.targetParametersVisibility);
        m_engine.rootContext()->setContextProperty(QStringLiteral("deviceUnitInfoModel"), &m_unitModel);

        m_baseline.setItemRoleNames({{Qt::UserRole + 1, "position"}, {Qt::UserRole + 2, "track"}});
        m_engine.rootContext()->setContextProperty(QStringLiteral("baselineModel"), &m_baseline);

        update(layers);
        const QString body = layers
            ? QStringLiteral("MapEngine { id: map; anchors.fill: parent; pluginData: mainMapControls.plugin\n"
                             "  center: QtPositioning.coordinate(55.75, 37.6); zoomLevel: 14\n"
                             "  TracksMapView { targetModel: mainTracksModels.targetModel\n"
                             "    trackModel: mainTracksModels.trackModel; infoModel: mainTracksModels.infoModel\n"
                             "    targetParamsVisibility: mainTargetParamsVisibility }\n"
                             "  DeferredTargetView { z: 10; model: mainTracksModels.cachedModel } }")
            : QStringLiteral("Map { id: map; anchors.fill: parent; plugin: Plugin { name: 'osm'\n"
                             "    PluginParameter { name: 'osm.mapping.providersrepository.address'; value: '%2' }\n"
                             "    PluginParameter { name: 'osm.mapping.cache.directory'; value: '%1' } }\n"
                             "  center: QtPositioning.coordinate(55.75, 37.6); zoomLevel: 14\n"
                             "  MapItemView { model: baselineModel; delegate: MapItemGroup {\n"
                             "    MapPolyline { path: model.track; line.width: 3; line.color: 'green' }\n"
                             "    MapQuickItem { coordinate: model.position; anchorPoint.x: 12; anchorPoint.y: 12\n"
                             "      sourceItem: Image { width: 24; height: 24\n"
                             "        source: 'qrc:///icons/target_car.png'; sourceSize: Qt.size(24, 24) } } } } }")
                  .arg(m_dir.filePath(QStringLiteral("baseline-maps")), providers);
        QQmlComponent component(&m_engine);
        component.setData(QStringLiteral("import QtQuick 2.15\nimport QtQuick.Window 2.15\nimport QtLocation 5.15\n"
                                         "import QtPositioning 5.15\n"
                                         "Window { width: 1200; height: 800; visible: true\n%1\n}\n")
                              .arg(body)
                              .toUtf8(),
                          qEnvironmentVariableIsSet("BENCH_QML_DIR")
                              ? QUrl::fromLocalFile(qEnvironmentVariable("BENCH_QML_DIR") + "/maps/MapLayersBench.qml")
                              : QUrl(QStringLiteral("qrc:///maps/MapLayersBench.qml")));
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!m_window) {
            std::fprintf(stderr, "The map did not load: %s\n", qPrintable(component.errorString()));
            std::exit(1);
        }
        nextFrame();
        nextFrame();
    }

    /// Moves every target one point on, in the store or in the baseline's model. The first update
    /// brings each track's first 50 points; every later one the next point, as a device sends
    /// them: the store appends what it is sent.
    void update(bool layers)
    {
        const int first = m_round + 1;
        m_round = m_round == 0 ? trackLength : m_round + 1;
        if (layers) {
            QList<orvexcore::Track> tracks;
            tracks.reserve(targetCount);
            for (int target = 0; target < targetCount; ++target)
                tracks.append(benchTrack(target, first, m_round));
            m_store.processTracks("d1", tracks);
            return;
        }
        if (m_baseline.rowCount() == 0) {
            for (int target = 0; target < targetCount; ++target)
                m_baseline.appendRow(new QStandardItem());
        }
        // The store keeps every point it was sent, so the baseline draws the same points.
        for (int target = 0; target < targetCount; ++target) {
            QVariantList path;
            path.reserve(m_round);
            for (int index = 1; index <= m_round; ++index)
                path.append(QVariant::fromValue(pointOf(target, index)));
            QStandardItem* item = m_baseline.item(target);
            item->setData(QVariant::fromValue(pointOf(target, m_round)), Qt::UserRole + 1);
            item->setData(path, Qt::UserRole + 2);
        }
    }

    /// Waits for the window to draw its next frame (at most 10 s).
    void nextFrame()
    {
        QEventLoop loop;
        QObject::connect(m_window.get(), &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        m_window->requestUpdate();
        loop.exec();
    }

    int markers() const { return m_tracksModel.rowCount(); }

    /// The points the store holds for every target: the baseline draws as many.
    bool sameTrackLengths() const
    {
        for (int row = 0; row < m_store.count(); ++row) {
            if (m_store.track(row).origin.points.size() != m_round)
                return false;
        }
        return m_store.count() == targetCount;
    }

    /// Saves the window's last frame as \a name.png in the folder BENCH_GRAB names, if set.
    void grab(const char* name)
    {
        const QString folder = qEnvironmentVariable("BENCH_GRAB");
        if (!folder.isEmpty())
            m_window->grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    }

private:
    // First: everything below needs the application.
    QGuiApplication* m_application = &application();
    QTemporaryDir m_dir;
    QQmlApplicationEngine m_engine;
    MapDisplaySettings m_view;
    oculon::MapPluginSettings m_plugin;
    oculon::MapControlsManager m_manager {&m_engine};
    oculon::TargetParamsVisibilitiesManager m_params {&m_engine};
    orvexcore::FixedUnitInfoManager m_units;
    BenchTrackStore m_store {&m_units, "Device"};
    oculon::TracksModel m_tracksModel {&m_store};
    DeviceUnitInfoModel m_unitModel {&m_units};
    oculon::OculonPreferences m_preferences;
    oculon::ArchivePreferences m_archivePreferences;
    QStandardItemModel m_baseline;
    std::unique_ptr<QQuickWindow> m_window;
    int m_round = 0;
};

void run(benchmark::State& state, bool layers)
{
    MapBench bench(layers);
    if (layers && bench.markers() != targetCount) {
        state.SkipWithError("the store does not hold every target");
        return;
    }
    qint64 updating = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        bench.update(layers);
        updating += timer.nsecsElapsed();
        bench.nextFrame();
    }
    state.counters["update_ms"] = benchmark::Counter(updating / 1e6, benchmark::Counter::kAvgIterations);
    if (layers && !bench.sameTrackLengths())
        state.SkipWithError("the store's tracks are not as long as the baseline's");
    bench.grab(layers ? "layers" : "baseline");
}

void BM_TargetLayers(benchmark::State& state)
{
    run(state, true);
}

void BM_TargetLayers_Baseline(benchmark::State& state)
{
    run(state, false);
}

} // namespace

BENCHMARK(BM_TargetLayers_Baseline)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TargetLayers)->Unit(benchmark::kMillisecond)->Iterations(30);
