#include "../CoreTestSupport.h"
#include "JsonFailure.h"

#include "core/archive/sources/SourceManager.h"
#include "core/archive/sources/SourceSpec.h"

using namespace zelttest;
using namespace orvex::archive::core;
using zelt::gst::RtspProtocols;

namespace {

SourceCredentials credentialsWithPasswords()
{
    SourceCredentials credentials;
    credentials.controllerCredentials = {QStringLiteral("ctl"), QStringLiteral("p1")};
    credentials.serviceCredentials = {QStringLiteral("svc"), QStringLiteral("p2")};
    credentials.zydoServerCredentials = {QStringLiteral("zydo"), QStringLiteral("p3")};
    return credentials;
}

} // namespace

TEST(ArchiveSourceCredentials, LoginsOnly)
{
    const QJsonValue written = json::toValue(credentialsWithPasswords());
    EXPECT_EQ(compactJson(written),
              R"({"controller":{"login":"ctl"},"service":{"login":"svc"},"zydo_server":{"login":"zydo"}})");
    const auto back = json::fromValue<SourceCredentials>(written);
    EXPECT_EQ(back.controllerCredentials.login, "ctl");
    EXPECT_EQ(back.serviceCredentials.login, "svc");
    EXPECT_EQ(back.zydoServerCredentials.login, "zydo");

    const auto withPassword = json::fromValue<SourceCredentials>(jsonValue(
        R"({"controller": {"login": "a", "password": "x"}, "service": {"login": "b"}, "zydo_server": {"login": "c"}})"));
    EXPECT_EQ(withPassword.controllerCredentials.login, "a");
    for (const auto* entry : {&back.controllerCredentials, &back.serviceCredentials, &back.zydoServerCredentials,
                              &withPassword.controllerCredentials})
        EXPECT_TRUE(entry->password.isEmpty());

    expectReadFailures<SourceCredentials>({
        {"null", JsonFailure::UnexpectedType, ""},
        {R"({"controller": {"login": "a"}, "service": {"login": "b"}})", JsonFailure::MissingNode, "zydo_server"},
        {R"({"controller": {}, "service": {"login": "b"}, "zydo_server": {"login": "c"}})", JsonFailure::MissingNode,
         "controller > login"},
        {R"({"controller": {"login": "a"}, "service": {"login": 1}, "zydo_server": {"login": "c"}})",
         JsonFailure::UnexpectedType, "service > login"},
    });
}

TEST(ArchiveSourceSpec, WriteAndRead)
{
    const SourceSpec spec {QStringLiteral("North"), QStringLiteral("10.0.0.5"), credentialsWithPasswords()};
    const QJsonObject written = json::toValue(spec).toObject();
    EXPECT_EQ(written.keys(), (QStringList {"credentials", "host", "name"}));
    EXPECT_FALSE(compactJson(written).find("password") != std::string::npos);
    const auto back = json::fromValue<SourceSpec>(written);
    EXPECT_EQ(back.name, "North");
    EXPECT_EQ(back.host, "10.0.0.5");
    EXPECT_EQ(back.credentials.zydoServerCredentials.login, "zydo");

    const char* credentials
        = R"("credentials": {"controller": {"login": "a"}, "service": {"login": "b"}, "zydo_server": {"login": "c"}})";
    const auto text = [&](const char* head) {
        return QStringLiteral("{%1, %2}").arg(QString::fromLatin1(head), QString::fromLatin1(credentials));
    };
    EXPECT_EQ(json::fromValue<SourceSpec>(jsonValue(text(R"("name": "n", "host": "h")").toUtf8().constData())).name,
              "n");
    expectReadFailure<SourceSpec>(jsonValue(text(R"("name": null, "host": "h")").toUtf8().constData()),
                                  JsonFailure::UnexpectedType, "name");
    expectReadFailure<SourceSpec>(jsonValue(text(R"("name": "n")").toUtf8().constData()), JsonFailure::MissingNode,
                                  "host");
    expectReadFailures<SourceSpec>({
        {"[]", JsonFailure::UnexpectedType, ""},
        {R"({"name": "n", "host": "h"})", JsonFailure::MissingNode, "credentials"},
        {R"({"name": "n", "host": "h", "credentials": {"controller": {"password": "x"}, "service": {"login": "b"},
             "zydo_server": {"login": "c"}}})",
         JsonFailure::MissingNode, "credentials > controller > login"},
    });
}

