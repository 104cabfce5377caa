#include "LogCapture.h"
#include "LoopbackBlocks.h"
#include "PanelService.h"
#include "TestSupport.h"

#include <frontend/backend/BackendClient.h>
#include <frontend/devices/DeviceHelper.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace zelttest {

using appkit::logger::SeverityLevel;
using orvexcore::DeviceAuthenticationState;
using orvexcore::DeviceConnectionState;
using orvexcore::DeviceState;
using orvexcore::OperationResult;

namespace {

const QVariantMap defaults {{"restApiHost", "10.0.0.1"}, {"restApiPort", 8080}, {"restApiLogin", "admin"}};

/// What the radar and camera clients of a device ask its service for once it is connected and
/// logged in; each answer is announced as an operation result.
const QStringList readyFetches {"radar/get_settings",       "radar/get_connection_state", "camera/get_control_mode",
                                "camera/get_radar_filters", "camera/get_camera_params",   "camera/get_ground_filters",
                                "camera/get_types_config",  "camera/get_alarm_settings",  "camera/get_current_track",
                                "camera/get_tracks"};

} // namespace

class DeviceHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service = std::make_unique<PanelService>(loopback::devicePanels.address(0));
        registry = std::make_unique<orvexcore::DeviceManagerImpl>(listPath());
        client = std::make_unique<oculon::BackendClient>(registry.get());
        helper = std::make_unique<DeviceHelper>(client.get(), registry.get(), defaults, nullptr);
        record(*helper);
    }

    QString listPath() const { return dir.filePath("devices.json"); }

    /// Every signal of \a helper as one line: "<signal> <uid> <value>".
    void record(DeviceHelper& source)
    {
        QObject::connect(&source, &DeviceHelper::connectionStateChanged,
                         [this](QString uid, DeviceConnectionState::Value state) {
                             signalLog << QStringLiteral("connection %1 %2").arg(uid).arg(state);
                         });
        QObject::connect(&source, &DeviceHelper::authenticationStateChanged,
                         [this](QString uid, DeviceAuthenticationState::Value state) {
                             signalLog << QStringLiteral("auth %1 %2").arg(uid).arg(state);
                         });
        QObject::connect(&source, &DeviceHelper::operationResultReceived,
                         [this](QString uid, const QString& operation, OperationResult::Value code) {
                             signalLog << QStringLiteral("result %1 %2 %3").arg(uid, operation).arg(code);
                         });
        QObject::connect(&source, &DeviceHelper::connectionEnabledChanged, [this](QString uid, bool enabled) {
            signalLog << QStringLiteral("enabled %1 %2").arg(uid).arg(enabled);
        });
        QObject::connect(&source, &DeviceHelper::deviceConnectionDisabled,
                         [this](QString uid) { signalLog << QStringLiteral("disabled %1").arg(uid); });
        QObject::connect(&source, &DeviceHelper::deviceStateChanged, [this](QString uid, DeviceState::Value state) {
            signalLog << QStringLiteral("state %1 %2").arg(uid).arg(state);
        });
    }

    QStringList signalsMatching(const QString& prefix) const
    {
        return signalLog.filter(QRegularExpression("^" + prefix));
    }

    /// A device over the fake service, connected and logged in.
    QString addConnectedDevice()
    {
        service->device->start();
        const http::ConnectionSettings address = service->device->httpSettings();
        const QString uid = helper->addDevice("Radar", Model::TQ_210, address.host, address.port);
        helper->setAuth(uid, {{"login", "admin"}, {"password", ""}});
        helper->setConnectionEnabled(uid, true);
        EXPECT_TRUE(waitFor([&] {
            return helper->connectionState(uid) == DeviceConnectionState::CONNECTED
                && helper->authenticationState(uid) == DeviceAuthenticationState::SUCCESS;
        })) << signalLog.join("\n").toStdString();
        // The radar and camera clients fetch their values as soon as the device is ready; their
        // results are not ours. A busy machine may bring them well after the login, so each is
        // waited for: one arriving after the log was cleared would pass for the test's own.
        EXPECT_TRUE(waitFor([&] {
            return std::all_of(readyFetches.begin(), readyFetches.end(), [&](const QString& route) {
                return !signalsMatching(QRegularExpression::escape(QStringLiteral("result %1 %2 ").arg(uid, route)))
                            .isEmpty();
            });
        })) << signalLog.join("\n").toStdString();
        signalLog.clear();
        return uid;
    }

    QJsonObject storedDevice(const QString& uid) const
    {
        const QJsonArray list = QJsonDocument::fromJson(readFile(listPath())).object().value("devices").toArray();
        for (const QJsonValue& entry : list) {
            if (entry.toObject().value("id").toString() == uid)
                return entry.toObject();
        }
        return QJsonObject();
    }

    QTemporaryDir dir;
    std::unique_ptr<PanelService> service;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::unique_ptr<oculon::BackendClient> client;
    std::unique_ptr<DeviceHelper> helper;
    QStringList signalLog;
};

