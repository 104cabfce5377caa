#include "frontend/videoprocessing/CameraSource.h"

#include "LogCapture.h"
#include "RecordingSurface.h"

#include <QAbstractVideoSurface>
#include <QCoreApplication>
#include <QProcess>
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

// Run by AFailingSurfaceLogsOnceAMinute in a child of its own.
TEST(CameraSourceTest, ChildLogsAFailingSurfaceOnceAMinute)
{
    if (qEnvironmentVariableIsEmpty("ZELT_SURFACE_ERRORS_CHILD"))
        GTEST_SKIP() << "runs only as the child of AFailingSurfaceLogsOnceAMinute";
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

// The once-a-minute limits of the surface's error lines hold for the whole process, so an earlier
// test in the same process (a shuffled or repeated run) may have used this minute's lines: the
// failing surface runs in a process that has logged nothing before.
TEST(CameraSourceTest, AFailingSurfaceLogsOnceAMinute)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZELT_SURFACE_ERRORS_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CameraSourceTest.ChildLogsAFailingSurfaceOnceAMinute")});
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the child did not end in time";
    }
    const std::string output = QString::fromUtf8(child.readAll()).toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
