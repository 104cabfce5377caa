// Logins, device records and the device registry against fake device services on 127.0.0.65
// and 127.0.0.66.
#include "ConnectionTestSupport.h"
#include "LoopbackBlocks.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <FakeDevice.h>

#include <core/devices/DeviceManager.h>

#include <exception/DuplicateEntity>
#include <json/JsonExceptions>
#include <json/JsonUtilities>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace zelttest {

using orvexcore::Device;
using orvexcore::DeviceAuthentication;
using orvexcore::DeviceAuthenticationState;
using orvexcore::DeviceConnectionState;
using orvexcore::DeviceManagerImpl;
using LoginState = DeviceAuthenticationState::Value;

namespace {

std::unique_ptr<FakeDevice> startDeviceService(const QString& address)
{
    FakeDeviceOptions options;
    options.address = address;
    auto device = std::make_unique<FakeDevice>(options);
    device->acceptCredentials("admin", "");
    device->addRoute(http::HttpMethod::GET, "device/get_device_id", QJsonObject {{"id", "service-id"}});
    device->start();
    return device;
}

int fileMode(const QString& path)
{
    struct stat status
    {
    };
    if (::stat(path.toLocal8Bit().constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 0777);
}

QJsonObject deviceRecord(const QString& id, const http::ConnectionSettings& address, bool enabled)
{
    Device device("Name " + id, Model::TQ_210, address);
    QJsonObject record = device.toJson().toObject();
    record.insert("id", id);
    record.insert("enabled", enabled);
    return record;
}

} // namespace

TEST(DeviceAuthenticationTest, BasicThenRefreshAndFailures)
{
    auto service = startDeviceService(zelttest::loopback::devices.address(4));
    DeviceAuthentication login(service->httpSettings(), {"admin", ""}, http::Token(), "a");
    std::vector<LoginState> states;
    QObject::connect(&login, &DeviceAuthentication::stateChanged, [&](LoginState state) { states.push_back(state); });
    EXPECT_EQ(login.state(), DeviceAuthenticationState::IDLE);
    EXPECT_TRUE(login.tokens().accessToken.value.isEmpty());

    login.start();
    ASSERT_TRUE(waitUntil([&] { return login.state() == DeviceAuthenticationState::SUCCESS; }));
    const auto first = login.tokens();
    EXPECT_FALSE(first.accessToken.value.isEmpty());
    EXPECT_FALSE(first.refreshToken.value.isEmpty());

    // The refresh token logs in again even when the password no longer works.
    service->clearCredentials();
    login.start();
    ASSERT_TRUE(waitUntil([&] { return states.size() == 4; }));
    EXPECT_EQ(login.state(), DeviceAuthenticationState::SUCCESS);
    EXPECT_NE(login.tokens().refreshToken.value, first.refreshToken.value);
    EXPECT_EQ(service->loginCount(), 2);

    // restart drops the refresh token: login and password, refused now.
    login.restart();
    ASSERT_TRUE(waitUntil([&] { return login.state() == DeviceAuthenticationState::FAILURE; }));
    EXPECT_EQ(
        states,
        (std::vector<LoginState> {LoginState::PROGRESS, LoginState::SUCCESS, LoginState::PROGRESS, LoginState::SUCCESS,
                                  LoginState::IDLE, LoginState::PROGRESS, LoginState::FAILURE}));
    EXPECT_TRUE(login.tokens().refreshToken.value.isEmpty());

    login.reset();
    states.clear();
    login.reset();
    EXPECT_TRUE(states.empty()) << "reset in IDLE emits nothing";
}

TEST(DeviceAuthenticationTest, FailureKeepsTheRefreshTokenAndSettersOnlySignal)
{
    auto service = startDeviceService(zelttest::loopback::devices.address(4));
    DeviceAuthentication login(service->httpSettings(), {"admin", ""}, http::Token {"stale", {}}, "a");
    QSignalSpy settings(&login, &DeviceAuthentication::settingsChanged);
    login.setCredentials(login.credentials());
    login.setConnectionSettings(login.connectionSettings());
    EXPECT_EQ(settings.count(), 2);
    EXPECT_EQ(login.state(), DeviceAuthenticationState::IDLE);

    login.start();
    ASSERT_TRUE(waitUntil([&] { return login.state() == DeviceAuthenticationState::FAILURE; }));
    EXPECT_EQ(login.tokens().refreshToken.value, "stale");
}

/// Two logins under way, or one and a reset: only the answer of the last login started counts,
/// in whichever order the answers come; an answer after a reset changes nothing.
TEST(DeviceAuthenticationTest, OnlyTheLastLoginStartedCounts)
{
    struct Case
    {
        const char* name;
        bool secondLogin;    ///< a second start() follows the first; otherwise a reset()
        bool firstAnswersFirst;
    };
    for (const Case& c : {Case {"start twice, answers in order", true, true},
                          Case {"start twice, answers in reverse order", true, false},
                          Case {"reset while the login is under way", false, true}}) {
        SCOPED_TRACE(c.name);
        auto service = startDeviceService(zelttest::loopback::devices.address(4));
        DeviceAuthentication login(service->httpSettings(), {"admin", ""}, http::Token(), "a");
        auto* client = login.findChild<http::AuthHttpClient*>();
        ASSERT_NE(client, nullptr);
        // The tokens of each answer by the login's number, seen once the login has taken it.
        std::map<quint64, http::AuthTokens> answers;
        QObject::connect(
            client, &http::AuthHttpClient::authenticated, &login,
            [&](const http::AuthTokens& tokens, quint64 number) { answers[number] = tokens; }, Qt::QueuedConnection);
        std::vector<LoginState> states;
        QObject::connect(&login, &DeviceAuthentication::stateChanged, [&](LoginState state) { states.push_back(state); });

        const int logins = c.secondLogin ? 2 : 1;
        for (int i = 0; i < logins; ++i)
            service->setNextFault("login", FakeFault::Hold);
        login.start();
        ASSERT_TRUE(waitUntil([&] { return service->held("login") == 1; }));
        if (c.secondLogin) {
            login.start();
            ASSERT_TRUE(waitUntil([&] { return service->held("login") == 2; }));
        } else {
            login.reset();
        }
        for (int i = 0; i < logins; ++i) {
            service->release("login", c.firstAnswersFirst ? i : logins - 1 - i);
            ASSERT_TRUE(waitUntil([&] { return answers.size() == static_cast<size_t>(i + 1); }));
        }
        if (c.secondLogin) {
            EXPECT_EQ(states, (std::vector<LoginState> {LoginState::PROGRESS, LoginState::SUCCESS}));
            EXPECT_EQ(login.tokens().accessToken.value, answers.at(2).accessToken.value);
            EXPECT_EQ(login.tokens().refreshToken.value, answers.at(2).refreshToken.value);
        } else {
            EXPECT_EQ(states, (std::vector<LoginState> {LoginState::PROGRESS, LoginState::IDLE}));
            EXPECT_EQ(login.state(), DeviceAuthenticationState::IDLE);
            EXPECT_TRUE(login.tokens().accessToken.value.isEmpty());
            EXPECT_TRUE(login.tokens().refreshToken.value.isEmpty());
        }
    }
}

TEST(DeviceAuthenticationTest, AnswerAfterDestructionIsDropped)
{
    auto service = startDeviceService(zelttest::loopback::devices.address(4));
    service->setFault("login", FakeFault::Delay, std::chrono::milliseconds(300));
    {
        DeviceAuthentication login(service->httpSettings(), {"admin", ""}, http::Token(), "a");
        login.start();
        // Only a request the service holds gets its answer after the login is gone.
        ASSERT_TRUE(waitUntil([&] { return service->arrivals("login") == 1; }));
    }
    QTest::qWait(800);
    SUCCEED();
}

namespace {

/// The device's connection with \a retry as its retry interval and the other timings as shipped.
void setRetryInterval(Device& device, std::chrono::milliseconds retry)
{
    orvexcore::ConnectionTimings timings;
    timings.retry = retry;
    device.connection().setTimings(timings);
}

/// The least gap between the PROGRESS announcements of two logins that the keeper started
/// \a retry apart. It times a login from just before the login starts; the test reads its clock,
/// rounded down to the millisecond, once the announcement has passed the state's log line and
/// the keeper, later by as much as a busy machine holds the thread up meanwhile. Logins that do
/// not wait show gaps near nothing, and a timer that fires early at the field's interval (a
/// coarse one may by 5 %) a gap shorter by some hundred milliseconds.
qint64 leastLoginGap(std::chrono::milliseconds retry)
{
    constexpr qint64 announcementDelayMs = 50;
    return retry.count() - announcementDelayMs;
}

} // namespace

TEST(DeviceRecordTest, NewDeviceAndItsRecord)
{
    Device device("North", Model::TQ_340, {"10.0.0.5", 8080});
    EXPECT_FALSE(device.enabled());
    EXPECT_EQ(device.id().size(), 20);
    EXPECT_EQ(device.authentication().credentials().login, "admin");
    EXPECT_TRUE(device.authentication().credentials().password.isEmpty());
    EXPECT_EQ(device.connection().state(), DeviceConnectionState::DISCONNECTED);
    EXPECT_EQ(device.authentication().state(), DeviceAuthenticationState::IDLE);
    EXPECT_EQ(device.radar().settings().model, Model::TQ_340);

    const QJsonObject record = device.toJson().toObject();
    QStringList keys = record.keys();
    keys.sort();
    EXPECT_EQ(keys,
              (QStringList {"auth_connection", "camera", "camera_device", "credentials", "enabled", "general", "id",
                            "name", "network", "radar", "refresh_token"}));
    EXPECT_EQ(record.value("auth_connection"), record.value("network"));
    EXPECT_EQ(record.value("credentials").toObject().keys(), QStringList {"login"});

    QJsonObject edited = record;
    QJsonObject credentials {{"login", "op"}, {"password", "secret"}};
    edited.insert("credentials", credentials);
    edited.remove("camera_device");
    edited.insert("general", QJsonValue::Null);
    Device read = Device::fromJson(edited);
    EXPECT_EQ(read.id(), device.id());
    EXPECT_EQ(read.name(), "North");
    EXPECT_EQ(read.authentication().credentials().login, "op");
    EXPECT_TRUE(read.authentication().credentials().password.isEmpty());
    EXPECT_EQ(read.settings().camera(), orvexcore::CameraSettings());
    EXPECT_EQ(read.settings().general().state, orvexcore::DeviceState::ON);
    EXPECT_EQ(read.connection().networkSettings(), (http::ConnectionSettings {"10.0.0.5", 8080}));

    read.setId("renamed");
    EXPECT_EQ(read.toJson().toObject().value("id").toString(), "renamed");

    QJsonObject missing = record;
    missing.remove("refresh_token");
    const auto error = expectThrow<exception::json::MissingNode>([&] { Device::fromJson(missing); });
    if (error) {
        EXPECT_EQ(errorItem<exception::json::Key>(*error).value_or(""), "refresh_token");
    }
    QJsonObject badPort = record;
    badPort.insert("network", QJsonObject {{"host", "h"}, {"port", "80"}});
    const auto portError = expectThrow<exception::json::UnexpectedType>([&] { Device::fromJson(badPort); });
    if (portError) {
        EXPECT_EQ(errorItem<exception::json::Key>(*portError).value_or(""), "network > port");
    }
}

TEST(DeviceRecordTest, WeakReferencesLockWhileTheDeviceLivesAndExpireWhenItGoes)
{
    std::weak_ptr<orvexcore::Radar> radar;
    std::weak_ptr<orvexcore::Vizor> camera;
    {
        std::vector<Device> devices;
        devices.emplace_back("North", Model::TQ_340, http::ConnectionSettings {"10.0.0.5", 8080});
        radar = devices.front().weakRadar();
        camera = devices.front().weakCamera();
        devices.reserve(8); // a moved device hands out the same objects
        const auto lockedRadar = radar.lock();
        const auto lockedCamera = camera.lock();
        ASSERT_TRUE(lockedRadar);
        ASSERT_TRUE(lockedCamera);
        EXPECT_EQ(lockedRadar.get(), &devices.front().radar());
        EXPECT_EQ(lockedCamera.get(), &devices.front().camera());
        EXPECT_EQ(lockedRadar->settings().model, Model::TQ_340);
    }
    EXPECT_TRUE(radar.expired());
    EXPECT_TRUE(camera.expired());
}

TEST(DeviceRecordTest, EnabledDeviceConnectsLogsInAndHandsOverTheToken)
{
    auto service = startDeviceService(zelttest::loopback::devices.address(5));
    std::vector<Device> devices;
    devices.push_back(Device::fromJson(deviceRecord("d1", service->httpSettings(), true)));
    devices.reserve(8); // moves the device: its wiring must survive
    Device& device = devices.front();
    QSignalSpy ready(&device.connection(), &orvexcore::DeviceConnection::readyForRequests);
    ASSERT_TRUE(waitUntil([&] {
        return device.connection().state() == DeviceConnectionState::CONNECTED
            && device.authentication().state() == DeviceAuthenticationState::SUCCESS;
    }));
    EXPECT_EQ(device.connection().accessToken().value, device.authentication().tokens().accessToken.value);
    ASSERT_TRUE(waitUntil([&] { return ready.count() == 1; }));
    EXPECT_TRUE(device.connection().isReadyForRequests());

    // A 401 to a request that carried no token, or an older one, leaves the login alone; a
    // refused token drops it.
    device.connection().reportOperationResult("x", orvexcore::OperationResult::UNAUTHORIZED, QString());
    device.connection().reportOperationResult("x", orvexcore::OperationResult::UNAUTHORIZED, "an-older-token");
    EXPECT_EQ(device.authentication().state(), DeviceAuthenticationState::SUCCESS);
    for (auto code : {orvexcore::OperationResult::SUCCESS, orvexcore::OperationResult::NOT_PERMITTED,
                      orvexcore::OperationResult::UNKNOWN})
        device.connection().reportOperationResult("x", code);
    EXPECT_EQ(device.authentication().state(), DeviceAuthenticationState::SUCCESS);
    std::vector<LoginState> states;
    QObject::connect(&device.authentication(), &DeviceAuthentication::stateChanged,
                     [&](LoginState state) { states.push_back(state); });
    const int logins = service->loginCount();
    device.connection().reportOperationResult("x", orvexcore::OperationResult::UNAUTHORIZED);
    EXPECT_EQ(device.authentication().state(), DeviceAuthenticationState::IDLE);
    EXPECT_TRUE(device.authentication().tokens().accessToken.value.isEmpty());
    EXPECT_FALSE(device.authentication().tokens().refreshToken.value.isEmpty()) << "kept for the next login";
    EXPECT_FALSE(device.connection().isReadyForRequests());

    // The refused token owes the connection's requests again, and a new login follows by itself
    // with the refresh token: it makes the connection ready once more. More refusals of the same
    // token while it is under way start no other.
    EXPECT_EQ(ready.count(), 1);
    device.connection().reportOperationResult("y", orvexcore::OperationResult::UNAUTHORIZED);
    ASSERT_TRUE(waitUntil([&] { return ready.count() == 2; }));
    EXPECT_EQ(states, (std::vector<LoginState> {LoginState::IDLE, LoginState::PROGRESS, LoginState::SUCCESS}));
    EXPECT_EQ(service->loginCount(), logins + 1);
    // A login repeated while nothing is owed does not make it ready again.
    device.authentication().restart();
    ASSERT_TRUE(waitUntil([&] { return device.authentication().state() == DeviceAuthenticationState::SUCCESS; }));
    QTest::qWait(100);
    EXPECT_EQ(ready.count(), 2);

    device.setEnabled(false);
    EXPECT_EQ(device.connection().state(), DeviceConnectionState::CONNECTED);

    Device disabled = Device::fromJson(deviceRecord("d2", service->httpSettings(), false));
    QTest::qWait(200);
    EXPECT_EQ(disabled.connection().state(), DeviceConnectionState::DISCONNECTED);
    EXPECT_EQ(disabled.authentication().state(), DeviceAuthenticationState::IDLE);
}

/// Logins that fail: those that may pass later are tried again once per retry interval, a refused
/// refresh token falls back to the credentials, refused credentials wait for the operator.
TEST(DeviceRecordTest, FailedLoginsAreTriedAgainOnlyWhenAnotherTryMayPass)
{
    constexpr std::chrono::milliseconds retry(400);
    // A port on which nothing listens.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(zelttest::loopback::devices.address(4))));
    const int closedPort = closed.serverPort();
    closed.close();

    enum class Fault {
        Unreachable,
        ServerError,
        WrongPassword,
        RefusedRefreshToken,
    };
    struct Case
    {
        const char* name;
        Fault fault;
        bool triedAgain;
        LoginState finalState;
    };
    for (const Case& c : {Case {"unreachable", Fault::Unreachable, true, LoginState::FAILURE},
                          Case {"server error", Fault::ServerError, true, LoginState::FAILURE},
                          Case {"wrong password", Fault::WrongPassword, false, LoginState::FAILURE},
                          Case {"refused refresh token", Fault::RefusedRefreshToken, false, LoginState::SUCCESS}}) {
        SCOPED_TRACE(c.name);
        auto service = startDeviceService(zelttest::loopback::devices.address(5));
        QJsonObject record = deviceRecord("d", service->httpSettings(), false);
        switch (c.fault) {
        case Fault::Unreachable:
            record.insert("auth_connection", json::toValue(http::ConnectionSettings {zelttest::loopback::devices.address(4), closedPort}));
            break;
        case Fault::ServerError:
            service->setFault("login", FakeFault::Status, std::chrono::milliseconds(0), 503);
            break;
        case Fault::WrongPassword:
            service->clearCredentials();
            break;
        case Fault::RefusedRefreshToken:
            record.insert("refresh_token", json::toValue(http::Token {"not-issued-here", {}}));
            break;
        }
        Device device = Device::fromJson(record);
        setRetryInterval(device, retry);
        std::vector<LoginState> states;
        std::vector<qint64> attempts;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&device.authentication(), &DeviceAuthentication::stateChanged, [&](LoginState state) {
            states.push_back(state);
            if (state == LoginState::PROGRESS)
                attempts.push_back(clock.elapsed());
        });
        device.connection().start();
        device.authentication().start();

        if (c.triedAgain) {
            // Twelve retry intervals, as a minute is at the retry interval of the field.
            ASSERT_TRUE(waitUntil([&] { return attempts.size() >= 13; }, retry * 12 * 3));
            for (size_t i = 1; i < attempts.size(); ++i)
                EXPECT_GE(attempts[i] - attempts[i - 1], leastLoginGap(retry)) << "attempt " << i;
            EXPECT_LE(attempts[12] - attempts[0], retry.count() * 12 * 2) << "attempts slower than the retry interval";
            EXPECT_EQ(device.authentication().failure(),
                      c.fault == Fault::Unreachable ? http::AuthFailure::Unreachable : http::AuthFailure::ServerError);
            if (c.fault == Fault::ServerError) {
                EXPECT_GE(service->arrivals("login"), 12);
            }
            // The operator's logout ends the tries.
            device.connection().stop();
            device.authentication().reset();
            const size_t count = attempts.size();
            QTest::qWait(static_cast<int>(retry.count() * 3));
            EXPECT_EQ(attempts.size(), count);
        } else {
            ASSERT_TRUE(waitUntil([&] { return device.authentication().state() == c.finalState; }));
            QTest::qWait(static_cast<int>(retry.count() * 4));
            EXPECT_EQ(device.authentication().state(), c.finalState);
            if (c.fault == Fault::WrongPassword) {
                EXPECT_EQ(states, (std::vector<LoginState> {LoginState::PROGRESS, LoginState::FAILURE}));
                EXPECT_EQ(device.authentication().failure(), http::AuthFailure::Refused);
                EXPECT_EQ(service->arrivals("login"), 1) << "refused credentials are not tried again";
            } else {
                EXPECT_EQ(states,
                          (std::vector<LoginState> {LoginState::PROGRESS, LoginState::FAILURE, LoginState::IDLE,
                                                    LoginState::PROGRESS, LoginState::SUCCESS}));
                EXPECT_EQ(service->arrivals("login"), 2);
                EXPECT_EQ(service->loginCount(), 1);
            }
        }
    }
}