TEST_F(DeviceHelperTest, AddedDevicesAreListedInOrderWithTwentyLetterUids)
{
    EXPECT_TRUE(helper->devices().isEmpty());
    EXPECT_FALSE(helper->firstDevice().isValid());
    const QString first = helper->addDevice("One", Model::TQ_210, "10.0.0.2", 80);
    const QString second = helper->addDevice("", Model::TQ_340, "", -1);
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9]{20}$").match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_EQ(helper->devices(), QStringList({first, second}));
    EXPECT_EQ(helper->firstDevice(), QVariant(first));
    EXPECT_EQ(helper->name(first), "One");
    EXPECT_FALSE(helper->connectionEnabled(first));
    EXPECT_EQ(helper->auth(first), QVariantMap({{"login", "admin"}, {"password", ""}}));
    EXPECT_EQ(helper->address(second), QVariantMap({{"host", ""}, {"port", -1}}));
    EXPECT_EQ(helper->defaultSettings(), defaults);

    helper->removeDevice("nobody");
    helper->removeDevice(first);
    EXPECT_EQ(helper->devices(), QStringList({second}));
    EXPECT_TRUE(signalLog.isEmpty()) << signalLog.join("\n").toStdString();
}

TEST_F(DeviceHelperTest, EnablingConnectsAndLogsInAndRepeatsSignalOnlyChanges)
{
    service->device->acceptCredentials("operator", "s3cret");
    service->device->start();
    const http::ConnectionSettings address = service->device->httpSettings();
    const QString uid = helper->addDevice("Radar", Model::TQ_210, address.host, address.port);
    helper->setAuth(uid, {{"login", "operator"}, {"password", "s3cret"}});
    helper->setConnectionEnabled(uid, true);
    ASSERT_TRUE(waitFor([&] {
        return signalLog.contains(QStringLiteral("connection %1 %2").arg(uid).arg(DeviceConnectionState::CONNECTED))
            && signalLog.contains(QStringLiteral("auth %1 %2").arg(uid).arg(DeviceAuthenticationState::SUCCESS));
    })) << signalLog.join("\n").toStdString();
    EXPECT_EQ(signalsMatching("enabled"), QStringList({"enabled " + uid + " 1"}));
    EXPECT_TRUE(helper->connectionEnabled(uid));

    // Enabling again restarts the login, without a second announcement of the flag.
    const int logins = service->device->loginCount();
    helper->setConnectionEnabled(uid, true);
    ASSERT_TRUE(waitFor([&] { return service->device->loginCount() > logins; }));
    EXPECT_EQ(signalsMatching("enabled").size(), 1);

    signalLog.clear();
    helper->setConnectionEnabled(uid, false);
    helper->setConnectionEnabled(uid, false);
    EXPECT_EQ(signalsMatching("enabled"), QStringList({"enabled " + uid + " 0"}));
    EXPECT_EQ(helper->connectionState(uid), DeviceConnectionState::DISCONNECTED);
    EXPECT_EQ(helper->authenticationState(uid), DeviceAuthenticationState::IDLE);
}

TEST_F(DeviceHelperTest, AddressAndCredentialsReachTheListWithoutThePassword)
{
    const QString uid = helper->addDevice("Radar", Model::TQ_210, "10.0.0.2", 80);
    helper->setAuth(uid, {{"login", "operator"}, {"password", "pa:ss@word"}});
    helper->setAddress(uid, {{"host", "10.0.0.9"}});
    EXPECT_EQ(helper->address(uid), QVariantMap({{"host", "10.0.0.9"}, {"port", 0}}));
    EXPECT_EQ(helper->auth(uid), QVariantMap({{"login", "operator"}, {"password", "pa:ss@word"}}));

    const QJsonObject stored = storedDevice(uid);
    EXPECT_EQ(stored.value("network").toObject().value("host").toString(), "10.0.0.9");
    EXPECT_EQ(stored.value("auth_connection").toObject().value("host").toString(), "10.0.0.9");
    EXPECT_EQ(stored.value("credentials").toObject(), QJsonObject({{"login", "operator"}}));
    EXPECT_FALSE(readFile(listPath()).contains("password"));
    EXPECT_FALSE(readFile(listPath()).contains("pa:ss@word"));
    const QFile::Permissions permissions = QFile::permissions(listPath());
    EXPECT_TRUE(permissions.testFlag(QFile::ReadOwner) && permissions.testFlag(QFile::WriteOwner));
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // Nothing was started by either setter.
    EXPECT_EQ(helper->connectionState(uid), DeviceConnectionState::DISCONNECTED);
    EXPECT_EQ(helper->authenticationState(uid), DeviceAuthenticationState::IDLE);
}