TEST(ArchiveSourceSettings, DefaultsForAbsentOrNullKeys)
{
    for (const char* text : {"{}", R"({"id": null, "name": null, "device_id": null, "http": null, "broadcast": null,
                                        "full_size_stream": null, "unknown": 1})"}) {
        SCOPED_TRACE(text);
        const auto settings = json::fromValue<SourceSettings>(jsonValue(text));
        EXPECT_TRUE(settings.id.isEmpty());
        EXPECT_TRUE(settings.name.isEmpty());
        EXPECT_TRUE(settings.deviceId.isEmpty());
        EXPECT_TRUE(settings.http.host.isEmpty());
        EXPECT_EQ(settings.http.port, 0);
        EXPECT_TRUE(settings.broadcast.host.isEmpty());
        EXPECT_EQ(settings.broadcast.port, 0);
        EXPECT_TRUE(settings.fullSizeStream.host.isEmpty());
        EXPECT_TRUE(settings.fullSizeStream.password.isEmpty());
        EXPECT_EQ(settings.fullSizeStream.port, 0);
        EXPECT_EQ(settings.fullSizeStream.protocols, RtspProtocols::MULTICAST | RtspProtocols::TCP);
    }
    // A present stream without "protocols" takes the stream reader's empty set, not the record's default.
    const auto stream = json::fromValue<SourceSettings>(
        jsonValue(R"({"full_size_stream": {"port": 554, "path": "/s", "login": "l", "password": "p"}})"));
    EXPECT_EQ(stream.fullSizeStream.protocols, RtspProtocols::Protocols());
    EXPECT_EQ(stream.fullSizeStream.password, "p");
}

TEST(ArchiveSourceSettings, RoundTripAndFailures)
{
    SourceSettings settings;
    settings.id = QStringLiteral("src/1");
    settings.name = QStringLiteral("North");
    settings.deviceId = QStringLiteral("cam-7");
    settings.http = {QStringLiteral("10.0.0.5"), 8080};
    settings.broadcast = {QStringLiteral("10.0.0.6"), 8081};
    settings.fullSizeStream.host = QStringLiteral("10.0.0.7");
    settings.fullSizeStream.port = 554;
    settings.fullSizeStream.path = QStringLiteral("/full");
    settings.fullSizeStream.login = QStringLiteral("viewer");
    settings.fullSizeStream.password = QStringLiteral("secret");
    settings.fullSizeStream.protocols = RtspProtocols::UDP;

    const QJsonObject written = json::toValue(settings).toObject();
    EXPECT_EQ(written.keys(), (QStringList {"broadcast", "device_id", "full_size_stream", "http", "id", "name"}));
    EXPECT_EQ(compactJson(written.value("http")), R"({"host":"10.0.0.5","port":8080})");
    const auto back = json::fromValue<SourceSettings>(written);
    EXPECT_EQ(back.id, settings.id);
    EXPECT_EQ(back.name, settings.name);
    EXPECT_EQ(back.deviceId, settings.deviceId);
    EXPECT_EQ(back.http, settings.http);
    EXPECT_EQ(back.broadcast, settings.broadcast);
    EXPECT_EQ(back.fullSizeStream.host, "10.0.0.7");
    EXPECT_EQ(back.fullSizeStream.path, "/full");
    EXPECT_EQ(back.fullSizeStream.login, "viewer");
    EXPECT_EQ(back.fullSizeStream.password, "secret");
    EXPECT_EQ(back.fullSizeStream.protocols, RtspProtocols::UDP);

    expectReadFailures<SourceSettings>({
        {"[]", JsonFailure::UnexpectedType, ""},
        {R"({"name": 7})", JsonFailure::UnexpectedType, "name"},
        {R"({"id": ["a"]})", JsonFailure::UnexpectedType, "id"},
        {R"({"http": {}})", JsonFailure::MissingNode, "http > host"},
        {R"({"http": {"host": "h"}})", JsonFailure::MissingNode, "http > port"},
        {R"({"broadcast": "h:1"})", JsonFailure::UnexpectedType, "broadcast"},
        {R"({"full_size_stream": {"port": 554, "path": "/s", "login": "l"}})", JsonFailure::MissingNode,
         "full_size_stream > password"},
    });
}

TEST(ArchiveSourceSignals, SignalNamesAndOrder)
{
    // The source list model and the QML facades connect to these by name.
    SourceManagerSignals manager;
    const QMetaObject& managerMeta = *manager.metaObject();
    const int added = managerMeta.indexOfSignal("sourceAdded(orvex::archive::core::Source*)");
    const int aboutToRemove = managerMeta.indexOfSignal("sourceAboutToRemove(orvex::archive::core::Source::ID)");
    const int removed = managerMeta.indexOfSignal("sourceRemoved(orvex::archive::core::Source::ID)");
    ASSERT_GE(added, 0);
    EXPECT_LT(added, aboutToRemove);
    EXPECT_LT(aboutToRemove, removed);
    EXPECT_EQ(managerMeta.method(removed).parameterNames(), QList<QByteArray> {"id"});

    SourceSignals source;
    const QMetaObject& sourceMeta = *source.metaObject();
    EXPECT_GE(sourceMeta.indexOfSignal("nameChanged(QString)"), 0);
    EXPECT_GT(sourceMeta.indexOfSignal("hostChanged(QString)"), sourceMeta.indexOfSignal("nameChanged(QString)"));
}