/// Refusals in a row, each of the token of the login before: one login per retry interval.
TEST(DeviceRecordTest, RefusalsInARowStartOneLoginPerRetryInterval)
{
    constexpr std::chrono::milliseconds retry(800);
    auto service = startDeviceService(zelttest::loopback::devices.address(5));
    Device device = Device::fromJson(deviceRecord("d", service->httpSettings(), true));
    setRetryInterval(device, retry);
    ASSERT_TRUE(waitUntil([&] { return device.authentication().state() == DeviceAuthenticationState::SUCCESS; }));
    std::vector<qint64> starts;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&device.authentication(), &DeviceAuthentication::stateChanged, [&](LoginState state) {
        if (state == LoginState::PROGRESS)
            starts.push_back(clock.elapsed());
    });
    const auto refuse = [&] {
        for (int i = 0; i < 3; ++i)
            device.connection().reportOperationResult("x", orvexcore::OperationResult::UNAUTHORIZED);
    };
    for (size_t login = 1; login <= 3; ++login) {
        refuse();
        ASSERT_TRUE(waitUntil([&] {
            return starts.size() == login && device.authentication().state() == DeviceAuthenticationState::SUCCESS;
        }));
    }
    EXPECT_LT(starts[0], 500) << "the first login waits for nothing";
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], leastLoginGap(retry)) << "login " << i;
    QTest::qWait(static_cast<int>(retry.count()));
    EXPECT_EQ(starts.size(), 3u);
    EXPECT_EQ(service->arrivals("login"), 4);
}