TEST_F(DeviceHelperTest, RestartsOfADisabledDeviceDoNothing)
{
    const QString uid = helper->addDevice("Radar", Model::TQ_210, "10.0.0.2", 80);
    LogCapture log;
    helper->reauth(uid);
    helper->reconnect(uid);
    settle(200);
    EXPECT_TRUE(signalLog.isEmpty()) << signalLog.join("\n").toStdString();
    EXPECT_TRUE(log.messages().empty());
    EXPECT_EQ(helper->authenticationState(uid), DeviceAuthenticationState::IDLE);
}

TEST_F(DeviceHelperTest, ConnectedSwitchPostsOnceAndAnnouncesOnce)
{
    const QString uid = addConnectedDevice();
    // A new device counts as switched on.
    EXPECT_EQ(helper->deviceState(uid), DeviceState::ON);
    helper->switchOff(uid);
    ASSERT_TRUE(waitFor([&] { return !signalsMatching("result").isEmpty(); })) << signalLog.join("\n").toStdString();
    EXPECT_EQ(service->device->requests("device/switch_off"), QList<QJsonObject>({QJsonObject()}));
    EXPECT_EQ(signalLog,
              QStringList({QStringLiteral("state %1 %2").arg(uid).arg(DeviceState::OFF),
                           QStringLiteral("result %1 device/switch_off %2").arg(uid).arg(OperationResult::SUCCESS)}));
    EXPECT_EQ(helper->deviceState(uid), DeviceState::OFF);
    EXPECT_EQ(storedDevice(uid).value("general").toObject().value("state").toString(), "OFF");

    // The same state again still asks the service, and announces nothing.
    signalLog.clear();
    helper->switchOff(uid);
    ASSERT_TRUE(waitFor([&] { return service->device->requests("device/switch_off").size() == 2; }));
    settle();
    EXPECT_TRUE(signalsMatching("state").isEmpty()) << signalLog.join("\n").toStdString();
}

TEST_F(DeviceHelperTest, RefusedSwitchPutsThePreviousStateBack)
{
    service->device->setFaultOption("device/switch_on=403@200");
    const QString uid = addConnectedDevice();
    helper->switchOff(uid);
    ASSERT_TRUE(waitFor([&] { return !signalsMatching("result").isEmpty(); }));
    signalLog.clear();

    helper->switchOn(uid);
    EXPECT_EQ(helper->deviceState(uid), DeviceState::ON);
    ASSERT_TRUE(waitFor([&] { return signalLog.size() == 3; })) << signalLog.join("\n").toStdString();
    EXPECT_EQ(signalLog,
              QStringList({QStringLiteral("state %1 %2").arg(uid).arg(DeviceState::ON),
                           QStringLiteral("result %1 device/switch_on %2").arg(uid).arg(OperationResult::NOT_PERMITTED),
                           QStringLiteral("state %1 %2").arg(uid).arg(DeviceState::OFF)}));
    EXPECT_EQ(helper->deviceState(uid), DeviceState::OFF);
}

TEST_F(DeviceHelperTest, SwitchWhileNotConnectedChangesNothing)
{
    service->device->start();
    const QString uid = helper->addDevice("Radar", Model::TQ_210, "10.0.0.2", 80);
    LogCapture log;
    helper->switchOff(uid);
    settle(200);
    EXPECT_EQ(helper->deviceState(uid), DeviceState::ON);
    EXPECT_TRUE(signalLog.isEmpty());
    EXPECT_EQ(log.messages(SeverityLevel::Warning),
              std::vector<std::string>(
                  {"Failed to switch device " + uid.toStdString() + " off: the device is not connected"}));
}

