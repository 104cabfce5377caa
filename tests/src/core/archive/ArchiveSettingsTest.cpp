#include "core/archive/Settings.h"
#include "core/archive/SettingsStorage.h"

#include "JsonFailure.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include <json/JsonUtilities>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <thread>

#include <gtest/gtest.h>

using namespace zelttest;

namespace {

const char* const archiveCache = R"({
    "rest_entry": {"address": {"host": "archive.local", "http_port": 8080, "broadcast_port": 8081},
                   "login": "archivist"},
    "stream": {"rtsp": {"host": "archive.local", "port": 554, "path": "/a", "login": "", "password": "",
                        "protocols": "tcp"}},
    "connect_on_startup": 1,
    "refresh_token": {"value": "r", "secs_from_epoch": 100}
})";

} // namespace

TEST(ArchiveSettings, ReadWriteAndRequiredKeys)
{
    const auto settings = json::fromValue<orvex::archive::core::Settings>(jsonObject(archiveCache));
    EXPECT_EQ(settings.restEntry.httpAddress.host, "archive.local");
    EXPECT_EQ(settings.restEntry.broadcastAddress.port, 8081);
    EXPECT_EQ(settings.restEntry.login, "archivist");
    EXPECT_EQ(settings.mediaStream.rtsp.path, "/a");
    EXPECT_TRUE(settings.connectOnStartup);
    EXPECT_EQ(settings.refreshToken.value, "r");

    const QJsonObject written = json::toValue(settings).toObject();
    EXPECT_EQ(written.keys(), (QStringList {"connect_on_startup", "refresh_token", "rest_entry", "stream"}));
    EXPECT_TRUE(written.value("connect_on_startup").isBool());
    const auto back = json::fromValue<orvex::archive::core::Settings>(written);
    EXPECT_EQ(json::toValue(back), QJsonValue(written));

    const orvex::archive::core::Settings defaults;
    EXPECT_FALSE(defaults.connectOnStartup);
    EXPECT_EQ(static_cast<int>(defaults.mediaStream.rtsp.protocols), 6);
    EXPECT_EQ(defaults.restEntry.httpAddress.port, 0);

    for (const char* key : {"rest_entry", "stream", "connect_on_startup", "refresh_token"}) {
        SCOPED_TRACE(key);
        QJsonObject partial = jsonObject(archiveCache);
        partial.remove(QString::fromLatin1(key));
        expectReadFailure<orvex::archive::core::Settings>(partial, JsonFailure::MissingNode, QString::fromLatin1(key));
    }
    QJsonObject noRtsp = jsonObject(archiveCache);
    noRtsp.insert("stream", QJsonObject());
    expectReadFailure<orvex::archive::core::Settings>(noRtsp, JsonFailure::MissingNode, "rtsp");
    QJsonObject badFlag = jsonObject(archiveCache);
    badFlag.insert("connect_on_startup", "yes");
    expectReadFailure<orvex::archive::core::Settings>(badFlag, JsonFailure::UnexpectedType, "connect_on_startup");
    expectReadFailure<orvex::archive::core::Settings>(QJsonValue(QJsonArray()), JsonFailure::UnexpectedType, "");
}

namespace {

using orvex::archive::core::Settings;
using orvex::archive::core::SettingsStorage;

Settings defaultArchiveSettings()
{
    Settings settings;
    settings.restEntry.httpAddress = {"default.local", 80};
    settings.restEntry.broadcastAddress = {"default.local", 81};
    settings.restEntry.login = "operator";
    settings.mediaStream.rtsp.host = "default.local";
    settings.mediaStream.rtsp.port = 554;
    settings.mediaStream.rtsp.path = "/live";
    return settings;
}

QDateTime modificationTime(const QString& path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

} // namespace

TEST(ArchiveSettingsStorage, LoadsOnceAndWritesOnlyRealChanges)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("archive.json");
    LogCapture log;
    {
        // No file yet: the defaults, one warning, nothing written.
        SettingsStorage storage(defaultArchiveSettings(), path);
        EXPECT_EQ(json::toValue(storage.settings()), json::toValue(defaultArchiveSettings()));
        ASSERT_EQ(log.messages(appkit::logger::SeverityLevel::Warning).size(), 1u);
        EXPECT_EQ(log.messages(appkit::logger::SeverityLevel::Warning)
                      .front()
                      .rfind("Unable to load archive cache '" + path.toStdString() + "': ", 0),
                  0u);
        EXPECT_FALSE(QFile::exists(path));

        storage.setHttpSettings({"default.local", 80});
        storage.setConnectOnStartup(false);
        storage.setAuthSettings({"operator", "secret"}, http::Token());
        EXPECT_FALSE(QFile::exists(path)) << "unchanged values write nothing";

        storage.setWebsocketSettings({"archive.local", 9000});
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        EXPECT_EQ(storage.settings().mediaStream.rtsp.host, "archive.local");
        EXPECT_EQ(storage.settings().mediaStream.rtsp.path, "/live");
        EXPECT_EQ(storage.settings().restEntry.httpAddress.host, "default.local");

        const QDateTime written = modificationTime(path);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        storage.setWebsocketSettings({"archive.local", 9000});
        EXPECT_EQ(modificationTime(path), written);

        storage.setHttpSettings({"archive.local", 9001});
        storage.setConnectOnStartup(true);
        storage.setAuthSettings({"archivist", "secret"},
                                http::Token {"refresh", http::Token::TimePoint(std::chrono::seconds(5000))});
    }
    EXPECT_FALSE(QString::fromUtf8(readFile(path)).contains("secret")) << "the password is never kept";

    // A new storage reads the file back whole and ignores its defaults.
    log.clear();
    SettingsStorage again(Settings(), path);
    EXPECT_TRUE(log.messages(appkit::logger::SeverityLevel::Warning).empty());
    const Settings settings = again.settings();
    EXPECT_EQ(settings.restEntry.httpAddress, (http::ConnectionSettings {"archive.local", 9001}));
    // One host in the file for both endpoints.
    EXPECT_EQ(settings.restEntry.broadcastAddress, (http::ConnectionSettings {"archive.local", 9000}));
    EXPECT_EQ(settings.restEntry.login, "archivist");
    EXPECT_TRUE(settings.connectOnStartup);
    EXPECT_EQ(settings.refreshToken.value, "refresh");

    // A file missing one required key is ignored as a whole.
    QJsonObject partial = json::fromFile(path);
    partial.remove("refresh_token");
    writeFile(path, QJsonDocument(partial).toJson());
    SettingsStorage partialStorage(defaultArchiveSettings(), path);
    EXPECT_EQ(json::toValue(partialStorage.settings()), json::toValue(defaultArchiveSettings()));
}

TEST(ArchiveSettingsStorage, UnwritableFileKeepsTheValuesInMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/archive.json");
    LogCapture log;
    SettingsStorage storage(defaultArchiveSettings(), path);
    log.clear();
    storage.setConnectOnStartup(true);
    EXPECT_TRUE(storage.settings().connectOnStartup);
    const auto warnings = log.messages(appkit::logger::SeverityLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings.front().rfind("Unable to save archive cache '" + path.toStdString() + "': ", 0), 0u);
}