/// A device without a login name logs in again with the refresh token it holds; once that is
/// refused too it has nothing to log in with, and no login with an empty login name follows.
TEST(DeviceRecordTest, ARefusedTokenWithoutALoginNameTriesOnlyTheRefreshToken)
{
    auto service = startDeviceService(zelttest::loopback::devices.address(5));
    Device device = Device::fromJson(deviceRecord("d", service->httpSettings(), true));
    ASSERT_TRUE(waitUntil([&] { return device.authentication().state() == DeviceAuthenticationState::SUCCESS; }));
    device.authentication().setCredentials({"", ""});
    device.connection().reportOperationResult("x", orvexcore::OperationResult::UNAUTHORIZED);
    ASSERT_TRUE(waitUntil([&] { return service->arrivals("login") == 2; }));
    ASSERT_TRUE(waitUntil([&] { return device.authentication().state() == DeviceAuthenticationState::SUCCESS; }));
    EXPECT_EQ(service->passwordLogins(), 1) << "the new login came with the refresh token";

    // The next login waits a retry interval after the one before.
    service->revokeAllTokens();
    device.connection().reportOperationResult("x", orvexcore::OperationResult::UNAUTHORIZED);
    ASSERT_TRUE(waitUntil([&] { return device.authentication().state() == DeviceAuthenticationState::FAILURE; },
                          device.connection().timings().retry * 4));
    QTest::qWait(static_cast<int>(device.connection().timings().retry.count() * 3 / 2));
    EXPECT_EQ(device.authentication().state(), DeviceAuthenticationState::FAILURE);
    EXPECT_EQ(service->arrivals("login"), 3);
    EXPECT_EQ(service->passwordLogins(), 1);
}

