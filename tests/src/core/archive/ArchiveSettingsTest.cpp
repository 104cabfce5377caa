#include "core/archive/Settings.h"

#include "JsonFailure.h"
#include "TestSupport.h"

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
    EXPECT_EQ(written.keys(), (QStringList{"connect_on_startup", "refresh_token", "rest_entry", "stream"}));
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
