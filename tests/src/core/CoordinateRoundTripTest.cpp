// Coordinates through every record that holds one: what a reader accepts, the writer writes back
// into something that reads equal, also after a trip through JSON text (as in a file).
#include "CoreTestSupport.h"
#include "JsonFailure.h"

#include "core/QtGeoJson.h"
#include "core/camera/CameraSettings.h"
#include "core/radar/RadarSettings.h"
#include "core/tracks/TrackPoint.h"
#include "core/zones/GeoZone.h"

#include <QtNumeric>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

using namespace zelttest;

namespace {

/// One record type with a coordinate inside: a sample record's JSON, the keys down to the
/// coordinate, and what reading, then writing, then reading the text again gives.
struct CoordinateReader
{
    const char* name;
    QJsonValue sample;
    QStringList path; // a number indexes an array
    /// Reads the record, returns its coordinate and whether the record read back from its
    /// written text equals it.
    std::function<std::pair<QGeoCoordinate, bool>(const QJsonValue&)> readWriteRead;
};

QJsonValue throughText(const QJsonValue& value)
{
    return jsonValue(compactJson(value).c_str());
}

// Zones have no equality of their own: the area's outer path and the colour are what is written.
bool operator==(const oculon::BlankZone& lhs, const oculon::BlankZone& rhs)
{
    return lhs.area().path() == rhs.area().path() && lhs.color() == rhs.color();
}

template<typename Record>
CoordinateReader readerOf(const char* name, const Record& sample, const QStringList& path,
                          QGeoCoordinate (*coordinateOf)(const Record&))
{
    return {name, json::toValue(sample), path, [coordinateOf](const QJsonValue& json) {
                const Record read = json::fromValue<Record>(json);
                const Record again = json::fromValue<Record>(throughText(json::toValue(read)));
                return std::make_pair(coordinateOf(read), coordinateOf(again) == coordinateOf(read) && again == read);
            }};
}

std::vector<CoordinateReader> readers()
{
    orvexcore::TrackPoint point;
    point.coord = QGeoCoordinate(10, 20, 30);
    orvexcore::CameraSettings camera;
    camera.position.coord = QGeoCoordinate(11, 21, 31);
    orvexcore::RadarSettings radar(Model::TQ_210);
    radar.position.coord = QGeoCoordinate(12, 22, 32);
    const oculon::BlankZone zone(
        QGeoPolygon({QGeoCoordinate(1, 1, 0), QGeoCoordinate(1, 2, 0), QGeoCoordinate(2, 2, 0)}), QColor(Qt::red));
    return {
        {"coordinate",
         json::toValue(QGeoCoordinate(1, 2, 3)),
         {},
         [](const QJsonValue& json) {
             const auto read = json::fromValue<QGeoCoordinate>(json);
             return std::make_pair(read, json::fromValue<QGeoCoordinate>(throughText(json::toValue(read))) == read);
         }},
        readerOf<orvexcore::TrackPoint>("track point", point, {"coord"},
                                        [](const orvexcore::TrackPoint& p) { return p.coord; }),
        readerOf<orvexcore::CameraSettings>("camera position", camera, {"position", "coordinate"},
                                            [](const orvexcore::CameraSettings& c) { return c.position.coord; }),
        readerOf<orvexcore::RadarSettings>("radar position", radar, {"position", "coordinate"},
                                           [](const orvexcore::RadarSettings& r) { return r.position.coord; }),
        // A polygon takes no path with an invalid vertex: such a zone reads with an empty area.
        readerOf<oculon::BlankZone>("zone vertex", zone, {"area", "1"},
                                    [](const oculon::BlankZone& z) {
                                        const auto path = z.area().path();
                                        return path.size() == 3 ? path.at(1) : QGeoCoordinate();
                                    }),
    };
}

QJsonValue withCoordinate(const CoordinateReader& reader, const QJsonValue& latitude, const QJsonValue& longitude)
{
    const QJsonObject coordinate {{"latitude", latitude}, {"longitude", longitude}, {"altitude", 5}};
    return replacedAt(reader.sample, reader.path, coordinate);
}

QString keyPathTo(const CoordinateReader& reader, const QString& key)
{
    return (QStringList(reader.path) << key).join(QStringLiteral(" > "));
}

struct CoordinateCase
{
    const char* name;
    QJsonValue latitude;
    QJsonValue longitude;
    bool valid;
};

} // namespace