/// A login that the keeper started after a refused token and the operator's login with new
/// credentials are both under way; whichever answers first, the connection ends with the token of
/// the operator's login, the later one, and so do the tokens held: the keeper's answer is dropped,
/// announcing nothing.
TEST(DeviceRecordTest, OfTwoLoginsUnderWayTheLaterOneDecidesWhicheverAnswersFirst)
{
    for (const bool keeperAnswersFirst : {true, false}) {
        SCOPED_TRACE(keeperAnswersFirst ? "the keeper's login answers first" : "the operator's login answers first");
        auto service = startDeviceService(zelttest::loopback::devices.address(5));
        service->acceptCredentials("operator", "operator-pass");
        Device device = Device::fromJson(deviceRecord("d", service->httpSettings(), true));
        ASSERT_TRUE(waitUntil([&] { return device.authentication().state() == DeviceAuthenticationState::SUCCESS; }));
        EXPECT_EQ(service->loginOf(device.connection().accessToken().value), "admin");
        // Each answer of the login client, seen once the login has taken it (queued after it).
        auto* client = device.authentication().findChild<http::AuthHttpClient*>();
        ASSERT_NE(client, nullptr);
        int answers = 0;
        QObject context;
        QObject::connect(
            client, &http::AuthHttpClient::authenticated, &context, [&] { ++answers; }, Qt::QueuedConnection);
        QObject::connect(
            client, &http::AuthHttpClient::authenticationFailed, &context, [&] { ++answers; }, Qt::QueuedConnection);
        std::vector<LoginState> states;
        QObject::connect(&device.authentication(), &DeviceAuthentication::stateChanged,
                         [&](LoginState state) { states.push_back(state); });

        service->setNextFault("login", FakeFault::Hold);
        service->setNextFault("login", FakeFault::Hold);
        device.connection().reportOperationResult("x", orvexcore::OperationResult::UNAUTHORIZED,
                                                  device.connection().accessToken().value);
        ASSERT_TRUE(waitUntil([&] { return service->held("login") == 1; }));
        device.authentication().setCredentials({"operator", "operator-pass"});
        device.authentication().restart();
        ASSERT_TRUE(waitUntil([&] { return service->held("login") == 2; }));

        service->release("login", keeperAnswersFirst ? 0 : 1);
        ASSERT_TRUE(waitUntil([&] { return answers == 1; }));
        EXPECT_EQ(device.authentication().state(),
                  keeperAnswersFirst ? DeviceAuthenticationState::PROGRESS : DeviceAuthenticationState::SUCCESS);
        service->release("login", keeperAnswersFirst ? 1 : 0);
        ASSERT_TRUE(waitUntil([&] { return answers == 2; }));

        EXPECT_EQ(device.authentication().state(), DeviceAuthenticationState::SUCCESS);
        EXPECT_EQ(states,
                  (std::vector<LoginState> {LoginState::IDLE, LoginState::PROGRESS, LoginState::IDLE,
                                            LoginState::PROGRESS, LoginState::SUCCESS}));
        const QString token = device.connection().accessToken().value;
        EXPECT_EQ(service->loginOf(token), "operator");
        EXPECT_EQ(device.authentication().tokens().accessToken.value, token) << "the tokens held are the same login's";
        EXPECT_EQ(service->passwordLogins(), 2) << "the keeper's login came with the refresh token";
        // The next request carries the operator's token.
        bool succeeded = false;
        bool completed = false;
        device.connection()
            .httpClient()
            .httpGet("device/get_device_id")
            .onSuccess([&](const QJsonObject&) { succeeded = true; })
            .onComplete([&] { completed = true; })
            .run();
        ASSERT_TRUE(waitUntil([&] { return completed; }));
        EXPECT_TRUE(succeeded);
        ASSERT_FALSE(service->rawRequests().isEmpty());
        EXPECT_EQ(service->rawRequests().last().bearerLogin, "operator");
    }
}

