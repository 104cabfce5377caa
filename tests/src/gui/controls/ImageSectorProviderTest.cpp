// The sector pictures of the sector pickers, drawn from a generated uniform source picture.
#include <LogCapture.h>

#include <gui/controls/ImageSectorProvider.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zelttest {

using appkit::logger::SeverityLevel;

class ImageSectorProviderTest : public ::testing::Test
{
protected:
    ImageSectorProviderTest()
    {
        // Pure, opaque red: saturation 1 everywhere.
        QImage source(100, 100, QImage::Format_ARGB32);
        source.fill(QColor(255, 0, 0));
        const QString path = directory.filePath("source.png");
        EXPECT_TRUE(source.save(path));
        provider.setSource(path);
    }

    QImage request(const QString& id, const QSize& requested = QSize())
    {
        QSize size(-5, -5);
        const QImage image = provider.requestImage(id, &size, requested);
        EXPECT_EQ(size, image.size());
        return image;
    }

    static double saturation(const QImage& image, int x, int y) { return image.pixelColor(x, y).hsvSaturationF(); }
    static int alpha(const QImage& image, int x, int y) { return image.pixelColor(x, y).alpha(); }

    QTemporaryDir directory;
    ImageSectorProvider provider;
};

TEST_F(ImageSectorProviderTest, KeepsTheSectorAndFadesItsEdges)
{
    EXPECT_EQ(provider.sectorCount(), 6);
    const QImage on = request("0/on/off");
    ASSERT_EQ(on.size(), QSize(100, 100));
    EXPECT_EQ(alpha(on, 0, 0), 0) << "outside the circle";
    EXPECT_EQ(alpha(on, 50, 80), 0) << "inside the circle, in sector 3";
    EXPECT_EQ(alpha(on, 50, 20), 255);
    EXPECT_NEAR(saturation(on, 50, 20), 1.0, 0.01);
    // One pixel from the rim: a quarter of the saturation.
    EXPECT_NEAR(saturation(on, 50, 1), 0.25, 0.01);
    EXPECT_EQ(alpha(on, 50, 1), 255);

    // Disabled: a fifth of the saturation away from the borders, all of it on a border.
    const QImage off = request("1/off/off");
    EXPECT_NEAR(saturation(off, 70, 40), 0.2, 0.01);
    EXPECT_EQ(alpha(off, 50, 20), 0) << "sector 0 is not drawn";
    EXPECT_NEAR(saturation(off, 50, 50), 1.0, 0.01) << "the centre lies on every border";

    // The centre belongs to every sector.
    for (int sector = 0; sector < 6; ++sector)
        EXPECT_EQ(alpha(request(QString("%1/off/off").arg(sector)), 50, 50), 255) << sector;

    // Focus: red at full, and over the last 12 pixels green, blue and opacity fall away.
    const QImage focused = request("0/on/on");
    EXPECT_EQ(focused.pixelColor(50, 20).red(), 255);
    EXPECT_EQ(alpha(focused, 50, 20), 255);
    EXPECT_NEAR(alpha(focused, 50, 6), 127.5, 1.0);
    EXPECT_NEAR(alpha(focused, 50, 1), 255 / 12.0, 1.0);
    EXPECT_EQ(focused.pixelColor(50, 6).red(), 255);

    // A fourth part is ignored.
    EXPECT_EQ(request("0/on/off/more"), on);
}

TEST_F(ImageSectorProviderTest, ARequestedSizeCentresTheCircleOnThePicture)
{
    const QImage image = request("0/on/off", QSize(100, 60));
    ASSERT_EQ(image.size(), QSize(100, 60));
    EXPECT_EQ(alpha(image, 50, 30), 255);
    EXPECT_NEAR(saturation(image, 50, 2), 1.0, 0.01) << "28 pixels up, 22 from the rim";
    EXPECT_EQ(alpha(image, 50, 58), 0) << "straight down is sector 3";
}

TEST_F(ImageSectorProviderTest, BadIdsAndMissingPicturesGiveNullImages)
{
    struct Row
    {
        const char* id;
        const char* message;
    };
    const Row rows[] = {
        {"6/on/off", "ImageSectorProvider::PixelColorCalculator invalid sector index: '6'"},
        {"-1/on/off", "ImageSectorProvider::PixelColorCalculator invalid sector index: '-1'"},
        {"x/on/off",
         "Invalid ImageSectorProvider file id:'x/on/off'. The first part of the path must be the sector index."},
        {"0/ON/off",
         "Invalid ImageSectorProvider file id:'0/ON/off'. The 2-nd part of the path must be 'on' or 'off'."},
        {"0/on", "Invalid ImageSectorProvider file id:'0/on'. The 3-rd part of the path must be 'on' or 'off'."},
        {"", "Invalid ImageSectorProvider file id:''. The first part of the path must be the sector index."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        LogCapture log;
        const QImage image = request(row.id);
        EXPECT_TRUE(image.isNull());
        EXPECT_EQ(image.size(), QSize(0, 0));
        EXPECT_EQ(log.messages(SeverityLevel::Warning), std::vector<std::string> {row.message});
    }

    provider.setSource(directory.filePath("missing.png"));
    const QImage missing = request("0/on/off");
    EXPECT_TRUE(missing.isNull());
}

} // namespace zelttest
