#include "LogCapture.h"

#include <core/devices/DeviceManager.h>
#include <core/devices/FixedUnitInfoManager.h>
#include <frontend/tracks/BaseTrackObjectsProviderImpl.h>
#include <gui/maps/elements/ImageTracesProvider.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;

class TracesStore : public oculon::BaseTrackObjectsProviderImpl
{
public:
    using BaseTrackObjectsProviderImpl::BaseTrackObjectsProviderImpl;
};

class ImageTracesProviderTest : public ::testing::Test
{
protected:
    ImageTracesProviderTest()
    {
        for (const char* id : {"radar", "{braced}", "%41"}) {
            orvexcore::Device device(id, Model::TQ_210, {"127.0.0.1", 1});
            device.setId(id);
            registry.insert(std::move(device));
        }
    }

    /// Stores \a points for \a device, oldest first.
    void store(const QString& device, const std::vector<std::pair<double, double>>& points)
    {
        std::vector<orvexcore::TrackPoint> batch;
        for (const auto& point : points) {
            orvexcore::TrackPoint trackPoint;
            trackPoint.geometry.x = point.first;
            trackPoint.geometry.y = point.second;
            batch.push_back(trackPoint);
        }
        emit tracks->trackPointsReceived(device, batch);
    }

    QImage request(const QString& id)
    {
        size = QSize(-5, -5);
        return provider.requestImage(id, &size, QSize(10, 10));
    }

    static int alpha(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

    QTemporaryDir dir;
    orvexcore::FixedUnitInfoManager units;
    orvexcore::DeviceManagerImpl registry {dir.filePath("devices.json")};
    std::shared_ptr<TracesStore> tracks = std::make_shared<TracesStore>(&units, "Device");
    std::shared_ptr<oculon::TracksTracesProvider> traces
        = std::make_shared<oculon::TracksTracesProvider>(tracks, dir.filePath("traces.json"));
    ImageTracesProvider provider {&registry, traces};
    QSize size;
};

TEST_F(ImageTracesProviderTest, ADotIsTheSampleConeAroundItsPixel)
{
    store("radar", {{40, 40}, {0, 0}});
    const QImage image = request("radar/100/1/17");
    ASSERT_EQ(image.size(), QSize(200, 200));
    EXPECT_EQ(size, QSize(200, 200));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    const int expected[4][4] = {{110, 73, 36, 0}, {73, 58, 28, 0}, {36, 28, 6, 0}, {0, 0, 0, 0}};
    for (int dx = 0; dx < 4; ++dx) {
        for (int dy = 0; dy < 4; ++dy) {
            EXPECT_EQ(alpha(image, 100 + dx, 100 + dy), expected[dx][dy]) << dx << "," << dy;
            EXPECT_EQ(alpha(image, 100 - dx, 100 - dy), expected[dx][dy]) << -dx << "," << -dy;
        }
    }
    EXPECT_EQ(image.pixelColor(100, 100), QColor(0, 0, 0, 110));
    EXPECT_EQ(image.pixel(140, 60), 0x00FFFFFFu) << "the older point is beyond the count";
    provider.setColor(QColor(0, 128, 0));
    EXPECT_EQ(request("radar/100/1").pixelColor(100, 100), QColor(0, 128, 0, 110));
}

TEST_F(ImageTracesProviderTest, NorthIsUpWhateverTheRadarFaces)
{
    store("radar", {{0, 50}});
    EXPECT_EQ(alpha(request("radar/100/5"), 100, 50), 110) << "the only, oldest point is drawn too";
    oculon::RadarPosition position;
    position.azimuth = 90;
    registry.find("radar")->radar().setPosition(position);
    const QImage east = request("radar/100/5");
    EXPECT_EQ(alpha(east, 150, 100), 110);
    EXPECT_EQ(alpha(east, 100, 50), 0);
}

TEST_F(ImageTracesProviderTest, AlphaAddsUpToOpaqueAndTheCountSkipsFarPoints)
{
    store("radar", {{0, 0}, {0, 0}});
    EXPECT_EQ(alpha(request("radar/10/5"), 10, 10), 220);
    store("radar", {{0, 0}});
    EXPECT_EQ(alpha(request("radar/10/5"), 10, 10), 255);

    // Oldest to newest: 1, 2, 3 at 1 m steps north, then one at 150 m.
    store("{braced}", {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 150}});
    const QImage image = request("%7Bbraced%7D/100/2");
    EXPECT_EQ(alpha(image, 100, 96), 110 + 73) << "the newest point in range and its neighbour";
    EXPECT_EQ(alpha(image, 100, 97), 73 + 110);
    EXPECT_EQ(alpha(image, 100, 98), 36 + 73) << "the third newest is not visited";
}

TEST_F(ImageTracesProviderTest, IdsAreDecodedOnceAndErrorsGiveTheEmptyPicture)
{
    EXPECT_EQ(ImageTracesProvider::decodeDeviceId("%2541"), "%41");
    EXPECT_EQ(ImageTracesProvider::decodeDeviceId("%7Bx%7d%zz%4"), QString("{x}") + QChar(0) + "zz" + QChar(4));
    store("%41", {{0, 0}});
    EXPECT_EQ(request("%2541/10/5").size(), QSize(20, 20));

    struct Case
    {
        const char* id;
        std::string logged;
    };
    const std::vector<Case> cases {
        {"radar/100", "Invalid ImageTracesProvider file id:'radar/100'"},
        {"radar/abc/5", "Invalid ImageTracesProvider file id:'radar/abc/5'. Invalid range: abc"},
        {"radar/100/x", "Invalid ImageTracesProvider file id:'radar/100/x'. Invalid max traces count: x"},
        {"nobody/abc/x", ""},
        {"radar/0/5", ""},
        {"radar/-20/5", ""},
    };
    for (const Case& c : cases) {
        LogCapture log(SeverityLevel::Warning);
        const QImage image = request(c.id);
        EXPECT_EQ(image.size(), QSize(1, 1)) << c.id;
        EXPECT_EQ(size, QSize(1, 1)) << c.id;
        EXPECT_EQ(image.pixel(0, 0), 0x00FFFFFFu) << c.id;
        EXPECT_EQ(log.messages(), c.logged.empty() ? std::vector<std::string>() : std::vector<std::string> {c.logged})
            << c.id;
    }
}

TEST_F(ImageTracesProviderTest, LargeRangesKeepTheSideAt2048Pixels)
{
    store("radar", {{0, 2500}, {0, 5000}, {0, 5001}});
    const QImage image = request("radar/5000/10");
    ASSERT_EQ(image.size(), QSize(2048, 2048));
    EXPECT_EQ(size, QSize(2048, 2048));
    // 5000 m over 1024 pixels.
    EXPECT_EQ(alpha(image, 1024, 512), 110);
    EXPECT_EQ(alpha(image, 1024, 0), 110);
    EXPECT_EQ(request("radar/1024/1").size(), QSize(2048, 2048));
    EXPECT_EQ(request("radar/1000/1").size(), QSize(2000, 2000));
}

} // namespace zelttest