/// A refused token while the keeper waits out the retry interval after its last login: the login
/// is IDLE and owed; the operator's logout then, which announces no state, ends the wait, and no
/// login follows.
TEST(DeviceRecordTest, ALogoutDuringARetryIntervalEndsTheRetry)
{
    constexpr std::chrono::milliseconds retry(600);
    auto service = startDeviceService(zelttest::loopback::devices.address(5));
    Device device = Device::fromJson(deviceRecord("d", service->httpSettings(), true));
    setRetryInterval(device, retry);
    ASSERT_TRUE(waitUntil([&] { return device.authentication().state() == DeviceAuthenticationState::SUCCESS; }));
    const auto refuse = [&] {
        device.connection().reportOperationResult("x", orvexcore::OperationResult::UNAUTHORIZED,
                                                  device.connection().accessToken().value);
    };
    refuse();
    ASSERT_TRUE(waitUntil([&] {
        return service->arrivals("login") == 2 && device.authentication().state() == DeviceAuthenticationState::SUCCESS;
    }));
    refuse();
    ASSERT_EQ(device.authentication().state(), DeviceAuthenticationState::IDLE);
    int states = 0;
    QObject::connect(&device.authentication(), &DeviceAuthentication::stateChanged, [&] { ++states; });
    device.authentication().reset();
    EXPECT_EQ(states, 0) << "a reset in IDLE announces no state";
    EXPECT_FALSE(waitUntil([&] { return service->arrivals("login") > 2; }, retry * 2)) << "a login followed the logout";
    EXPECT_EQ(device.authentication().state(), DeviceAuthenticationState::IDLE);
    EXPECT_TRUE(device.authentication().tokens().refreshToken.value.isEmpty());
}

