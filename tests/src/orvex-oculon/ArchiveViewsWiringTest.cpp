#include "ArchiveWiring.h"
#include "EventLoop.h"
#include "LogCapture.h"

#include <FakeArchive.h>

#include <core/archive/client/PlayerApiAdapter.h>
#include <core/archive/client/ProviderApiAdapter.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <core/zones/GeoZoneStorage.h>

#include <json/JsonComposer>
#include <json/JsonUtilities>

#include <gst/gst.h>

#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace zelttest {

using orvexcore::DeviceAuthenticationState;
using zelt::rest::ConnectionState;
namespace archivefrontend = orvex::archive::frontend;

/// Two fake archive servers on 127.0.0.1 (ports chosen by the system) and the archive's
/// connection, login, settings storage and connection control as start-up wires them, first
/// pointed at server A.
class ArchiveAddressTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto* archive : {&archiveA, &archiveB}) {
            FakeArchiveOptions options;
            options.device.webSocketPort = 0;
            *archive = std::make_unique<FakeArchive>(options);
            (*archive)->start();
        }
        orvex::archive::core::Settings defaults = archiveA->clientSettings();
        defaults.mediaStream.rtsp.host = "127.0.0.1";
        defaults.mediaStream.rtsp.port = 8554;
        defaults.mediaStream.rtsp.path = "archive";
        defaults.connectOnStartup = true;
        path = dir.filePath("archive.json");
        archive = oculon::makeArchiveConnection(defaults, path);
        storage = archive.storage.get();
        connection = archive.connection.get();
        login = archive.login.get();
        control = std::make_unique<archivefrontend::AuthConnectionQml>(connection, login,
                                                                       archive.settings.connectOnStartup);
        oculon::wireArchiveConnection(archive, control.get());
    }

    void TearDown() override
    {
        control.reset();
        archive = {};
        archiveA.reset();
        archiveB.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    }

    QString storedRefreshToken() const
    {
        return json::fromFile(path).value("refresh_token").toObject().value("value").toString();
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<FakeArchive> archiveA;
    std::unique_ptr<FakeArchive> archiveB;
    oculon::ArchiveConnection archive;
    orvex::archive::core::SettingsStorage* storage = nullptr;
    zelt::rest::HttpWsConnection* connection = nullptr;
    orvexcore::DeviceAuthentication* login = nullptr;
    std::unique_ptr<archivefrontend::AuthConnectionQml> control;
};

TEST_F(ArchiveAddressTest, ANewServerNeverSeesTheOldServersTokens)
{
    ASSERT_TRUE(spinUntil([&] { return login->state() == DeviceAuthenticationState::SUCCESS; }, 20000));
    const QString tokenOfA = login->tokens().refreshToken.value;
    ASSERT_FALSE(tokenOfA.isEmpty());
    EXPECT_EQ(storedRefreshToken(), tokenOfA);
    EXPECT_EQ(archiveA->device().loginCount(), 1);

    QSignalSpy states(control.get(), &archivefrontend::AuthConnectionQml::authenticationStateChanged);
    const http::ConnectionSettings b = archiveB->httpSettings();
    control->setAddress({{"host", b.host}, {"port", b.port}});
    EXPECT_EQ(control->address(), (QVariantMap {{"host", b.host}, {"port", b.port}}));
    EXPECT_EQ(login->connectionSettings(), b);
    // The old server's tokens are gone from the login and, in the same write, from the file.
    EXPECT_TRUE(login->tokens().refreshToken.value.isEmpty());
    EXPECT_EQ(login->state(), DeviceAuthenticationState::IDLE);
    EXPECT_TRUE(storedRefreshToken().isEmpty());
    EXPECT_EQ(json::fromFile(path).value("rest_entry").toObject().value("address").toObject().value("http_port"),
              b.port);
    ASSERT_GE(states.count(), 1);

    // A start (as the next program start would make it) logs in to B with login and password.
    login->start();
    ASSERT_TRUE(spinUntil([&] { return login->state() != DeviceAuthenticationState::PROGRESS; }, 20000));
    EXPECT_EQ(login->state(), DeviceAuthenticationState::SUCCESS);
    EXPECT_EQ(archiveB->device().loginCount(), 1);
    EXPECT_EQ(archiveA->device().loginCount(), 1);
    const QString stored = storedRefreshToken();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_NE(stored, tokenOfA);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(file.readAll()).contains(tokenOfA));
}

