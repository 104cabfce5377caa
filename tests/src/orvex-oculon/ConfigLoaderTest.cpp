#include "orvex-oculon/ConfigLoader.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zelttest;

namespace {

const char* const completeConfig = R"(
rest_entry:
  address:
    host: 10.0.0.5
    port: 8080
  login: operator
stream:
  rtsp:
    host: cam
    port: 554
    path: /main
    login: viewer
    password: secret
    protocols: udp+tcp
preview_stream:
  rtsp:
    path: /preview
    port: 8554
orvex_archive:
  rest_entry:
    address:
      host: archive.local
      http_port: 70000
      broadcast_port: 9001
    login: archivist
  stream:
    rtsp:
      path: /archive
      port: 5554
unknown_key: [1, 2]
)";

std::string withReplaced(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

bool isDefault(const oculon::OculonConfig& config)
{
    const QVariantMap map = oculon::toVariantMap(config);
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it.value().toString() != (it.value().type() == QVariant::Int ? "0" : ""))
            return false;
    }
    return config.stream.rtsp.protocols == 6 && config.previewStream.rtsp.protocols == 6
        && config.archive.mediaStream.rtsp.protocols == 6 && !config.archive.connectOnStartup;
}

} // namespace

class ConfigLoaderTest : public ::testing::Test
{
protected:
    oculon::OculonConfig load(const std::string& text)
    {
        const QString path = m_dir.filePath("orvex-oculon.yaml");
        writeFile(path, QByteArray::fromStdString(text));
        return oculon::loadConfig(path);
    }

    QTemporaryDir m_dir;
};

TEST_F(ConfigLoaderTest, CompleteFile)
{
    LogCapture log;
    const oculon::OculonConfig config = load(completeConfig);
    EXPECT_TRUE(log.messages(appkit::logger::SeverityLevel::Warning).empty());
    EXPECT_EQ(oculon::toVariantMap(config),
              (QVariantMap{{"restApiHost", "10.0.0.5"},
                           {"restApiPort", 8080},
                           {"restApiLogin", "operator"},
                           {"rtspPort", 554},
                           {"rtspPath", "/main"},
                           {"previewRtspPort", 8554},
                           {"previewRtspPath", "/preview"},
                           {"archiveRestApiHost", "archive.local"},
                           {"archiveRestApiHttpPort", 70000},
                           {"archiveRestApiBroadcastPort", 9001},
                           {"archiveRestApiLogin", "archivist"},
                           {"archiveRtspPort", 5554},
                           {"archiveRtspPath", "/archive"}}));
    EXPECT_EQ(config.stream.rtsp.host, "cam");
    EXPECT_EQ(config.stream.rtsp.password, "secret");
    EXPECT_EQ(config.stream.rtsp.protocols, 5);
    EXPECT_TRUE(config.previewStream.rtsp.host.isEmpty());
    EXPECT_TRUE(config.previewStream.rtsp.login.isEmpty());
    EXPECT_EQ(config.previewStream.rtsp.protocols, 6);
    EXPECT_EQ(config.archive.restEntry.broadcastAddress.host, "archive.local");
    EXPECT_TRUE(config.restEntry.broadcastAddress.host.isEmpty());
    EXPECT_EQ(config.restEntry.broadcastAddress.port, 0);
    EXPECT_FALSE(config.archive.connectOnStartup);
    EXPECT_TRUE(config.archive.refreshToken.value.isEmpty());
}

TEST_F(ConfigLoaderTest, ProtocolTexts)
{
    struct Case
    {
        const char* text;
        int protocols;
    };
    for (const Case& c : {Case{"udp+tcp", 5}, Case{"udp-mcast", 2}, Case{"TCP", 0}, Case{"tcp++udp", 5}, Case{"''", 0}}) {
        SCOPED_TRACE(c.text);
        const auto config = load(withReplaced(completeConfig, "protocols: udp+tcp", std::string("protocols: ") + c.text));
        EXPECT_EQ(static_cast<int>(config.stream.rtsp.protocols), c.protocols);
        EXPECT_EQ(config.restEntry.login, "operator");
    }
    const auto quoted = load(withReplaced(completeConfig, "login: viewer", "login: ''"));
    EXPECT_TRUE(quoted.stream.rtsp.login.isEmpty());
    EXPECT_EQ(quoted.restEntry.login, "operator");
}

TEST_F(ConfigLoaderTest, AnyErrorGivesTheWholeDefaultRecord)
{
    struct Case
    {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases{
        {"device port out of 16 bits", withReplaced(completeConfig, "port: 8080", "port: 70000")},
        {"last key missing", withReplaced(completeConfig, "      broadcast_port: 9001\n", "")},
        {"archive RTSP path missing", withReplaced(completeConfig, "      path: /archive\n", "")},
        {"optional RTSP key without value", withReplaced(completeConfig, "login: viewer", "login:")},
        {"port not a number", withReplaced(completeConfig, "port: 554", "port: many")},
        {"scalar where a mapping is expected", withReplaced(completeConfig, "stream:\n  rtsp:", "stream: 5\n  rtspx:")},
        {"syntax error", "rest_entry: [unclosed"},
        {"empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const auto config = load(c.text);
        EXPECT_TRUE(isDefault(config));
        const auto warnings = log.messages(appkit::logger::SeverityLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        const std::string prefix = "Unable to load oculon config '" + m_dir.filePath("orvex-oculon.yaml").toStdString() + "': ";
        EXPECT_EQ(warnings[0].rfind(prefix, 0), 0u) << warnings[0];
        EXPECT_EQ(log.records().front().function, "loadConfig");
    }
}

TEST_F(ConfigLoaderTest, MissingFile)
{
    LogCapture log;
    const auto config = oculon::loadConfig(m_dir.filePath("none.yaml"));
    EXPECT_TRUE(isDefault(config));
    EXPECT_EQ(oculon::toVariantMap(config).size(), 13);
    EXPECT_TRUE(log.contains("none.yaml"));
}