/// At the field's retry interval, logins that cannot reach the service start no sooner than a
/// retry interval after the one before: an early timer must not shorten the wait.
TEST(DeviceRecordTest, UnreachableLoginsStartNoSoonerThanTheRetryInterval)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress(zelttest::loopback::devices.address(4))));
    const int closedPort = closed.serverPort();
    closed.close();
    const http::ConnectionSettings unreachable {zelttest::loopback::devices.address(4), closedPort};
    QJsonObject record = deviceRecord("d", unreachable, false);
    record.insert("auth_connection", json::toValue(unreachable));
    Device device = Device::fromJson(record);
    const std::chrono::milliseconds retry = device.connection().timings().retry;
    ASSERT_EQ(retry, orvexcore::ConnectionTimings().retry);
    std::vector<qint64> attempts;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&device.authentication(), &DeviceAuthentication::stateChanged, [&](LoginState state) {
        if (state == LoginState::PROGRESS)
            attempts.push_back(clock.elapsed());
    });
    device.connection().start();
    device.authentication().start();
    ASSERT_TRUE(waitUntil([&] { return attempts.size() >= 7; }, retry * 6 * 3));
    for (size_t i = 1; i < attempts.size(); ++i)
        EXPECT_GE(attempts[i] - attempts[i - 1], leastLoginGap(retry)) << "attempt " << i;
    EXPECT_EQ(device.authentication().failure(), http::AuthFailure::Unreachable);
    device.connection().stop();
    device.authentication().reset();
}