TEST_F(ArchiveAddressTest, AddressesThatChangeNothingOrAreRefused)
{
    ASSERT_TRUE(spinUntil([&] { return login->state() == DeviceAuthenticationState::SUCCESS; }, 20000));
    const http::ConnectionSettings a = archiveA->httpSettings();
    QSignalSpy httpChanged(connection, &zelt::rest::HttpWsConnection::httpSettingsChanged);
    LogCapture log(appkit::logger::SeverityLevel::Warning);

    control->setAddress({{"host", a.host}, {"port", a.port}});
    control->setAddress({{"host", a.host}});
    control->setAddress({{"host", a.host}, {"port", -5}});
    control->setAddress({{"host", ""}, {"port", 80}});
    control->setAddress({{"port", 80}});
    EXPECT_EQ(httpChanged.count(), 0);
    EXPECT_EQ(login->state(), DeviceAuthenticationState::SUCCESS);
    EXPECT_FALSE(storedRefreshToken().isEmpty());
    EXPECT_EQ(log.messages(appkit::logger::SeverityLevel::Warning).size(), 2u);

    // A new host without a port keeps the port; the WebSocket follows the host with its own port.
    const http::ConnectionSettings webSocket = connection->webSocketSettings();
    control->setAddress({{"host", "localhost"}});
    EXPECT_EQ(connection->httpSettings(), (http::ConnectionSettings {"localhost", a.port}));
    EXPECT_EQ(connection->webSocketSettings(), (http::ConnectionSettings {"localhost", webSocket.port}));

    // The connect-on-start-up choice is written at once, and only on a change.
    control->setConnectOnStartup(true);
    control->setConnectOnStartup(false);
    EXPECT_FALSE(json::fromFile(path).value("connect_on_startup").toBool());
}

TEST_F(ArchiveAddressTest, TheVideoFollowsANewBroadcastAddress)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    archivefrontend::VideoImpl video(videoprocessing::VizorsSettings(), zelt::gst::RtspProtocols::TCP,
                                     storage->settings(), zelt::net::StableLinkPolicySettings());
    oculon::followArchiveStreamAddress(connection, storage, &video);
    EXPECT_EQ(video.url(), "rtsp://127.0.0.1:8554/archive");
    control->setAddress({{"host", "localhost"}});
    EXPECT_EQ(storage->settings().mediaStream.rtsp.host, "localhost");
    EXPECT_EQ(video.url(), "rtsp://localhost:8554/archive");
}

