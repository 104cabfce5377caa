#include "frontend/videoprocessing/CameraSource.h"

#include "LogCapture.h"
#include "RecordingSurface.h"

#include <QAbstractVideoSurface>
#include <QSignalSpy>
#include <QVideoSurfaceFormat>

#include <gtest/gtest.h>

using videoprocessing::CameraSource;
using zelttest::RecordingSurface;

namespace {

QImage frame(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

} // namespace

TEST(CameraSourceTest, StartsTheSurfaceWithTheFirstFrameThenOnlyPresents)
{
    zelttest::LogCapture log;
    CameraSource source(nullptr);
    source.frameReady(frame(32, 16));
    EXPECT_TRUE(log.messages().empty()) << "a frame without a surface is dropped silently";

    RecordingSurface surface;
    source.setVideoSurface(&surface);
    EXPECT_EQ(source.videoSurface(), &surface);
    source.frameReady(frame(32, 16));
    source.frameReady(frame(64, 32));
    EXPECT_EQ(surface.starts, 1);
    EXPECT_EQ(surface.startedFormat.frameSize(), QSize(32, 16));
    EXPECT_EQ(surface.startedFormat.pixelFormat(), QVideoFrame::Format_RGB32);
    EXPECT_EQ(surface.presented, (QList<QSize> {{32, 16}, {64, 32}}));

    // The same surface again is not restarted; another one starts with its next frame.
    source.setVideoSurface(&surface);
    RecordingSurface other;
    source.setVideoSurface(&other);
    source.frameReady(frame(8, 8));
    EXPECT_EQ(surface.starts, 1);
    EXPECT_TRUE(surface.isActive());
    EXPECT_EQ(other.starts, 1);
}

TEST(CameraSourceTest, ClearingTheSurfaceAsksForRemovalEachTime)
{
    CameraSource source(nullptr);
    QSignalSpy removed(&source, &CameraSource::remove);
    source.setVideoSurface(nullptr);
    RecordingSurface surface;
    source.setVideoSurface(&surface);
    source.setVideoSurface(nullptr);
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(source.videoSurface(), nullptr);
}

TEST(CameraSourceTest, AFailingSurfaceLogsOnceAMinute)
{
    zelttest::LogCapture log;
    CameraSource source(nullptr);
    RecordingSurface surface;
    surface.refuse = true;
    source.setVideoSurface(&surface);
    for (int i = 0; i < 5; ++i)
        source.frameReady(frame(8, 8));
    EXPECT_EQ(surface.starts, 5);
    const auto messages = log.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Video surface start error"), 1);
    EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                            [](const std::string& m) { return m.rfind("Video surface present error: ", 0) == 0; }),
              1);
}
