#include "ArchiveWiring.h"
#include "LoopbackBlocks.h"
#include "TestSupport.h"
#include "core/archive/client/SourceApiAdapter.h"

#include <FakeDevice.h>

#include <json/JsonUtilities>
#include <rest/HttpWsClient>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelttest {

using orvexcore::DeviceAuthenticationState;
using zelt::rest::ConnectionState;

/// The archive server's connection, login and settings storage as start-up builds them, with a
/// fake archive service on loopback.
class ArchiveWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeDeviceOptions options;
        options.address = zelttest::loopback::wiring.address(2);
        archiveService = std::make_unique<FakeDevice>(options);
        archiveService->acceptCredentials("archivist", "");
        archiveService->addRoute(http::HttpMethod::GET, "archive/get_sources", QJsonObject {{"sources", 0}});
        archiveService->addRoute(http::HttpMethod::GET, "source/find_all",
                                 QJsonObject {{"sources", QJsonArray {QJsonObject {{"id", "north"}}}}});
        archiveService->start();
        defaults.restEntry.httpAddress = archiveService->httpSettings();
        defaults.restEntry.broadcastAddress = {zelttest::loopback::wiring.address(2), archiveService->webSocketPort()};
        defaults.restEntry.login = "archivist";
        path = dir.filePath("archive.json");
    }

    /// Builds the objects over the stored settings and wires them.
    void build()
    {
        storage = std::make_unique<orvex::archive::core::SettingsStorage>(defaults, path);
        const auto settings = storage->settings();
        connection = std::make_unique<zelt::rest::HttpWsConnection>(settings.restEntry.httpAddress,
                                                                    settings.restEntry.broadcastAddress, "Archive");
        client = std::make_unique<zelt::rest::HttpWsClient>(connection.get());
        login = std::make_unique<orvexcore::DeviceAuthentication>(
            settings.restEntry.httpAddress, http::Credentials {settings.restEntry.login, QString()},
            settings.refreshToken, "Archive");
        oculon::applyArchiveAccessTokens(login.get(), connection.get());
        oculon::connectArchiveSettings(storage.get(), connection.get(), login.get());
    }

    QJsonObject storedFile() const { return json::fromFile(path); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<FakeDevice> archiveService;
    orvex::archive::core::Settings defaults;
    std::unique_ptr<orvex::archive::core::SettingsStorage> storage;
    std::unique_ptr<zelt::rest::HttpWsConnection> connection;
    std::unique_ptr<zelt::rest::Client> client;
    std::unique_ptr<orvexcore::DeviceAuthentication> login;
};

TEST_F(ArchiveWiringTest, WithoutConnectOnStartupNothingStarts)
{
    build();
    QTest::qWait(300);
    EXPECT_EQ(connection->state(), ConnectionState::DISCONNECTED);
    EXPECT_EQ(login->state(), DeviceAuthenticationState::IDLE);
    EXPECT_EQ(archiveService->loginCount(), 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ArchiveWiringTest, ConnectsOnStartupCarriesTheTokenAndStoresTheLogin)
{
    defaults.connectOnStartup = true;
    build();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return connection->state() == ConnectionState::CONNECTED
                && login->state() == DeviceAuthenticationState::SUCCESS;
        },
        10000));

    // The request carries the access token the login handed to the connection.
    bool answered = false;
    client->get("archive/get_sources",
                [&](const QJsonObject& reply) { answered = reply.value("sources").toInt() == 0; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));

    // The login's refresh token was stored at once, without the password, for the next start.
    const QJsonObject stored = storedFile();
    EXPECT_EQ(stored.value("refresh_token").toObject().value("value").toString(), login->tokens().refreshToken.value);
    EXPECT_FALSE(login->tokens().refreshToken.value.isEmpty());
    EXPECT_TRUE(stored.value("connect_on_startup").toBool());

    // A new address from the operator reaches the file; the same address again writes nothing.
    connection->setHttpSettings({zelttest::loopback::wiring.address(2), 1});
    EXPECT_EQ(storedFile().value("rest_entry").toObject().value("address").toObject().value("http_port").toInt(), 1);
    QFile::remove(path);
    connection->setHttpSettings({zelttest::loopback::wiring.address(2), 1});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ArchiveWiringTest, SourcesAreAskedForOnceConnected)
{
    defaults.connectOnStartup = true;
    build();
    orvex::archive::client::SourceManagerApiAdapter sources(client.get(), dir.filePath("sources.json"));
    orvex::archive::frontend::SourceModel model({});
    oculon::connectArchiveSource(connection.get(), &sources, &model);
    // The server's list arrives after CONNECTED and reaches the model through sourceAdded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 1; }, 10000));
    EXPECT_EQ(model.data(model.index(0, 0), orvex::archive::frontend::SourceModel::IdRole).toString(), "north");
    EXPECT_EQ(archiveService->requests("source/find_all").size(), 1);
}

TEST_F(ArchiveWiringTest, SourcesRefusedBeforeTheLoginAreAskedForAgainOnceLoggedIn)
{
    // The link comes up while the login still waits, so the first request for the sources goes
    // out without a token and is refused.
    archiveService->setFault("login", FakeFault::Delay, std::chrono::milliseconds(1500));
    defaults.connectOnStartup = true;
    build();
    orvex::archive::client::SourceManagerApiAdapter sources(client.get(), dir.filePath("sources.json"));
    orvex::archive::frontend::SourceModel model({});
    oculon::connectArchiveSource(connection.get(), &sources, &model);
    oculon::askForArchiveSourcesAfterLogin(login.get(), connection.get(), &sources, &model);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection->state() == ConnectionState::CONNECTED; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return login->state() == DeviceAuthenticationState::SUCCESS; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount() == 1; }, 10000));
    EXPECT_EQ(model.data(model.index(0, 0), orvex::archive::frontend::SourceModel::IdRole).toString(), "north");
    // The refused request and the one after the login; nothing more.
    const auto raw = archiveService->rawRequests();
    const auto isSourceList
        = [](const FakeDevice::RawRequest& request) { return request.path.contains("source/find_all"); };
    EXPECT_EQ(std::count_if(raw.begin(), raw.end(), isSourceList), 2);
}

} // namespace zelttest