/// A refused token sends the keeper's login to server A; while A holds it the operator points the
/// archive at server B, with or without logging in there. A's answer, before or after B's, never
/// puts A's token on the connection nor among the tokens held or stored.
TEST_F(ArchiveAddressTest, TheOldServersAnswerToALoginUnderWayIsDropped)
{
    struct Case
    {
        const char* name;
        bool logInToB;
        bool aAnswersFirst;
    };
    const http::ConnectionSettings a = archiveA->httpSettings();
    const http::ConnectionSettings b = archiveB->httpSettings();
    auto* client = login->findChild<http::AuthHttpClient*>();
    ASSERT_NE(client, nullptr);
    // The keeper's logins of the three cases follow each other within the field's retry interval.
    orvexcore::ConnectionTimings timings = connection->timings();
    timings.retry = std::chrono::milliseconds(300);
    connection->setTimings(timings);
    for (const Case& c :
         {Case {"address change alone", false, true}, Case {"address change and login, A answers first", true, true},
          Case {"address change and login, B answers first", true, false}}) {
        SCOPED_TRACE(c.name);
        // Logged in to A: by start-up for the first case, by the operator for the others.
        control->setAddress({{"host", a.host}, {"port", a.port}});
        ASSERT_TRUE(spinUntil([&] { return login->state() != DeviceAuthenticationState::PROGRESS; }, 20000));
        if (login->state() != DeviceAuthenticationState::SUCCESS) {
            control->reauth();
            ASSERT_TRUE(spinUntil([&] { return login->state() == DeviceAuthenticationState::SUCCESS; }, 20000));
        }
        ASSERT_EQ(archiveA->device().loginOf(connection->accessToken().value), "archivist");
        // Each answer of the login client, seen once the login has taken it (queued after it).
        int answers = 0;
        QObject context;
        QObject::connect(
            client, &http::AuthHttpClient::authenticated, &context, [&] { ++answers; }, Qt::QueuedConnection);
        QObject::connect(
            client, &http::AuthHttpClient::authenticationFailed, &context, [&] { ++answers; }, Qt::QueuedConnection);
        const auto tokenOfA = [&] { return !archiveA->device().loginOf(connection->accessToken().value).isEmpty(); };

        const int heldA = archiveA->device().held("login");
        const int heldB = archiveB->device().held("login");
        archiveA->device().setNextFault("login", FakeFault::Hold);
        if (c.logInToB)
            archiveB->device().setNextFault("login", FakeFault::Hold);
        connection->reportOperationResult("x", zelt::rest::OperationResult::UNAUTHORIZED,
                                          connection->accessToken().value);
        ASSERT_TRUE(spinUntil([&] { return archiveA->device().held("login") == heldA + 1; }, 20000));
        control->setAddress({{"host", b.host}, {"port", b.port}});
        EXPECT_EQ(login->state(), DeviceAuthenticationState::IDLE);
        if (c.logInToB) {
            control->reauth();
            ASSERT_TRUE(spinUntil([&] { return archiveB->device().held("login") == heldB + 1; }, 20000));
        }

        const int expected = c.logInToB ? 2 : 1;
        if (c.aAnswersFirst) {
            archiveA->device().release("login", heldA);
            ASSERT_TRUE(spinUntil([&] { return answers == 1; }, 20000));
            EXPECT_FALSE(tokenOfA()) << "A's token reached the connection";
            if (c.logInToB)
                archiveB->device().release("login", heldB);
        } else {
            archiveB->device().release("login", heldB);
            ASSERT_TRUE(spinUntil([&] { return answers == 1; }, 20000));
            archiveA->device().release("login", heldA);
        }
        ASSERT_TRUE(spinUntil([&] { return answers == expected; }, 20000));
        EXPECT_FALSE(tokenOfA()) << "A's token reached the connection";
        EXPECT_TRUE(archiveA->device().loginOf(login->tokens().accessToken.value).isEmpty()) << "A's tokens are held";
        if (!c.logInToB) {
            EXPECT_EQ(login->state(), DeviceAuthenticationState::IDLE);
            EXPECT_TRUE(connection->accessToken().value.isEmpty());
            EXPECT_TRUE(login->tokens().refreshToken.value.isEmpty());
            EXPECT_TRUE(storedRefreshToken().isEmpty());
            continue;
        }
        EXPECT_EQ(login->state(), DeviceAuthenticationState::SUCCESS);
        EXPECT_EQ(archiveB->device().loginOf(connection->accessToken().value), "archivist");
        EXPECT_EQ(login->tokens().accessToken.value, connection->accessToken().value);
        EXPECT_EQ(storedRefreshToken(), login->tokens().refreshToken.value);
        // The next request carries B's token, and B takes it.
        ASSERT_TRUE(spinUntil([&] { return connection->state() == ConnectionState::CONNECTED; }, 20000));
        orvex::archive::client::ProviderApiAdapter provider(archive.client.get());
        orvex::archive::core::TrackFilter filter;
        filter.offset = 0;
        filter.count = 5;
        auto future = provider.findTracks(filter);
        ASSERT_TRUE(spinUntil([&] { return future.isFinished(); }, 20000));
        ASSERT_EQ(future.resultCount(), 1);
        EXPECT_FALSE(future.result().error.has_value());
        ASSERT_FALSE(archiveB->device().rawRequests().isEmpty());
        EXPECT_EQ(archiveB->device().rawRequests().last().bearerLogin, "archivist");
    }
}

