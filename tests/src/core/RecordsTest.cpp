#include "CoreTestSupport.h"

#include "core/NetworkAddress.h"
#include "core/QtGeoJson.h"
#include "core/QtGuiJson.h"
#include "core/RtspEntrySettings.h"
#include "core/alarm/AlarmEvent.h"
#include "core/alarm/AlarmSettings.h"

#include <QTimeZone>

#include <cmath>

using namespace zelttest;
// The global namespace NetworkAddress parses address texts; this is the record.
using AddressRecord = orvexcore::NetworkAddress;
using orvexcore::RtspEntrySettings;
using zelt::gst::RtspProtocols;

TEST(NetworkAddressRecord, JsonRoundTripAndFailures)
{
    const AddressRecord address{QStringLiteral("a"), 554};
    EXPECT_EQ(compactJson(json::toValue(address)), R"({"host":"a","port":554})");
    EXPECT_EQ(json::fromValue<AddressRecord>(json::toValue(address)), address);
    EXPECT_EQ(json::fromValue<AddressRecord>(jsonValue(R"({"host": "a", "port": 554.9, "name": "x"})")).port, 554);

    const auto failure = [](const char* text) {
        return [text] { json::fromObject<AddressRecord>(jsonObject(text), QStringLiteral("address")); };
    };
    expectJsonFailure<exception::json::UnexpectedType>(failure(R"({"address": {"host": "a", "port": "554"}})"), QStringLiteral("address > port"));
    expectJsonFailure<exception::json::MissingNode>(failure(R"({"address": {"port": 554}})"), QStringLiteral("address > host"));
    expectJsonFailure<exception::json::MissingNode>(failure(R"({"address": {}})"), QStringLiteral("address > host"));
    expectJsonFailure<exception::json::UnexpectedType>(failure(R"({"address": {"host": null, "port": 554}})"), QStringLiteral("address > host"));
    expectJsonFailure<exception::json::MissingNode>(failure(R"({})"), QStringLiteral("address"));
    expectJsonFailure<exception::json::UnexpectedType>(failure(R"({"address": null})"), QStringLiteral("address"));
    expectJsonFailure<exception::json::MissingNode>(failure(R"({"address": {"host": "a"}})"), QStringLiteral("address > port"));
}

TEST(NetworkAddressRecord, EqualityIsExact)
{
    EXPECT_NE((AddressRecord{QStringLiteral("Radar"), 1}), (AddressRecord{QStringLiteral("radar"), 1}));
    EXPECT_EQ((AddressRecord{QString(), 1}), (AddressRecord{QStringLiteral(""), 1}));
    EXPECT_NE((AddressRecord{QStringLiteral("a"), 1}), (AddressRecord{QStringLiteral("a"), 2}));
}

TEST(NetworkAddressRecord, Yaml)
{
    const AddressRecord address{QStringLiteral("radär"), 8080};
    YAML::Emitter emitter;
    emitter << YAML::Node(address);
    EXPECT_EQ(std::string(emitter.c_str()), "host: radär\nport: 8080");
    EXPECT_EQ(YAML::Load(emitter.c_str()).as<AddressRecord>(), address);

    EXPECT_THROW(YAML::Load("host: a\nport: 70000").as<AddressRecord>(), YAML::BadConversion);
    EXPECT_THROW(YAML::Load("host: a").as<AddressRecord>(), YAML::InvalidNode);
    EXPECT_THROW(YAML::Load("port: 1").as<AddressRecord>(), YAML::InvalidNode);
    EXPECT_THROW(YAML::Load("just text").as<AddressRecord>(), YAML::BadSubscript);
    // An address that YAML cannot carry is still written.
    EXPECT_EQ(YAML::Node(AddressRecord{QStringLiteral("a"), 70000})["port"].as<int>(), 70000);
}