TEST_F(DeviceHelperTest, UnknownUidsAreLoggedAndAnsweredNeutrally)
{
    const QString uid = "unknown";
    struct Case
    {
        const char* text;
        std::function<bool()> call;
    };
    const std::vector<Case> cases {
        {"Failed to get name: device ", [&] { return helper->name(uid).isNull(); }},
        {"Failed to get model: device ", [&] { return helper->model(uid) == Model::UNKNOWN; }},
        {"Failed to set address: device ",
         [&] {
             helper->setAddress(uid, {{"host", "x"}});
             return true;
         }},
        {"Failed to get address: device ", [&] { return helper->address(uid).isEmpty(); }},
        {"Failed to set credentials: device ",
         [&] {
             helper->setAuth(uid, {{"login", "x"}});
             return true;
         }},
        {"Failed to get credentials: device ", [&] { return helper->auth(uid).isEmpty(); }},
        {"Failed to set connection enabled state: device ",
         [&] {
             helper->setConnectionEnabled(uid, true);
             return true;
         }},
        {"Failed to get connection enabled state: device ", [&] { return !helper->connectionEnabled(uid); }},
        {"Failed to reset authentication: device ",
         [&] {
             helper->reauth(uid);
             return true;
         }},
        {"Failed to reset connection: device ",
         [&] {
             helper->reconnect(uid);
             return true;
         }},
        {"Failed to get connection state: device ",
         [&] { return helper->connectionState(uid) == DeviceConnectionState::UNDEFINED; }},
        {"Failed to get authentication state: device ",
         [&] { return helper->authenticationState(uid) == DeviceAuthenticationState::UNDEFINED; }},
        {"Failed to get 'device state' parameter: device ",
         [&] { return helper->deviceState(uid) == DeviceState::UNDEFINED; }},
    };
    for (const Case& testCase : cases) {
        LogCapture log;
        EXPECT_TRUE(testCase.call()) << testCase.text;
        EXPECT_EQ(log.messages(SeverityLevel::Error),
                  std::vector<std::string>({std::string(testCase.text) + "unknown not found"}));
        const auto records = log.records();
        ASSERT_EQ(records.size(), 1u) << testCase.text;
        EXPECT_EQ(records[0].channel, "__default");
    }

    // A switch logs its own record and the client's, and announces nothing.
    LogCapture log;
    helper->switchOff(uid);
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string>({"Failed to set device state: device unknown not found",
                                        "Failed to send device/switch_off request: device unknown not found"}));
    EXPECT_TRUE(signalLog.isEmpty());
}

TEST_F(DeviceHelperTest, DisablingADeviceConnectionClearsItsHost)
{
    const QString uid = addConnectedDevice();
    const int port = helper->address(uid).value("port").toInt();
    helper->disableDeviceConnection(uid);
    EXPECT_FALSE(helper->connectionEnabled(uid));
    EXPECT_EQ(helper->address(uid), QVariantMap({{"host", ""}, {"port", port}}));
    ASSERT_FALSE(signalLog.isEmpty());
    EXPECT_EQ(signalLog.last(), "disabled " + uid);
    EXPECT_TRUE(signalLog.contains("enabled " + uid + " 0"));

    // An unknown uid: three records, and the signal all the same.
    signalLog.clear();
    LogCapture log;
    helper->disableDeviceConnection("ghost");
    EXPECT_EQ(log.messages(SeverityLevel::Error),
              std::vector<std::string>({"Failed to set connection enabled state: device ghost not found",
                                        "Failed to get address: device ghost not found",
                                        "Failed to set address: device ghost not found"}));
    EXPECT_EQ(signalLog, QStringList({"disabled ghost"}));
}

TEST_F(DeviceHelperTest, ForwardsTheDevicesPresentAtConstruction)
{
    const QString uid = helper->addDevice("Radar", Model::TQ_210, "10.0.0.2", 80);
    DeviceHelper second(client.get(), registry.get(), defaults, nullptr);
    signalLog.clear();
    record(second);
    registry->find(uid)->connection().reportOperationResult("radar/set_sensitivity", OperationResult::UNAUTHORIZED);
    const QString line
        = QStringLiteral("result %1 radar/set_sensitivity %2").arg(uid).arg(OperationResult::UNAUTHORIZED);
    EXPECT_EQ(signalLog, QStringList({line, line}));

    helper->removeDevice(uid);
    EXPECT_TRUE(helper->devices().isEmpty());
}

} // namespace zelttest