/// The keeper waits out the retry interval after its last login to log in again after a refused
/// token (a password typed in this run would let it log in without a refresh token). The
/// operator points the archive at another server meanwhile: the reset, from IDLE, announces no
/// state, yet no login follows, to either server.
TEST_F(ArchiveAddressTest, AnAddressChangeDuringARetryIntervalEndsTheRetry)
{
    constexpr std::chrono::milliseconds retry(600);
    orvexcore::ConnectionTimings timings = connection->timings();
    timings.retry = retry;
    connection->setTimings(timings);
    ASSERT_TRUE(spinUntil([&] { return login->state() == DeviceAuthenticationState::SUCCESS; }, 20000));
    for (auto* server : {archiveA.get(), archiveB.get()})
        server->device().acceptCredentials("archivist", "archive-pass");
    control->setAuth({{"login", "archivist"}, {"password", "archive-pass"}});
    const auto refuse = [&] {
        connection->reportOperationResult("x", zelt::rest::OperationResult::UNAUTHORIZED,
                                          connection->accessToken().value);
    };
    refuse();
    ASSERT_TRUE(spinUntil(
        [&] {
            return archiveA->device().arrivals("login") == 2 && login->state() == DeviceAuthenticationState::SUCCESS;
        },
        20000));
    refuse();
    ASSERT_EQ(login->state(), DeviceAuthenticationState::IDLE);
    int states = 0;
    QObject::connect(control.get(), &archivefrontend::AuthConnectionQml::authenticationStateChanged, control.get(),
                     [&] { ++states; });
    const http::ConnectionSettings b = archiveB->httpSettings();
    control->setAddress({{"host", b.host}, {"port", b.port}});
    EXPECT_EQ(states, 0) << "a reset in IDLE announces no state";
    EXPECT_FALSE(
        spinUntil([&] { return archiveA->device().arrivals("login") > 2 || archiveB->device().arrivals("login") > 0; },
                  static_cast<int>(retry.count()) * 2))
        << "a login followed the address change";
    EXPECT_EQ(login->state(), DeviceAuthenticationState::IDLE);
}

/// The archive as a later start finds it: a server that asks a password, and the refresh token
/// stored by the run before, in which the operator typed the password and logged in. This run
/// holds no password (the storage never keeps one) and logs in at start-up with the stored token.
class ArchiveStoredLoginTest : public ::testing::Test
{
protected:
    /// One run of the client: the archive's connection, login, storage and control as start-up
    /// builds and wires them from the settings file.
    struct Run
    {
        Run(const orvex::archive::core::Settings& defaults, const QString& path)
        {
            archive = oculon::makeArchiveConnection(defaults, path);
            control = std::make_unique<archivefrontend::AuthConnectionQml>(
                archive.connection.get(), archive.login.get(), archive.settings.connectOnStartup);
            oculon::wireArchiveConnection(archive, control.get());
        }
        ~Run()
        {
            control.reset();
            archive = {};
        }

        oculon::ArchiveConnection archive;
        std::unique_ptr<archivefrontend::AuthConnectionQml> control;
    };