TEST(RtspEntry, DefaultsAndJson)
{
    const RtspEntrySettings defaults;
    EXPECT_EQ(compactJson(json::toValue(defaults)),
              R"({"host":"","login":"","password":"","path":"","port":0,"protocols":"tcp+udp-mcast"})");

    const auto minimal = json::fromValue<RtspEntrySettings>(jsonValue(R"({"port": 554, "path": "", "login": "", "password": ""})"));
    EXPECT_TRUE(minimal.host.isEmpty());
    EXPECT_EQ(minimal.protocols, RtspProtocols::Protocols());
    EXPECT_EQ(json::toValue(minimal).toObject().value(QStringLiteral("protocols")), QJsonValue(QString()));

    const auto full = json::fromValue<RtspEntrySettings>(jsonValue(
        R"({"host": null, "port": 554.7, "path": "/s", "login": "l", "password": "p", "protocols": "udp+tcp"})"));
    EXPECT_EQ(full.port, 554);
    EXPECT_EQ(full.protocols, RtspProtocols::UDP | RtspProtocols::TCP);
    EXPECT_EQ(json::toValue(full).toObject().value(QStringLiteral("protocols")), QJsonValue(QStringLiteral("tcp+udp")));
    EXPECT_EQ(json::fromValue<RtspEntrySettings>(jsonValue(R"({"port": 1, "path": "", "login": "", "password": "", "protocols": "TCP"})"))
                  .protocols,
              RtspProtocols::Protocols());

    const auto read = [](const char* text) { return [text] { json::fromValue<RtspEntrySettings>(jsonValue(text)); }; };
    expectJsonFailure<exception::json::MissingNode>(read(R"({"port": 1, "path": "", "login": ""})"), QStringLiteral("password"));
    expectJsonFailure<exception::json::MissingNode>(read(R"({"login": "", "password": ""})"), QStringLiteral("port"));
    expectJsonFailure<exception::json::UnexpectedType>(read(R"({"port": "554", "path": "", "login": "", "password": ""})"), QStringLiteral("port"));
    expectJsonFailure<exception::json::UnexpectedType>(read(R"({"port": 1, "path": null, "login": "", "password": ""})"), QStringLiteral("path"));
    expectJsonFailure<exception::json::UnexpectedType>(read("[]"), QString());
}

TEST(RtspEntry, Yaml)
{
    const auto onlyRequired = YAML::Load("path: /live\nport: 554").as<RtspEntrySettings>();
    EXPECT_EQ(onlyRequired.path, QStringLiteral("/live"));
    EXPECT_EQ(onlyRequired.port, 554);
    EXPECT_TRUE(onlyRequired.host.isEmpty() && onlyRequired.login.isEmpty() && onlyRequired.password.isEmpty());
    EXPECT_EQ(onlyRequired.protocols, RtspProtocols::TCP | RtspProtocols::MULTICAST);

    EXPECT_EQ(YAML::Load("path: a\nport: 1\nprotocols: \"\"").as<RtspEntrySettings>().protocols, RtspProtocols::Protocols());
    EXPECT_EQ(YAML::Load("path: a\nport: 1\nprotocols: udp-mcast").as<RtspEntrySettings>().protocols, RtspProtocols::MULTICAST);
    EXPECT_TRUE(YAML::Load("path: a\nport: 1\npassword: \"\"").as<RtspEntrySettings>().password.isEmpty());

    EXPECT_THROW(YAML::Load("port: 554").as<RtspEntrySettings>(), YAML::InvalidNode);
    EXPECT_THROW(YAML::Load("path: a\nport: 70000").as<RtspEntrySettings>(), YAML::BadConversion);
    EXPECT_THROW(YAML::Load("path: a\nport: 1\npassword:").as<RtspEntrySettings>(), YAML::BadConversion);

    RtspEntrySettings settings;
    settings.host = QStringLiteral("cam");
    settings.port = 8554;
    settings.path = QStringLiteral("/stream");
    settings.login = QStringLiteral("user");
    settings.password = QStringLiteral("secret");
    settings.protocols = RtspProtocols::UDP;
    YAML::Emitter emitter;
    emitter << YAML::Node(settings);
    EXPECT_EQ(std::string(emitter.c_str()), "host: cam\npath: /stream\nport: 8554\nlogin: user\npassword: secret\nprotocols: udp");
    const auto back = YAML::Load(emitter.c_str()).as<RtspEntrySettings>();
    EXPECT_EQ(json::toValue(back), json::toValue(settings));

    settings.port = 70000;
    EXPECT_THROW(YAML::Load(YAML::Dump(YAML::Node(settings))).as<RtspEntrySettings>(), YAML::BadConversion);
}

