#include "../radar/RadarTestSupport.h"

#include "core/camera/CameraSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using orvexcore::CameraSettings;
using exception::json::MissingNode;
using exception::json::UnexpectedType;
using radartest::failureKey;

namespace {

CameraSettings::Stream stream(const char* name, const char* full, const char* preview)
{
    CameraSettings::Stream result;
    result.name = QString::fromUtf8(name);
    result.fullSizeUrl = QString::fromUtf8(full);
    result.previewUrl = QString::fromUtf8(preview);
    return result;
}

QJsonObject requiredOnly()
{
    return zelttest::jsonObject(
        R"({"address": {"host": "10.1.1.1", "port": 554}, "connection_on": true, "model": "PTZ-9", "id": "cam"})");
}

} // namespace

TEST(CameraSettings, DefaultsAndTheirJson)
{
    const CameraSettings settings;
    EXPECT_EQ(settings, CameraSettings());
    EXPECT_TRUE(settings.position.coord.isValid());
    const QJsonObject written = json::toValue(settings).toObject();
    EXPECT_EQ(written, zelttest::jsonObject(R"({"streams": [], "address": {"host": "127.0.0.1", "port": 0},
        "connection_on": false, "position": {"coordinate": {"latitude": 0, "longitude": 0, "altitude": 0},
        "azimuth": 0}, "model": "", "id": ""})"));
}

TEST(CameraSettings, RoundTripKeepsEveryField)
{
    CameraSettings settings;
    settings.streams = {stream("main", "rtsp://10.1.1.1/main", "rtsp://10.1.1.1/sub"), stream("", "", ""),
                        stream("thermal", "rtsp://10.1.1.1/t", "")};
    settings.address = {QStringLiteral("10.1.1.1"), 554};
    settings.connectionOn = true;
    settings.position = {QGeoCoordinate(59.9375, 30.3125, 12.5), 181.25};
    settings.model = QStringLiteral("PTZ-9");
    settings.id = QStringLiteral("Cam-01");
    const QJsonObject written = json::toValue(settings).toObject();
    EXPECT_EQ(written.value("streams").toArray().at(0).toObject(),
              zelttest::jsonObject(R"({"name": "main", "full_size_url": "rtsp://10.1.1.1/main",
                  "preview_url": "rtsp://10.1.1.1/sub"})"));
    EXPECT_EQ(radartest::throughText(settings), settings);
}

TEST(CameraSettings, OptionalKeys)
{
    for (const char* key : {"streams", "position"}) {
        QJsonObject object = requiredOnly();
        object.insert(key, QJsonValue::Null);
        const CameraSettings read = json::fromValue<CameraSettings>(object);
        EXPECT_TRUE(read.streams.empty()) << key;
        EXPECT_EQ(read.position, CameraSettings().position) << key;
    }
    const CameraSettings read = json::fromValue<CameraSettings>(requiredOnly());
    EXPECT_EQ(read.address.port, 554);
    EXPECT_TRUE(read.connectionOn);

    QJsonObject object = requiredOnly();
    object.insert("streams", zelttest::jsonValue(R"([{}, {"name": null, "extra": 1}])"));
    object.insert("unknown", 5);
    const CameraSettings streams = json::fromValue<CameraSettings>(object);
    ASSERT_EQ(streams.streams.size(), 2u);
    EXPECT_EQ(streams.streams[0], CameraSettings::Stream());

    object = requiredOnly();
    object.insert("connection_on", 1);
    EXPECT_TRUE(json::fromValue<CameraSettings>(object).connectionOn);
}

TEST(CameraSettings, ReadingFailures)
{
    auto with = [](const char* key, const QJsonValue& value) {
        QJsonObject object = requiredOnly();
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return object;
    };
    auto read = [](const QJsonObject& object) { return [object] { json::fromValue<CameraSettings>(object); }; };
    const QJsonValue absent(QJsonValue::Undefined);

    EXPECT_EQ(failureKey<MissingNode>(read(with("id", absent))), "id");
    EXPECT_EQ(failureKey<MissingNode>(read(QJsonObject())), "address");
    EXPECT_EQ(failureKey<MissingNode>(read(with("connection_on", absent))), "connection_on");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with("connection_on", "true"))), "connection_on");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with("connection_on", QJsonValue::Null))), "connection_on");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with("model", QJsonValue::Null))), "model");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with("streams", QJsonObject()))), "streams");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with("streams", zelttest::jsonValue(R"(["rtsp://x"])")))), "streams > 0");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with("streams", zelttest::jsonValue(R"([{}, {}, {"preview_url": 3}])")))),
              "streams > 2 > preview_url");
    EXPECT_EQ(failureKey<MissingNode>(read(with("address", zelttest::jsonValue(R"({"host": "h"})")))), "address > port");
    EXPECT_EQ(failureKey<UnexpectedType>(read(with("position", 5))), "position");
    EXPECT_EQ(failureKey<MissingNode>(read(with("position", zelttest::jsonValue(R"({"azimuth": 5})")))),
              "position > coordinate");
    EXPECT_EQ(failureKey<UnexpectedType>([] { json::fromValue<CameraSettings>(QJsonArray()); }), "<no key>");
}

TEST(CameraSettings, Equality)
{
    CameraSettings a;
    a.streams = {stream("a", "1", "2"), stream("b", "3", "4")};
    CameraSettings b = a;
    EXPECT_EQ(a, b);
    b.id = QStringLiteral("x");
    EXPECT_NE(a, b);
    b = a;
    std::swap(b.streams[0], b.streams[1]);
    EXPECT_NE(a, b);
    b = a;
    b.model = QString(""); // empty and null texts are equal
    EXPECT_EQ(a, b);
    b.model = QStringLiteral("m");
    EXPECT_TRUE(a != b);
    b = a;
    b.position.azimuth = std::nan("");
    EXPECT_NE(b, b);
    b = a;
    b.streams[1].previewUrl = QStringLiteral("5");
    EXPECT_NE(a, b);
}
