#pragma once

#include "QtMessageCapture.h"

#include <MapControlsManager.h>

#include <frontend/map/MapDisplaySettings.h>
#include <frontend/map/MapDisplaySettingsModel.h>
#include <frontend/map/MapPluginSettings.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zelttest {

/// Writes tile provider files for every map type of the "osm" plug-in into \a directory and
/// returns the repository address to give the plug-in: its tiles come from an empty folder.
QString offlineTileProviders(const QString& directory);

/// A map window over the client's real map objects: "mainMapControls" made by the map controls
/// manager from an "osm" record whose tile cache is a temporary directory, and the saved views'
/// model "mapDisplaySettingsModel". The plug-in reads its tile providers from local files.
class MapScreenFixture : public ::testing::Test
{
protected:
    MapScreenFixture();
    ~MapScreenFixture() override;

    /// Skips while the shared scripts, controls and icons the map files name are not bundled yet.
    void SetUp() override;

    /// A window named "mainWindow" of 1000 x 700 holding \a body, made as a document of the
    /// maps folder so that it names the map files directly. Fails the test when it cannot be made.
    QQuickWindow* load(const QString& body, const QString& imports = QString());

    /// The first object named \a name below the window, also among the visual children and
    /// the map items of map item views, which are no QObject children of their view.
    template<typename T = QQuickItem>
    T* find(const char* name) const
    {
        const QList<QObject*> found = findAll(name);
        return found.isEmpty() ? nullptr : qobject_cast<T*>(found.first());
    }
    QList<QObject*> findAll(const char* name) const;
    /// The first object of the window whose QML type is \a typeName.
    QObject* findByType(const char* typeName) const;
    /// The centre of \a item in the window's coordinates.
    static QPoint centreOf(const QQuickItem* item);
    void click(const QQuickItem* item, Qt::MouseButton button = Qt::LeftButton);
    /// Waits for the window's next frame.
    void settle();
    /// Every warning and critical line logged so far.
    QStringList problems() const;

    QtMessageCapture messages;
    QTemporaryDir dir;
    MapDisplaySettings view;
    oculon::MapPluginSettings plugin;
    std::vector<MapDisplaySettings> savedViews;
    QQmlApplicationEngine engine;
    MapControls* controls = nullptr;
    MapDisplaySettingsModel* views = nullptr;
    std::unique_ptr<oculon::MapControlsManager> manager;
    std::unique_ptr<QQuickWindow> window;
};

} // namespace zelttest