TEST(GeoJson, Coordinates)
{
    const QGeoCoordinate coordinate(55.5, 37.25, 120.0);
    EXPECT_EQ(compactJson(json::toValue(coordinate)), R"({"altitude":120,"latitude":55.5,"longitude":37.25})");
    EXPECT_EQ(json::fromValue<QGeoCoordinate>(json::toValue(coordinate)), coordinate);

    for (const char* text : {R"({"latitude": 1, "longitude": 2})", R"({"latitude": 1, "longitude": 2, "altitude": null})"}) {
        const auto read = json::fromValue<QGeoCoordinate>(jsonValue(text));
        EXPECT_EQ(read.altitude(), 0.0);
        EXPECT_EQ(read.type(), QGeoCoordinate::Coordinate3D);
    }
    // A two-dimensional coordinate is written with a null altitude and reads back with 0.
    const QJsonValue flat = jsonValue(compactJson(json::toValue(QGeoCoordinate(1, 2))).c_str());
    EXPECT_TRUE(flat.toObject().value(QStringLiteral("altitude")).isNull());
    EXPECT_EQ(json::fromValue<QGeoCoordinate>(flat), QGeoCoordinate(1, 2, 0));

    const auto outOfRange = json::fromValue<QGeoCoordinate>(jsonValue(R"({"latitude": 91, "longitude": 2})"));
    EXPECT_FALSE(outOfRange.isValid());
    const QJsonValue nulls = jsonValue(compactJson(json::toValue(outOfRange)).c_str());
    EXPECT_EQ(compactJson(nulls), R"({"altitude":null,"latitude":null,"longitude":null})");
    EXPECT_FALSE(json::fromValue<QGeoCoordinate>(nulls).isValid()) << "what the writer gives reads back";
    expectJsonFailure<exception::json::UnexpectedType>(
        [] { json::fromValue<QGeoCoordinate>(jsonValue(R"({"latitude": "1", "longitude": 2})")); },
        QStringLiteral("latitude"));
    expectJsonFailure<exception::json::UnexpectedType>(
        [] { json::fromValue<QGeoCoordinate>(jsonValue(R"({"latitude": 1, "longitude": 2, "altitude": "3"})")); },
        QStringLiteral("altitude"));
    expectJsonFailure<exception::json::MissingNode>([] { json::fromValue<QGeoCoordinate>(jsonValue(R"({"latitude": 1})")); },
                                                    QStringLiteral("longitude"));
    expectJsonFailure<exception::json::UnexpectedType>([] { json::fromValue<QGeoCoordinate>(jsonValue("[1, 2]")); }, QString());
}

TEST(GeoJson, Polygons)
{
    QGeoPolygon polygon({QGeoCoordinate(1, 2, 0), QGeoCoordinate(3, 4, 0), QGeoCoordinate(5, 6, 0)});
    polygon.addHole({QGeoCoordinate(2, 3, 0), QGeoCoordinate(2, 4, 0), QGeoCoordinate(3, 3, 0)});
    const QJsonValue written = json::toValue(polygon);
    ASSERT_TRUE(written.isArray());
    EXPECT_EQ(written.toArray().size(), 3);
    const QGeoPolygon read = json::fromValue<QGeoPolygon>(written);
    EXPECT_EQ(read.path(), polygon.path());
    EXPECT_EQ(read.holesCount(), 0);

    EXPECT_EQ(json::fromValue<QGeoPolygon>(jsonValue("[]")).path().size(), 0);
    EXPECT_EQ(json::fromValue<QGeoPolygon>(jsonValue(R"([{"latitude": 1, "longitude": 1}])")).path().size(), 1);
    expectJsonFailure<exception::json::MissingNode>(
        [] {
            json::fromObject<QGeoPolygon>(
                jsonObject(R"({"area": [{"latitude": 1, "longitude": 1}, {"latitude": 1, "longitude": 1}, {"latitude": 1}]})"),
                QStringLiteral("area"));
        },
        QStringLiteral("area > 2 > longitude"));
    expectJsonFailure<exception::json::UnexpectedType>([] { json::fromValue<QGeoPolygon>(jsonValue("{}")); }, QString());
}

TEST(GuiJson, Colours)
{
    EXPECT_EQ(json::toValue(QColor(QStringLiteral("orange"))), QJsonValue(QStringLiteral("#ffa500")));
    QColor translucent(10, 20, 30, 128);
    EXPECT_EQ(json::toValue(translucent), QJsonValue(QStringLiteral("#0a141e")));
    EXPECT_EQ(json::fromValue<QColor>(json::toValue(translucent)).alpha(), 255);
    EXPECT_EQ(json::fromValue<QColor>(QJsonValue(QStringLiteral("#80ff0000"))).alpha(), 0x80);
    for (const QJsonValue& bad : {QJsonValue(QStringLiteral("no colour")), QJsonValue(3), QJsonValue(QJsonValue::Null)}) {
        const QColor colour = json::fromValue<QColor>(bad);
        EXPECT_FALSE(colour.isValid());
        EXPECT_EQ(json::toValue(colour), QJsonValue(QStringLiteral("#000000")));
    }
}

