#include "TrackWiring.h"

#include "frontend/targets/TargetSelectionQml.h"

#include <QQmlContext>

namespace oculon {

TrackDisplaySettings publishTrackDisplaySettings(QQmlEngine& engine, OculonPreferences& mainPreferences,
                                                 ArchivePreferences& archivePreferences)
{
    auto* main = new TracksDisplaySettingsQml(&mainPreferences.targetDisplaySettings,
                                              &mainPreferences.tracksVisibilityByDeviceUnitType,
                                              &mainPreferences.tracksVisibilityByObjectClass, &engine);
    engine.rootContext()->setContextProperty(QStringLiteral("mainTracksDisplaySettings"), main);
    auto* archive = new TracksDisplaySettingsQml(&archivePreferences.targetDisplaySettings,
                                                 &archivePreferences.tracksVisibilityByDeviceUnitType,
                                                 &archivePreferences.tracksVisibilityByObjectClass, &engine);
    engine.rootContext()->setContextProperty(QStringLiteral("archiveTracksDisplaySettings"), archive);
    archive->setVisibleForDeviceUnitType(orvexcore::DeviceUnitType::UNDEFINED, true);
    return {main, archive};
}

OculonTracksModelsQml* publishTrackModels(QQmlEngine& engine, TrackObjectsProvider* liveTrackStore,
                                          TracksModel* tracksModel, DeviceUnitInfoModel* unitInfoModel,
                                          const TracksDisplaySettingsQml& settings)
{
    auto* models = new OculonTracksModelsQml(liveTrackStore, tracksModel, unitInfoModel, settings, &engine);
    engine.rootContext()->setContextProperty(QStringLiteral("mainTracksModels"), models);
    return models;
}

void registerTargetSelection(TrackObjectsProvider* liveTrackStore, ManualModeWatcher* manualModeWatcher,
                             CamerasHelper* camerasHelper)
{
    qmlRegisterSingletonType<TargetSelectionQml>(
        "Oculon.Types", 1, 0, "TargetSelection",
        [liveTrackStore, manualModeWatcher, camerasHelper](QQmlEngine* engine, QJSEngine*) -> QObject* {
            return new TargetSelectionQml(liveTrackStore, manualModeWatcher, camerasHelper, engine);
        });
}

TrackTraces publishTrackTraces(QQmlEngine& engine, OculonPreferences& mainPreferences,
                               const std::shared_ptr<TracksTracesProvider>& traces,
                               orvexcore::DeviceManager& deviceManager)
{
    // The registry has read its device list: the traces of the devices it lacks go now, and
    // a device deleted later takes its traces along.
    traces->followDevices(deviceManager);
    TracksTracesSettings& settings = mainPreferences.tracksTraces;
    auto* helper = new TracksTracesHelper(traces, &engine);
    // Set before the write-back connections, so the stored values are not written back.
    helper->setVisible(settings.visible);
    helper->setMaxCount(static_cast<quint32>(settings.maxCount));
    helper->setColor(settings.color);
    engine.rootContext()->setContextProperty(QStringLiteral("tracksTracesHelper"), helper);
    QObject::connect(helper, &TracksTracesHelper::visibleChanged, helper,
                     [&settings](bool visible) { settings.visible = visible; });
    QObject::connect(helper, &TracksTracesHelper::maxCountChanged, helper,
                     [&settings](quint32 count) { settings.maxCount = static_cast<int>(count); });
    QObject::connect(helper, &TracksTracesHelper::colorChanged, helper,
                     [&settings](const QColor& color) { settings.color = color; });

    auto* imageProvider = new ImageTracesProvider(&deviceManager, traces);
    imageProvider->setColor(settings.color);
    // The engine owns the provider from here on.
    engine.addImageProvider(QStringLiteral("tracksTraces"), imageProvider);
    QObject::connect(helper, &TracksTracesHelper::colorChanged, helper,
                     [imageProvider](const QColor& color) { imageProvider->setColor(color); });
    return {helper, imageProvider};
}

} // namespace oculon