    void SetUp() override
    {
        FakeArchiveOptions options;
        options.device.webSocketPort = 0;
        options.password = QStringLiteral("archive-pass");
        password = options.password;
        server = std::make_unique<FakeArchive>(options);
        server->start();
        defaults = server->clientSettings();
        defaults.connectOnStartup = true;
        path = dir.filePath("archive.json");
        {
            Run before(defaults, path);
            DeviceAuthentication* login = before.archive.login.get();
            // The start-up login of a first run has no password yet: refused.
            ASSERT_TRUE(spinUntil([&] { return login->state() == DeviceAuthenticationState::FAILURE; }, 20000));
            before.control->setAuth({{"login", defaults.restEntry.login}, {"password", password}});
            before.control->reauth();
            ASSERT_TRUE(spinUntil([&] { return login->state() == DeviceAuthenticationState::SUCCESS; }, 20000));
        }
        passwordLogins = server->device().passwordLogins();
        run = std::make_unique<Run>(defaults, path);
        login = run->archive.login.get();
        connection = run->archive.connection.get();
        ASSERT_TRUE(login->credentials().password.isEmpty()) << "no password is kept from the run before";
        ASSERT_TRUE(spinUntil(
            [&] {
                return connection->state() == ConnectionState::CONNECTED
                    && login->state() == DeviceAuthenticationState::SUCCESS;
            },
            20000));
        ASSERT_EQ(server->device().passwordLogins(), passwordLogins) << "the start-up login uses the stored token";
        provider = std::make_unique<orvex::archive::client::ProviderApiAdapter>(run->archive.client.get());
        QObject::connect(run->control.get(), &archivefrontend::AuthConnectionQml::authenticationStateChanged,
                         [this](DeviceAuthenticationState::Value state) { shown.push_back(state); });
    }

    void TearDown() override
    {
        provider.reset();
        run.reset();
        server.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    }

    orvex::archive::core::Provider::ResultInfo<orvex::archive::core::TracksInfo> search()
    {
        orvex::archive::core::TrackFilter filter;
        filter.offset = 0;
        filter.count = 5;
        auto future = provider->findTracks(filter);
        EXPECT_TRUE(spinUntil([&] { return future.isFinished(); }, 20000));
        return future.resultCount() == 1
            ? future.result()
            : orvex::archive::core::Provider::ResultInfo<orvex::archive::core::TracksInfo>();
    }

    using DeviceAuthentication = orvexcore::DeviceAuthentication;

    QTemporaryDir dir;
    QString path;
    QString password;
    orvex::archive::core::Settings defaults;
    std::unique_ptr<FakeArchive> server;
    std::unique_ptr<Run> run;
    DeviceAuthentication* login = nullptr;
    zelt::rest::HttpWsConnection* connection = nullptr;
    std::unique_ptr<orvex::archive::client::ProviderApiAdapter> provider;
    int passwordLogins = 0;
    /// The login states as the connection control announced them.
    std::vector<DeviceAuthenticationState::Value> shown;
};

/// A server that forgot its access tokens refuses a search: the archive login drops to IDLE, as
/// the settings' icons and the connection adapter show, logs in again by itself with the refresh
/// token it still holds (it has no password), and the next search succeeds without the
/// operator's click.
TEST_F(ArchiveStoredLoginTest, ARefusedTokenLogsInAgainWithTheRefreshTokenAndTheNextSearchSucceeds)
{
    ASSERT_FALSE(search().error.has_value());
    const int logins = server->device().arrivals("login");
    server->device().revokeTokens();
    EXPECT_TRUE(search().error.has_value()) << "the refused search fails";
    ASSERT_TRUE(spinUntil([&] { return !shown.empty() && login->state() != DeviceAuthenticationState::IDLE
                                    && login->state() != DeviceAuthenticationState::PROGRESS; },
                          20000));
    EXPECT_EQ(login->state(), DeviceAuthenticationState::SUCCESS);
    EXPECT_EQ(shown,
              (std::vector<DeviceAuthenticationState::Value> {DeviceAuthenticationState::IDLE,
                                                              DeviceAuthenticationState::PROGRESS,
                                                              DeviceAuthenticationState::SUCCESS}));
    EXPECT_EQ(server->device().arrivals("login"), logins + 1);
    EXPECT_EQ(server->device().passwordLogins(), passwordLogins) << "no login with a password this run lacks";
    const auto again = search();
    EXPECT_FALSE(again.error.has_value());
    EXPECT_EQ(again.data.tracks.size(), 5);
}