namespace {

orvexcore::AlarmEvent sampleEvent(const QDateTime& timestamp)
{
    orvexcore::AlarmEvent event;
    event.pointIndex = 4;
    event.previousLevel = orvexcore::AlarmLevel::MEDIUM;
    event.currentLevel = orvexcore::AlarmLevel::HIGH;
    event.timestamp = timestamp;
    event.priorityScore = 0.625;
    event.objectClass = orvexcore::ObjectClass::DRONE;
    return event;
}

} // namespace

TEST(AlarmEventRecord, RoundTripsInEveryTimeSpec)
{
    const QDate date(2024, 3, 3);
    const QTime time(14, 5, 9, 250);
    for (const QDateTime& timestamp : {QDateTime(date, time, Qt::LocalTime), QDateTime(date, time, Qt::UTC),
                                       QDateTime(date, time, Qt::OffsetFromUTC, 7200), QDateTime()}) {
        const orvexcore::AlarmEvent event = sampleEvent(timestamp);
        const QJsonValue written = json::toValue(event);
        const orvexcore::AlarmEvent read = json::fromValue<orvexcore::AlarmEvent>(written);
        EXPECT_EQ(read, event) << compactJson(written);
        EXPECT_EQ(read.timestamp.timeSpec(), timestamp.timeSpec());
    }
    EXPECT_EQ(compactJson(json::toValue(sampleEvent(QDateTime(date, time, Qt::UTC)))),
              R"({"current_level":"HIGH","object_class":"DRONE","point_index":4,"previous_level":"MEDIUM","priority_score":0.625,"timestamp":"2024-03-03T14:05:09.250Z"})");

    orvexcore::AlarmEvent nanScore = sampleEvent(QDateTime());
    nanScore.priorityScore = std::nan("");
    EXPECT_FALSE(nanScore == nanScore);
}

TEST(AlarmEventRecord, ReadFailures)
{
    const QJsonObject good = json::toValue(sampleEvent(QDateTime(QDate(2024, 3, 3), QTime(1, 2, 3), Qt::UTC))).toObject();
    struct Case
    {
        const char* key;
        QJsonValue value; // undefined: the key is removed
        const char* expectedType;
    };
    const Case cases[] = {
        {"object_class", QJsonValue(QJsonValue::Undefined), "missing"},
        {"point_index", QJsonValue(QStringLiteral("4")), "type"},
        {"current_level", QJsonValue(QStringLiteral("high")), "conversion"},
        {"previous_level", QJsonValue(2), "type"},
        {"timestamp", QJsonValue(QStringLiteral("yesterday")), "value"},
        {"timestamp", QJsonValue(12), "type"},
        {"priority_score", QJsonValue(QJsonValue::Null), "type"},
    };
    for (const Case& c : cases) {
        QJsonObject object = good;
        const QString key = QString::fromLatin1(c.key);
        if (c.value.isUndefined())
            object.remove(key);
        else
            object.insert(key, c.value);
        const auto read = [&] { json::fromObject<QList<orvexcore::AlarmEvent>>(QJsonObject{{"alarm_events", QJsonArray{good, object}}}, QStringLiteral("alarm_events")); };
        const QString path = QStringLiteral("alarm_events > 1 > ") + key;
        const std::string type = c.expectedType;
        if (type == "missing")
            expectJsonFailure<exception::json::MissingNode>(read, path);
        else if (type == "type")
            expectJsonFailure<exception::json::UnexpectedType>(read, path);
        else if (type == "value")
            expectJsonFailure<exception::json::UnexpectedValue>(read, path);
        else
            expectJsonFailure<exception::ConversionError>(read, path);
    }
}

TEST(AlarmSettingsRecord, JsonAndComparison)
{
    const orvexcore::AlarmSettings settings{80, 20};
    EXPECT_EQ(compactJson(json::toValue(settings)), R"({"high":20,"medium":80})");
    EXPECT_EQ(json::fromValue<orvexcore::AlarmSettings>(jsonValue(R"({"medium": 80, "high": 20})")), settings);
    EXPECT_EQ(json::fromValue<orvexcore::AlarmSettings>(jsonValue(R"({"medium": 30.5, "high": 40})")).mediumThreshold, 30.5);
    expectJsonFailure<exception::json::MissingNode>(
        [] { json::fromValue<orvexcore::AlarmSettings>(jsonValue(R"({"medium": 30.5})")); }, QStringLiteral("high"));
    EXPECT_EQ(orvexcore::AlarmSettings(), (orvexcore::AlarmSettings{0.0, 0.0}));
    const orvexcore::AlarmSettings nan{std::nan(""), 1};
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
}
