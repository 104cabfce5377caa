#include "ZoneAlarmWiring.h"

#include "frontend/PrioritizerHelper.h"
#include "frontend/backend/BackendClient.h"

#include <core/devices/DeviceManager.h>

#include <QAbstractItemModel>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

/// A first start without zone files shows three empty zone lists, and the zone editor's map starts
/// with only the grid and the camera sectors whatever the live map's layers are.
TEST(ZoneWiring, FirstStartHasEmptyZoneListsAndAPlainZoneEditorMap)
{
    QTemporaryDir dir;
    orvexcore::DeviceManagerImpl registry(dir.filePath("orvex-oculon_devices.json"));
    oculon::BackendClient backend(&registry);
    oculon::ZoneStorages storages(dir.path());
    QQmlEngine engine;
    ASSERT_NE(oculon::publishZones(engine, storages, &backend), nullptr);
    QQmlContext* context = engine.rootContext();

    for (const char* name : {"blankZoneModel", "logicalZoneModel", "archiveGeoZoneModel"}) {
        auto* model = qobject_cast<QAbstractItemModel*>(context->contextProperty(name).value<QObject*>());
        ASSERT_NE(model, nullptr) << name;
        EXPECT_EQ(model->rowCount(), 0) << name;
    }

    QObject* layers = context->contextProperty("geoZoneRadarLayersObj").value<QObject*>();
    ASSERT_NE(layers, nullptr);
    const struct
    {
        const char* layer;
        bool shown;
    } expected[]
        = {{"sectorModel", false}, {"zoneModel", false},     {"blankZoneModel", false}, {"logicalZoneModel", false},
           {"grid", true},         {"sectorNumbers", false}, {"cameraSector", true}};
    for (const auto& row : expected)
        EXPECT_EQ(layers->property(row.layer).toBool(), row.shown) << row.layer;
}

} // namespace zelttest