/// A server that forgot every token, the refresh token too: the refresh-token login is refused,
/// and with no password typed in this run no login with login and password follows, however
/// many searches are refused; the login shows the failure until the operator acts.
TEST_F(ArchiveStoredLoginTest, AllTokensRefusedWithoutAPasswordEndTheLoginWithoutAPasswordLogin)
{
    ASSERT_FALSE(search().error.has_value());
    const int logins = server->device().arrivals("login");
    server->device().revokeAllTokens();
    EXPECT_TRUE(search().error.has_value());
    ASSERT_TRUE(spinUntil([&] { return login->state() == DeviceAuthenticationState::FAILURE; }, 20000));
    EXPECT_TRUE(search().error.has_value());
    // A fallback to the password would come within a retry interval of the refused login.
    const auto retry = connection->timings().retry;
    EXPECT_FALSE(spinUntil([&] { return server->device().passwordLogins() != passwordLogins; },
                           static_cast<int>(retry.count()) * 2))
        << "a login with an empty password reached the archive";
    EXPECT_EQ(server->device().arrivals("login"), logins + 1) << "only the refresh token was tried";
    EXPECT_EQ(login->state(), DeviceAuthenticationState::FAILURE);
    EXPECT_EQ(shown,
              (std::vector<DeviceAuthenticationState::Value> {DeviceAuthenticationState::IDLE,
                                                              DeviceAuthenticationState::PROGRESS,
                                                              DeviceAuthenticationState::FAILURE}));
}

/// The same, once the operator has typed the password in this run: the refused refresh token
/// falls back to login and password, and searches succeed again without a click.
TEST_F(ArchiveStoredLoginTest, AllTokensRefusedFallBackToAPasswordTypedInThisRun)
{
    run->control->setAuth({{"login", defaults.restEntry.login}, {"password", password}});
    ASSERT_FALSE(search().error.has_value());
    server->device().revokeAllTokens();
    EXPECT_TRUE(search().error.has_value());
    ASSERT_TRUE(spinUntil([&] { return server->device().passwordLogins() == passwordLogins + 1; }, 30000));
    ASSERT_TRUE(spinUntil([&] { return login->state() == DeviceAuthenticationState::SUCCESS; }, 20000));
    const auto again = search();
    EXPECT_FALSE(again.error.has_value());
    EXPECT_EQ(again.data.tracks.size(), 5);
}

/// The search and broadcast objects published as start-up publishes them, over the fake archive.
class ArchiveTracksWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeArchiveOptions options;
        options.device.webSocketPort = 0;
        archive = std::make_unique<FakeArchive>(options);
        archive->start();
        connection = std::make_unique<zelt::rest::HttpWsConnection>(archive->httpSettings(),
                                                                    archive->webSocketSettings(), "Archive");
        client = std::make_unique<zelt::rest::HttpWsClient>(connection.get());
        provider = std::make_unique<orvex::archive::client::ProviderApiAdapter>(client.get());
        holder = std::make_shared<oculon::ArchivePreferencesHolder>(dir.filePath("prefs.json"));
    }

    void TearDown() override
    {
        tracks = {};
        engine.reset();
        provider.reset();
        client.reset();
        connection.reset();
        archive.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    }

    /// Logs in to the fake archive and connects; true once both are up, as queries go out with
    /// the access token.
    bool logIn()
    {
        archive->device().acceptCredentials("archivist", "");
        login = std::make_unique<orvexcore::DeviceAuthentication>(archive->httpSettings(),
                                                                  http::Credentials {"archivist", ""},
                                                                  http::Token(), "Archive");
        oculon::applyArchiveAccessTokens(login.get(), connection.get());
        login->start();
        connection->restart();
        return spinUntil(
            [&] {
                return connection->state() == ConnectionState::CONNECTED
                    && login->state() == DeviceAuthenticationState::SUCCESS;
            },
            20000);
    }

    void publish()
    {
        engine = std::make_unique<QQmlEngine>();
        unitModel = new DeviceUnitInfoModel(&units, engine.get());
        settings = new oculon::TracksDisplaySettingsQml(&holder->get().targetDisplaySettings,
                                                        &holder->get().tracksVisibilityByDeviceUnitType,
                                                        &holder->get().tracksVisibilityByObjectClass, engine.get());
        tracks
            = oculon::publishArchiveTracks(*engine, holder, &zones, provider.get(), client.get(), unitModel, *settings);
    }

    QTemporaryDir dir;
    oculon::BlankZoneStorage zones {dir.filePath("zones.json")};
    orvexcore::FixedUnitInfoManager units;
    std::unique_ptr<FakeArchive> archive;
    std::unique_ptr<zelt::rest::HttpWsConnection> connection;
    std::unique_ptr<zelt::rest::HttpWsClient> client;
    std::unique_ptr<orvexcore::DeviceAuthentication> login;
    std::unique_ptr<orvex::archive::client::ProviderApiAdapter> provider;
    std::shared_ptr<oculon::ArchivePreferencesHolder> holder;
    std::unique_ptr<QQmlEngine> engine;
    DeviceUnitInfoModel* unitModel = nullptr;
    oculon::TracksDisplaySettingsQml* settings = nullptr;
    oculon::ArchiveTrackObjects tracks;
};

