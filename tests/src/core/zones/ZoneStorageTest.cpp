#include "../CoreTestSupport.h"
#include "LogCapture.h"

#include <core/zones/GeoZoneStorage.h>
#include <core/zones/LogicalZoneList.h>

#include <json/JsonUtilities>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelttest {

using appkit::logger::SeverityLevel;
using oculon::BlankZoneList;
using oculon::BlankZoneStorage;
using oculon::LogicalZoneList;
using oculon::LogicalZoneStorage;

namespace {

QGeoPolygon square(double lat)
{
    QGeoPolygon polygon;
    polygon.addCoordinate(QGeoCoordinate(lat, 1, 5));
    polygon.addCoordinate(QGeoCoordinate(lat, 2, 5));
    polygon.addCoordinate(QGeoCoordinate(lat + 1, 2, 5));
    polygon.addCoordinate(QGeoCoordinate(lat + 1, 1, 5));
    return polygon;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

class ZoneStorageTest : public ::testing::Test
{
protected:
    QString path(const char* name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(ZoneStorageTest, MissingFileStartsEmptyAndIsWrittenAtExit)
{
    const QString file = path("orvex-oculon_blank_zones.json");
    {
        LogCapture log;
        BlankZoneStorage storage(file);
        EXPECT_EQ(storage.zones()->count(), 0);
        ASSERT_EQ(log.messages(SeverityLevel::Warning).size(), 1u);
        EXPECT_EQ(log.messages(SeverityLevel::Warning)[0].rfind("Unable to load blank_zones cache: ", 0), 0u);
        EXPECT_FALSE(QFile::exists(file + ".bad"));
    }
    EXPECT_EQ(json::fromFile(file), (QJsonObject {{"blank_zones", QJsonObject {{"zones", QJsonArray()}}}}));
}

TEST_F(ZoneStorageTest, ReplacementsAreAnnouncedAndWrittenOnlyAtExit)
{
    const QString file = path("blank.json");
    auto storage = std::make_unique<BlankZoneStorage>(file);
    std::vector<oculon::SharedGeoZones> announced;
    QObject::connect(storage.get(), &oculon::GeoZoneProvider::zonesChanged,
                     [&announced](const oculon::SharedGeoZones& zones) { announced.push_back(zones); });

    oculon::SharedGeoZones edit = storage->cloneZones();
    static_cast<BlankZoneList&>(*edit).append(square(1), Qt::red);
    EXPECT_EQ(storage->zones()->count(), 0) << "a clone is independent";
    storage->setZones(edit);
    storage->setZones(edit);
    ASSERT_EQ(announced.size(), 2u) << "every replacement is announced, also an equal one";
    EXPECT_EQ(announced[0], edit);
    EXPECT_EQ(storage->zones(), edit);
    // The list given is the list kept: an edit through it reaches the exit write.
    static_cast<BlankZoneList&>(*edit).append(square(3), Qt::blue);
    EXPECT_FALSE(QFile::exists(file)) << "setZones never writes";
    EXPECT_EQ(storage->saveSettingsToJson().keys(), QStringList {"zones"});
    auto* storable = qobject_cast<orvexcore::JsonSettingsStorable*>(storage.get());
    ASSERT_NE(storable, nullptr);
    EXPECT_EQ(storable->saveSettingsToJson(), storage->saveSettingsToJson());

    storage.reset();
    BlankZoneStorage again(file);
    ASSERT_EQ(again.zones()->count(), 2);
    EXPECT_EQ((*again.zones())[1].color(), QColor(Qt::blue));
    EXPECT_EQ((*again.zones())[0].area(), square(1));
}

TEST_F(ZoneStorageTest, BadFilesAreKeptAside)
{
    struct Case
    {
        const char* text;
        const char* warning;
    };
    const std::vector<Case> cases {
        {"not json", "Unable to load blank_zones cache: "},
        {"[1, 2]", "Unable to load blank_zones cache: "},
        {R"({"archive_zones": {"zones": []}})", "Unable to load blank_zones cache: "},
        {R"({"blank_zones": {"zones": [{"area": [], "color": "red"}, {"color": "red"}]}})",
         "Unable to load blank_zones cache: "},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.text);
        const QString file = path("bad.json");
        QFile::remove(file + ".bad");
        writeAll(file, bad.text);
        {
            LogCapture log;
            BlankZoneStorage storage(file);
            EXPECT_EQ(storage.zones()->count(), 0) << "never a partly read list";
            EXPECT_TRUE(log.contains(bad.warning));
            EXPECT_EQ(readAll(file + ".bad"), QByteArray(bad.text));
        }
        EXPECT_EQ(json::fromFile(file)["blank_zones"].toObject()["zones"].toArray().size(), 0);
    }
}

TEST_F(ZoneStorageTest, LogicalStorageAndSetup)
{
    const QString file = path("logical.json");
    {
        LogicalZoneStorage storage(file);
        oculon::SharedGeoZones edit = storage.cloneZones();
        auto& list = static_cast<LogicalZoneList&>(*edit);
        list.types().append(std::make_shared<oculon::LogicalZone::Type>(oculon::LogicalZone::Type {0, "t", Qt::red}));
        list.append(square(0), 0);
        storage.setZones(edit);

        int announced = 0;
        QObject::connect(&storage, &oculon::GeoZoneProvider::zonesChanged, [&announced] { ++announced; });
        LogCapture log;
        storage.setup(QJsonObject {{"zones", QJsonArray()}});
        EXPECT_EQ(announced, 0);
        EXPECT_EQ(storage.zones(), edit) << "a failed setup keeps the list";
        EXPECT_TRUE(log.contains("Unable to setup logical_zones cache: "));
    }
    const QJsonObject written = json::fromFile(file);
    EXPECT_EQ(written.keys(), QStringList {"logical_zones"});
    LogicalZoneStorage again(file);
    ASSERT_EQ(again.zones()->count(), 1);
    EXPECT_EQ(static_cast<const oculon::LogicalZone&>((*again.zones())[0]).typeName(), "t");

    again.setup(QJsonObject {{"types", QJsonObject {{"typesList", QJsonArray()}}}, {"zones", QJsonArray()}});
    EXPECT_EQ(again.zones()->count(), 0);
}

TEST_F(ZoneStorageTest, InterruptedExitWriteKeepsTheOldFile)
{
    const QString file = path("blank.json");
    {
        BlankZoneStorage storage(file);
        auto edit = storage.cloneZones();
        static_cast<BlankZoneList&>(*edit).append(square(1), Qt::red);
        storage.setZones(edit);
    }
    const QByteArray before = readAll(file);

    // A file size limit makes the exit write fail half-way, as a full disk would.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        {
            BlankZoneStorage storage(file);
            auto edit = storage.cloneZones();
            for (int i = 0; i < 200; ++i)
                static_cast<BlankZoneList&>(*edit).append(square(i), Qt::green);
            storage.setZones(edit);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"blank.json"});
}

} // namespace zelttest