class DeviceRegistryTest : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath("orvex-oculon_devices.json"); }

    QTemporaryDir dir;
};

TEST_F(DeviceRegistryTest, MissingFileStartsEmptyAndIsCreatedOwnerOnly)
{
    {
        DeviceManagerImpl registry(path());
        EXPECT_EQ(registry.size(), 0u);
        EXPECT_TRUE(registry.begin() == registry.end());
    }
    EXPECT_EQ(json::fromFile(path()), jsonObject(R"({"devices": []})"));
    EXPECT_EQ(fileMode(path()), 0600);
}

TEST_F(DeviceRegistryTest, InsertRemoveFindAndSaves)
{
    DeviceManagerImpl registry(path());
    QSignalSpy inserted(&registry, &orvexcore::DeviceManager::inserted);
    QSignalSpy removed(&registry, &orvexcore::DeviceManager::removed);
    const Device::ID first = registry.insert(Device("A", Model::TQ_210, {"127.0.0.9", 80}))->id();
    const auto it = registry.insert(Device("B", Model::TQ_210, {"127.0.0.9", 81}));
    const Device::ID second = it->id();
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(registry.size(), 2u);
    EXPECT_TRUE(registry.find(second) == it);
    EXPECT_FALSE(QFile::exists(path())) << "inserting does not save";

    auto copy = registry.begin();
    auto walker = copy;
    ++walker;
    EXPECT_EQ(copy->id(), first);
    EXPECT_EQ(walker->id(), second);

    Device duplicate("C", Model::TQ_210, {"127.0.0.9", 82});
    duplicate.setId(first);
    EXPECT_THROW(registry.insert(std::move(duplicate)), exception::DuplicateEntity);
    EXPECT_EQ(registry.size(), 2u);
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_FALSE(registry.contains(first.toLower() == first ? first.toUpper() : first.toLower()));

    // Any change of a held device's settings rewrites the file in registry order.
    registry.find(second)->connection().setNetworkSettings({"127.0.0.10", 90});
    const QJsonArray saved = json::fromFile(path()).value("devices").toArray();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1].toObject().value("network").toObject().value("port").toInt(), 90);
    EXPECT_EQ(fileMode(path()), 0600);

    registry.remove(first);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(registry.contains(first));
    EXPECT_EQ(registry.begin()->id(), second);
    registry.remove("unknown");
    EXPECT_EQ(registry.size(), 1u);
}

