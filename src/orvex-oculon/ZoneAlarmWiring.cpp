#include "orvex-oculon/ZoneAlarmWiring.h"

#include "core/alarm/AlarmLevel.h"
#include "core/properties/QmlSafeHolder.h"
#include "frontend/alarms/AlarmDisplayParams.h"
#include "frontend/alarms/AlarmModel.h"
#include "frontend/alarms/AlarmSettingsHelper.h"
#include "frontend/PrioritizerHelper.h"
#include "frontend/backend/BackendClient.h"
#include "frontend/radar/RadarLayersQml.h"
#include "frontend/tracks/TrackObjectsProvider.h"
#include "frontend/zones/GeoZoneDisplayModel.h"
#include "frontend/zones/GeoZoneHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml>

namespace oculon {

ZoneStorages::ZoneStorages(const QString& cacheDirectory)
    : blank(std::make_unique<BlankZoneStorage>(QDir(cacheDirectory).filePath("orvex-oculon_blank_zones.json")))
    , logical(std::make_unique<LogicalZoneStorage>(QDir(cacheDirectory).filePath("orvex-oculon_logical_zones.json")))
    , archive(std::make_unique<BlankZoneStorage>(QDir(cacheDirectory).filePath("orvex-oculon_archive_geo_zones.json")))
    , prioritizerCacheFile(QDir(cacheDirectory).filePath("orvex-oculon_prioritizer.json"))
{
    // The zone editor's map starts plain at every start: only the grid and the camera sectors,
    // so the zone being drawn is not hidden under the device's own sector and zone layers.
    geoZoneRadarLayers.sectorModel = false;
    geoZoneRadarLayers.zoneModel = false;
    geoZoneRadarLayers.blankZoneModel = false;
    geoZoneRadarLayers.logicalZoneModel = false;
    geoZoneRadarLayers.grid = true;
    geoZoneRadarLayers.sectorNumbers = false;
    geoZoneRadarLayers.cameraSector = true;
}

PrioritizerHelper* publishZones(QQmlEngine& engine, ZoneStorages& storages, BackendClient* backendClient)
{
    QQmlContext* context = engine.rootContext();
    const auto publishModel = [&](GeoZoneStorage* storage, const char* name) {
        auto* model = new GeoZoneDisplayModel(storage->zones(), &engine);
        QObject::connect(storage, &GeoZoneProvider::zonesChanged, model, &GeoZoneDisplayModel::setZones);
        context->setContextProperty(QString::fromLatin1(name), model);
    };
    publishModel(storages.blank.get(), "blankZoneModel");
    publishModel(storages.logical.get(), "logicalZoneModel");
    publishModel(storages.archive.get(), "archiveGeoZoneModel");
    context->setContextProperty(QStringLiteral("blankZoneHelper"),
                                new BlankZoneHelper(storages.blank.get(), backendClient, &engine));
    auto* logicalZonesHelper = new LogicalZonesHelper(storages.logical.get(), backendClient, &engine);
    context->setContextProperty(QStringLiteral("logicalZonesHelper"), logicalZonesHelper);
    context->setContextProperty(QStringLiteral("archiveGeoZoneHelper"),
                                new ArchiveZoneHelper(storages.archive.get(), backendClient, &engine));
    auto* prioritizerHelper
        = new PrioritizerHelper(backendClient, logicalZonesHelper, storages.prioritizerCacheFile, &engine);
    context->setContextProperty(QStringLiteral("prioritizerHelper"), prioritizerHelper);
    context->setContextProperty(QStringLiteral("geoZoneRadarLayersObj"),
                                new RadarLayersQml(&storages.geoZoneRadarLayers, &engine));
    return prioritizerHelper;
}

AlarmDisplayParams* createAlarmDisplayParams(QQmlEngine& engine, std::shared_ptr<MainPreferencesHolder> holder)
{
    AlarmDisplayParams::registerTypes();
    auto* params = new AlarmDisplayParams(&engine);
    const OculonAlarmPreferences& stored = holder->get().alarmDisplay;
    params->setCount(stored.count);
    params->setHighlightDuration(stored.highlightDuration);
    params->setObjectClasses(stored.objectClasses);
    params->setDevices(stored.devices);
    params->setLevels(stored.alarmLevels);
    QObject::connect(params, &AlarmDisplayParams::countChanged, params,
                     [holder](int value) { holder->get().alarmDisplay.count = value; });
    QObject::connect(params, &AlarmDisplayParams::highlightDurationChanged, params,
                     [holder](int value) { holder->get().alarmDisplay.highlightDuration = value; });
    QObject::connect(params, &AlarmDisplayParams::objectClassesChanged, params,
                     [holder](const QList<orvexcore::ObjectClass::Value>& value) {
                         holder->get().alarmDisplay.objectClasses = value;
                     });
    QObject::connect(params, &AlarmDisplayParams::devicesChanged, params,
                     [holder](const QList<orvexcore::DeviceID>& value) { holder->get().alarmDisplay.devices = value; });
    QObject::connect(params, &AlarmDisplayParams::levelsChanged, params,
                     [holder](const QList<orvexcore::AlarmLevel::Value>& value) {
                         holder->get().alarmDisplay.alarmLevels = value;
                     });
    return params;
}

AlarmSettingsHelper* createAlarmSettingsHelper(QQmlEngine& engine, BackendClient* backendClient,
                                               std::shared_ptr<MainPreferencesHolder> holder)
{
    auto* helper = new AlarmSettingsHelper(backendClient, holder->get().alarm, &engine);
    engine.rootContext()->setContextProperty(QStringLiteral("alarmSettingsHelper"), helper);
    QObject::connect(helper, &AlarmSettingsHelper::mediumThresholdChanged, QCoreApplication::instance(),
                     [holder](double value) { holder->get().alarm.mediumThreshold = value; });
    QObject::connect(helper, &AlarmSettingsHelper::highThresholdChanged, QCoreApplication::instance(),
                     [holder](double value) { holder->get().alarm.highThreshold = value; });
    return helper;
}

AlarmJournal::AlarmJournal(QQmlEngine& engine, TrackObjectsProvider* trackStore, const QString& cacheFileName,
                           int alarmMaxCount)
    : journal(std::make_unique<AlarmObjectsProvider>(trackStore, cacheFileName, &engine))
    , trimmer(std::make_unique<TrackAlarmTrimmer>(trackStore, journal.get(), alarmMaxCount))
{
    TrackAlarmTrimmer* trim = trimmer.get();
    m_trimConnection = QObject::connect(trackStore, &TrackObjectsProvider::inserted, trackStore,
                                        [trim] { trim->trim(); }, Qt::QueuedConnection);
}

AlarmJournal::~AlarmJournal()
{
    QObject::disconnect(m_trimConnection);
    trimmer.reset();
    journal.reset();
}

void publishAlarms(QQmlEngine& engine, AlarmObjectsProvider* journal, AlarmDisplayParams* displayParams)
{
    qmlRegisterSingletonType<AlarmQml>("Oculon.Types", 1, 0, "Alarm",
                                       [journal, displayParams](QQmlEngine* qmlEngine, QJSEngine*) -> QObject* {
                                           return new AlarmQml(journal, displayParams, qmlEngine);
                                       });
    QQmlContext* context = engine.rootContext();
    context->setContextProperty(QStringLiteral("alarmLevel"),
                                new orvexcore::QmlSafeHolder<orvexcore::AlarmLevel>(&engine));
    context->setContextProperty(QStringLiteral("alarmDisplayParams"), displayParams);
}

} // namespace oculon
