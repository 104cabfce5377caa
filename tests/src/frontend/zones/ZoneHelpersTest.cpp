#include "LogCapture.h"
#include "ModelRecorder.h"

#include <core/devices/DeviceManager.h>
#include <core/zones/GeoZoneStorage.h>
#include <core/zones/LogicalZoneList.h>
#include <frontend/backend/BackendClient.h>
#include <frontend/zones/GeoZoneEditorModel.h>
#include <frontend/zones/GeoZoneHelper.h>
#include <frontend/zones/LogicalZoneTypesModel.h>

#include <json/JsonUtilities>

#include <QFile>
#include <QGeoCoordinate>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;
using Events = std::vector<std::string>;

namespace {

QVariantList helperPath(double lat)
{
    return {QVariant::fromValue(QGeoCoordinate(lat, 30)), QVariant::fromValue(QGeoCoordinate(lat, 31)),
            QVariant::fromValue(QGeoCoordinate(lat + 1, 31))};
}

bool ok(const QVariant& result)
{
    return result.toMap().value("ok").toBool();
}

QString error(const QVariant& result)
{
    return result.toMap().value("error").toString();
}

} // namespace

/// Helpers over real storages and a device service client with no device: file operations
/// and the local side of submit.
class ZoneHelpersTest : public ::testing::Test
{
protected:
    QUrl url(const char* name) const { return QUrl::fromLocalFile(dir.filePath(name)); }

    QTemporaryDir dir;
    orvexcore::DeviceManagerImpl registry {dir.filePath("devices.json")};
    oculon::BackendClient client {&registry};
    oculon::BlankZoneStorage blank {dir.filePath("blank.json")};
    oculon::LogicalZoneStorage logical {dir.filePath("logical.json")};
    oculon::BlankZoneStorage archive {dir.filePath("archive.json")};
};