TEST(CoordinateRoundTrip, EveryReaderReadsWhatItsWriterWrites)
{
    const double inf = qInf();
    const std::vector<CoordinateCase> cases {
        {"north-east bounds", 90.0, 180.0, true},
        {"south-west bounds", -90.0, -180.0, true},
        {"latitude just beyond", std::nextafter(90.0, 100.0), 0.0, false},
        {"longitude just beyond", 0.0, std::nextafter(-180.0, -200.0), false},
        {"camera latitude 1000", 1000.0, 30.0, false},
        {"latitude +inf", inf, 0.0, false},
        {"longitude -inf", 0.0, -inf, false},
        {"huge finite latitude", 1e308, 0.0, false},
        {"latitude NaN", qQNaN(), 0.0, false},
        {"null latitude", QJsonValue::Null, 0.0, false},
        {"null longitude", 0.0, QJsonValue::Null, false},
        {"both null", QJsonValue::Null, QJsonValue::Null, false},
    };
    for (const CoordinateReader& reader : readers()) {
        for (const CoordinateCase& c : cases) {
            SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
            // In memory (a NaN or infinity as a message parser may hold it) and as text, where
            // non-finite numbers become null.
            for (const QJsonValue& json : {withCoordinate(reader, c.latitude, c.longitude),
                                           throughText(withCoordinate(reader, c.latitude, c.longitude))}) {
                try {
                    const auto [coordinate, readsBackEqual] = reader.readWriteRead(json);
                    EXPECT_EQ(coordinate.isValid(), c.valid);
                    EXPECT_TRUE(readsBackEqual);
                } catch (const std::exception& error) {
                    ADD_FAILURE() << "not read: " << error.what();
                }
            }
        }
        for (const QJsonValue& bad : {QJsonValue("12.5"), QJsonValue(true), QJsonValue(QJsonArray {1})}) {
            SCOPED_TRACE(reader.name);
            expectJsonFailure([&] { reader.readWriteRead(withCoordinate(reader, bad, 1.0)); },
                              JsonFailure::UnexpectedType, keyPathTo(reader, "latitude"));
            expectJsonFailure([&] { reader.readWriteRead(withCoordinate(reader, 1.0, bad)); },
                              JsonFailure::UnexpectedType, keyPathTo(reader, "longitude"));
        }
    }
}

TEST(CoordinateRoundTrip, RandomValuesReadBackEqual)
{
    std::mt19937_64 random(20261217);
    std::uniform_int_distribution<int> kind(0, 7);
    std::uniform_real_distribution<double> near(-200.0, 200.0);
    std::uniform_int_distribution<std::uint64_t> bits;
    const auto anyValue = [&]() -> QJsonValue {
        switch (kind(random)) {
        case 0:
            return QJsonValue::Null;
        case 1:
            return qInf();
        case 2:
            return -qInf();
        case 3:
            return qQNaN();
        case 4: {
            // Any bit pattern: subnormals, huge magnitudes and NaNs with payloads too.
            const std::uint64_t pattern = bits(random);
            double value;
            std::memcpy(&value, &pattern, sizeof value);
            return value;
        }
        case 5:
            return std::round(near(random));
        default:
            return near(random);
        }
    };
    const auto allReaders = readers();
    for (int round = 0; round < 400; ++round) {
        const QJsonValue latitude = anyValue();
        const QJsonValue longitude = anyValue();
        const double lat = latitude.isNull() ? qQNaN() : latitude.toDouble();
        const double lon = longitude.isNull() ? qQNaN() : longitude.toDouble();
        const bool valid = lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
        for (const CoordinateReader& reader : allReaders) {
            SCOPED_TRACE(std::string(reader.name) + ": " + compactJson(QJsonArray {latitude, longitude}));
            try {
                const auto [coordinate, readsBackEqual]
                    = reader.readWriteRead(withCoordinate(reader, latitude, longitude));
                EXPECT_EQ(coordinate.isValid(), valid);
                EXPECT_TRUE(readsBackEqual);
            } catch (const std::exception& error) {
                ADD_FAILURE() << "not read: " << error.what();
            }
        }
    }
}