TEST_F(ArchiveTracksWiringTest, StoredFilterIsRestoredAndChangesWrittenBack)
{
    auto& stored = holder->get().trackDisplay;
    const QDateTime from(QDate(2024, 3, 1), QTime(8, 0), Qt::UTC);
    stored.devices = {"dev-1"};
    stored.timeInterval = {from, QDateTime()};
    stored.objectClasses = {orvexcore::ObjectClass::CAR};
    stored.priorityScore = {1.5, 20.0};
    stored.alarmLevels = {orvexcore::AlarmLevel::CRITICAL};
    stored.minAlarmEventsCount = 2;
    const QJsonValue before = json::toValue(stored);
    publish();
    auto* search = tracks.search;
    // Restoring writes nothing back.
    EXPECT_EQ(json::toValue(holder->get().trackDisplay), before);
    EXPECT_EQ(search->devices(), QList<QString> {"dev-1"});
    EXPECT_EQ(search->minDateTime(), from);
    EXPECT_EQ(search->objectClasses(), QList<QString> {"car"});
    EXPECT_EQ(search->alarmLevels(), QList<QString> {"critical"});
    EXPECT_EQ(search->maxPriorityScore(), 20.0);
    EXPECT_EQ(search->minAlarmEventsCount(), 2);
    EXPECT_EQ(search->maxTracksCount(), 1000);

    // One bound of a pair alone keeps the other.
    search->setMaxDateTime(from.addDays(1));
    EXPECT_EQ(stored.timeInterval, std::make_pair(from, from.addDays(1)));
    search->setMinDateTime(QDateTime());
    EXPECT_EQ(stored.timeInterval, std::make_pair(QDateTime(), from.addDays(1)));
    search->setMinPriorityScore(3.0);
    EXPECT_EQ(stored.priorityScore, std::make_pair(3.0, 20.0));
    search->setMaxPriorityScore(4.0);
    EXPECT_EQ(stored.priorityScore, std::make_pair(3.0, 4.0));
    search->setDevices({});
    EXPECT_TRUE(stored.devices.isEmpty());
    search->setObjectClasses({"drone", "truck"});
    EXPECT_EQ(
        stored.objectClasses,
        (oculon::TrackArchiveDisplay::ObjectClasses {orvexcore::ObjectClass::DRONE, orvexcore::ObjectClass::TRUCK}));
    search->setAlarmLevels({});
    EXPECT_TRUE(stored.alarmLevels.isEmpty());
    search->setMinAlarmEventsCount(0);
    EXPECT_EQ(stored.minAlarmEventsCount, 0);
}

