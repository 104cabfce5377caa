#pragma once

// The objects start-up gives the settings pages and their dialogs: the common settings singleton,
// two radars in the device list, the map controls, and the device model and helper.
#include "ShellScreens.h"

#include <core/devices/DeviceManager.h>
#include <frontend/CommonSettings.h>
#include <frontend/CommonSettingsQml.h>
#include <frontend/ManualModeWatcher.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/devices/DeviceHelper.h>
#include <frontend/devices/DeviceModel.h>
#include <frontend/map/MapControls.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <utility>

namespace zelttest {

/// The common settings that the singleton shows, one for the process as start-up has.
inline oculon::CommonSettings& screenCommonSettings()
{
    static oculon::CommonSettings settings;
    return settings;
}

/// Start-up's registrations with the common settings singleton, once per process.
inline void registerCommonSettingsOnce()
{
    static bool registered = false;
    if (registered)
        return;
    registerOnce();
    static auto* watcher = new oculon::ManualModeWatcher(nullptr);
    qmlRegisterSingletonType<oculon::CommonSettingsQml>(
        "Oculon.Types", 1, 0, "CommonSettings", [](QQmlEngine*, QJSEngine*) -> QObject* {
            return new oculon::CommonSettingsQml(&screenCommonSettings(), watcher, nullptr);
        });
    registered = true;
}

/// An engine whose context holds what the settings read, over a device list of two radars.
struct SettingsObjects
{
    SettingsObjects()
    {
        registerCommonSettingsOnce();
        for (const auto& [id, name] : {std::pair {"uid-1", "Radar-North-1"}, std::pair {"uid-2", "East"}}) {
            orvexcore::Device device(QString::fromLatin1(name), Model::TQ_210, {});
            device.setId(QString::fromLatin1(id));
            registry.insert(std::move(device));
        }
        QQmlContext* context = engine.rootContext();
        mapControls->setPlugin({{QStringLiteral("current"), QStringLiteral("osm")}});
        mapControls->registrate(context, QStringLiteral("mainMapControls"));
        context->setContextProperty(QStringLiteral("deviceModel"), new DeviceModel(&registry, &engine));
        context->setContextProperty(QStringLiteral("deviceHelper"), new DeviceHelper(&client, &registry, {}, &engine));
    }

    QTemporaryDir dir;
    orvexcore::DeviceManagerImpl registry {dir.filePath(QStringLiteral("devices.json"))};
    oculon::BackendClient client {&registry};
    QQmlEngine engine;
    MapControls* mapControls = new MapControls(&engine);
};

} // namespace zelttest