TEST_F(DeviceRegistryTest, RecordsKeepTheirAddressesAndOutliveTheirRemovalNotice)
{
    DeviceManagerImpl registry(path());
    Device* first = &*registry.insert(Device("A", Model::TQ_210, {"127.0.0.9", 80}));
    const Device::ID firstId = first->id();
    std::vector<Device*> later;
    for (int i = 0; i < 40; ++i)
        later.push_back(&*registry.insert(Device(QString::number(i), Model::TQ_210, {"127.0.0.9", 81})));
    // Growing the registry moved no record.
    EXPECT_EQ(&*registry.find(firstId), first);
    EXPECT_EQ(first->id(), firstId);

    // Listeners of the removal still read the record of the removed id, and the records behind
    // it stay where they were.
    QString seenName;
    QObject::connect(&registry, &orvexcore::DeviceManager::removed, [&](const Device::ID& id) {
        EXPECT_EQ(id, firstId);
        seenName = first->name();
    });
    registry.remove(firstId);
    EXPECT_EQ(seenName, "A");
    EXPECT_EQ(&*registry.find(later[5]->id()), later[5]);
    EXPECT_EQ(&*registry.begin(), later[0]);
}

TEST_F(DeviceRegistryTest, LoadsAllOrNothingAndKeepsABadFile)
{
    const QJsonObject good = deviceRecord("good", {"127.0.0.9", 80}, false);
    QJsonObject bad = good;
    bad.remove("radar");
    writeFile(path(), json::toByteArray(QJsonObject {{"devices", QJsonArray {good, bad}}, {"extra", 1}}));
    LogCapture log;
    {
        DeviceManagerImpl registry(path());
        EXPECT_EQ(registry.size(), 0u);
        EXPECT_TRUE(log.contains("Unable to load devices: "));
        EXPECT_TRUE(log.contains("devices > 1 > radar"));
    }
    ASSERT_TRUE(QFile::exists(path() + ".bad"));
    EXPECT_EQ(json::fromFile(path() + ".bad").value("devices").toArray().size(), 2);

    writeFile(path(), json::toByteArray(QJsonObject {{"devices", QJsonArray {good, good}}, {"extra", 1}}));
    {
        DeviceManagerImpl registry(path());
        EXPECT_EQ(registry.size(), 2u);
        EXPECT_EQ(registry.find("good")->name(), "Name good");
    }
    EXPECT_EQ(json::fromFile(path()).keys(), QStringList {"devices"});
}

TEST_F(DeviceRegistryTest, AnInvalidCameraPositionSurvivesRestarts)
{
    // Such a latitude reads as an invalid coordinate, which is written back with null components.
    const QStringList latitude {"camera", "position", "coordinate", "latitude"};
    const QJsonObject odd = replacedAt(deviceRecord("odd", {"127.0.0.9", 80}, false), latitude, 1000).toObject();
    const QJsonObject plain = deviceRecord("plain", {"127.0.0.9", 81}, false);
    writeFile(path(), json::toByteArray(QJsonObject {{"devices", QJsonArray {plain, odd}}}));

    LogCapture log;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        DeviceManagerImpl registry(path());
        ASSERT_EQ(registry.size(), 2u);
        EXPECT_TRUE(registry.find("plain")->camera().settings().position.coord.isValid());
        EXPECT_FALSE(registry.find("odd")->camera().settings().position.coord.isValid());
    }
    EXPECT_FALSE(log.contains("Unable to load devices"));
    EXPECT_FALSE(QFile::exists(path() + ".bad"));
    const QJsonObject written = json::fromFile(path()).value("devices").toArray().at(1).toObject();
    EXPECT_TRUE(written.value("camera")
                    .toObject()
                    .value("position")
                    .toObject()
                    .value("coordinate")
                    .toObject()
                    .value("latitude")
                    .isNull())
        << "the invalid position is written with null components";

    // Any other non-number is still refused, with the way to it.
    const QJsonValue text = replacedAt(odd, latitude, "1000");
    const auto error = expectThrow<exception::json::UnexpectedType>([&] { Device::fromJson(text); });
    if (error) {
        EXPECT_EQ(errorItem<exception::json::Key>(*error).value_or(""), "camera > position > coordinate > latitude");
    }
}

} // namespace zelttest