TEST_F(ArchiveTracksWiringTest, PublishesAndSearchesTheFakeArchive)
{
    publish();
    QQmlContext* context = engine->rootContext();
    for (const char* name : {"filteredArchiveTracksModel", "archiveFilteredTracksModels", "trackArchiveProvider",
                             "archiveBroadcastTracksModels"})
        EXPECT_NE(context->contextProperty(name).value<QObject*>(), nullptr) << name;
    EXPECT_FALSE(context->contextProperty("invalidDateTime").toDateTime().isValid());
    // The stores are main's alone.
    EXPECT_EQ(tracks.searchStore->parent(), nullptr);
    EXPECT_EQ(tracks.broadcastStore->parent(), nullptr);

    ASSERT_TRUE(logIn());
    tracks.search->setTracksChunkSize(20);
    tracks.search->setObjectClasses({});
    tracks.search->setAlarmLevels({});
    tracks.search->getTracks();
    ASSERT_TRUE(spinUntil([&] { return tracks.searchModel->rowCount() == 20; }, 20000));
    EXPECT_EQ(tracks.search->allTracksCount(), 100);
    EXPECT_TRUE(tracks.searchModel->canFetchMore(QModelIndex()));
}

/// Playing from a recorded track's first moment brings that track into the broadcast store with
/// the points of the moments played, and takes it away, by its identity, a while after its end:
/// every push of the archive reads.
TEST_F(ArchiveTracksWiringTest, PlayedTracksComeAndGoInTheBroadcastStore)
{
    publish();
    LogCapture log;
    ASSERT_TRUE(logIn());

    const auto first = json::fromValue<orvexcore::Track>(archive->tracks().at(0));
    orvex::archive::client::PlayerApiAdapter adapter(client.get());
    orvex::archive::core::Player& player = adapter;
    player.seek(first.points.front().timestamp);
    ASSERT_TRUE(spinUntil([&] { return !archive->requests("player/seek").isEmpty(); }, 20000));
    player.play();
    const auto row = [&]() -> int {
        for (int i = 0; i < tracks.broadcastStore->count(); ++i) {
            if (tracks.broadcastStore->track(i).origin.id == first.id)
                return i;
        }
        return -1;
    };
    ASSERT_TRUE(spinUntil([&] { return row() >= 0; }, 20000)) << "the played track never came";
    ASSERT_TRUE(spinUntil([&] { return tracks.broadcastStore->track(row()).origin.points.size() == 3; }, 20000))
        << "its three recorded points, one a second";
    EXPECT_EQ(tracks.broadcastStore->track(row()).origin.points, first.points);
    ASSERT_TRUE(spinUntil([&] { return row() < 0; }, 20000)) << "the ended track stayed";
    player.stop();
    EXPECT_FALSE(log.contains("message handling failed"));
}

TEST_F(ArchiveTracksWiringTest, TheTwoSelectionsAreDistinct)
{
    publish();
    oculon::registerArchiveSelections(tracks.broadcastStore.get(), tracks.searchStore.get());
    QQmlComponent component(engine.get());
    component.setData("import QtQml 2.15\nimport Archive.Types 1.0\n"
                      "QtObject { property var broadcast: BroadcastArchiveSelection;"
                      " property var filtered: FilteredArchiveSelection }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* broadcast = object->property("broadcast").value<QObject*>();
    auto* filtered = object->property("filtered").value<QObject*>();
    ASSERT_TRUE(broadcast && filtered);
    EXPECT_NE(broadcast, filtered);

    orvexcore::Track track;
    track.id.source = 1;
    track.id.unique = "1";
    tracks.searchStore->setTracks({track});
    QMetaObject::invokeMethod(filtered, "showInfoTrack", Q_ARG(orvexcore::TrackId, track.id));
    EXPECT_TRUE(tracks.searchStore->track(0).showInfo);
    QMetaObject::invokeMethod(broadcast, "showInfoTrack", Q_ARG(orvexcore::TrackId, track.id));
    EXPECT_TRUE(tracks.searchStore->track(0).showInfo);
}

} // namespace zelttest