TEST_F(ZoneHelpersTest, EditCopySubmitAndFiles)
{
    BlankZoneHelper helper(&blank, &client);
    auto* model = qobject_cast<GeoZoneEditorModel*>(helper.zoneModel());
    ASSERT_NE(model, nullptr);
    model->addZone(helperPath(10));
    EXPECT_EQ(blank.zones()->count(), 0) << "edits stay in the copy";

    const QVariant saved = helper.saveToFile(url("mine.json"));
    EXPECT_EQ(saved.toMap(), (QVariantMap {{"ok", true}}));
    EXPECT_EQ(json::fromFile(dir.filePath("mine.json")).keys(), QStringList {"blank_zones"});

    helper.submit();
    EXPECT_EQ(blank.zones()->count(), 1) << "submit with no device still updates the storage";
    helper.init();
    model->removeZone(0);
    EXPECT_EQ(blank.zones()->count(), 1);

    ModelRecorder recorder(*model);
    recorder.add(model, &GeoZoneEditorModel::edited, "edited");
    EXPECT_TRUE(ok(helper.loadFromFile(url("mine.json"))));
    EXPECT_EQ(recorder.take(), (Events {"reset", "edited"}));
    EXPECT_EQ(model->rowCount(), 1);

    // Failures leave the copy and the models as they were.
    QFile::copy(dir.filePath("mine.json"), dir.filePath("copy.json"));
    LogCapture log;
    struct Case
    {
        QUrl url;
        const char* ending;
    };
    {
        QFile broken(dir.filePath("broken.json"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("{ nope");
    }
    json::toFile(QJsonObject {{"blank_zones", QJsonObject {{"zones", QJsonArray {QJsonObject {{"area", 1}}}}}}},
                 dir.filePath("badzone.json"));
    ArchiveZoneHelper archiveHelper(&archive, &client);
    ASSERT_TRUE(ok(archiveHelper.saveToFile(url("area.json"))));
    for (const Case& bad : std::vector<Case> {{url("none.json"), "No such file or directory"},
                                               {url("area.json"), "General failure"},
                                               {url("badzone.json"), "General failure"},
                                               {QUrl("http://example.invalid/x.json"), ""}}) {
        SCOPED_TRACE(bad.url.toString().toStdString());
        const QVariant result = helper.loadFromFile(bad.url);
        EXPECT_FALSE(ok(result));
        const QString prefix = "Unable to load settings from " + bad.url.toLocalFile() + ": ";
        EXPECT_TRUE(error(result).startsWith(prefix)) << error(result).toStdString();
        EXPECT_TRUE(error(result).endsWith(bad.ending)) << error(result).toStdString();
        EXPECT_EQ(model->rowCount(), 1);
        EXPECT_TRUE(recorder.take().empty());
    }
    const QVariant broken = helper.loadFromFile(url("broken.json"));
    EXPECT_GT(error(broken).size(), QString("Unable to load settings from " + dir.filePath("broken.json") + ": ").size());
    EXPECT_EQ(log.messages(SeverityLevel::Warning).size(), 5u);

    const QVariant unwritable = helper.saveToFile(url("no/such/dir/x.json"));
    EXPECT_TRUE(error(unwritable).startsWith("Unable to save settings to " + dir.filePath("no/such/dir/x.json") + ": "));
}

TEST_F(ZoneHelpersTest, LogicalHelperKeepsBothModelsOnOneCopy)
{
    LogicalZonesHelper helper(&logical, &client);
    auto* types = qobject_cast<LogicalZoneTypesModel*>(helper.typesModel());
    auto* zones = qobject_cast<LogicalZoneEditorModel*>(helper.zoneModel());
    ASSERT_NE(types, nullptr);
    ASSERT_NE(zones, nullptr);
    types->appendType(QVariantMap {{"name", "fence"}, {"color", "red"}});
    zones->setCurrentTypeId(0);
    zones->addZone(helperPath(1));
    zones->addZone(helperPath(2));
    ASSERT_TRUE(ok(helper.saveToFile(url("logical-file.json"))));

    ModelRecorder typesRecorder(*types);
    ModelRecorder zonesRecorder(*zones);
    zonesRecorder.add(zones, &GeoZoneEditorModel::edited, "edited");
    types->setData(types->index(0, 0), QVariantMap {{"name", "wall"}, {"color", "blue"}}, LogicalZoneTypesModel::DataRole);
    EXPECT_EQ(zonesRecorder.take(), (Events {"reset", "edited"}));
    EXPECT_EQ(zones->data(zones->index(1, 0), GeoZoneEditorModel::DataRole).toMap()["typeName"], "wall");
    typesRecorder.take();

    helper.submit();
    EXPECT_EQ(logical.zones()->count(), 2);
    helper.init();
    types->removeType(0);
    EXPECT_EQ(zones->rowCount(), 0);
    EXPECT_EQ(logical.zones()->count(), 2) << "the storage keeps its list until submit";
    typesRecorder.take();
    zonesRecorder.take();

    EXPECT_TRUE(ok(helper.loadFromFile(url("logical-file.json"))));
    EXPECT_EQ(zonesRecorder.take(), (Events {"reset", "edited"}));
    EXPECT_EQ(typesRecorder.take(), (Events {"reset"}));
    EXPECT_EQ(zones->rowCount(), 2);
    EXPECT_EQ(types->data(types->index(0, 0), LogicalZoneTypesModel::NameRole).toString(), "fence");

    // A file that fails half-way changes nothing of the copy.
    json::toFile(QJsonObject {{"logical_zones",
                               QJsonObject {{"types", QJsonObject {{"typesList", QJsonArray()}}}, {"zones", 3}}}},
                 dir.filePath("half.json"));
    EXPECT_FALSE(ok(helper.loadFromFile(url("half.json"))));
    EXPECT_EQ(types->rowCount(), 1);
    EXPECT_EQ(zones->rowCount(), 2);
    EXPECT_TRUE(zonesRecorder.take().empty());
}

TEST_F(ZoneHelpersTest, ArchiveHelperNeverReachesTheDevices)
{
    ArchiveZoneHelper helper(&archive, &client);
    qobject_cast<GeoZoneEditorModel*>(helper.zoneModel())->addZone(helperPath(3));
    helper.submit();
    EXPECT_EQ(archive.zones()->count(), 1);
    ASSERT_TRUE(ok(helper.saveToFile(url("archive-file.json"))));
    EXPECT_EQ(json::fromFile(dir.filePath("archive-file.json")).keys(), QStringList {"archive_zones"});
    BlankZoneHelper blankHelper(&blank, &client);
    EXPECT_FALSE(ok(blankHelper.loadFromFile(url("archive-file.json"))))
        << "a file of another kind misses its key";
}

} // namespace zelttest
