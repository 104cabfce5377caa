// The test support's frame counter: it counts a window's frames on the test's thread, a wait
// leaves no object of its own behind, and counters made and destroyed while the render thread
// swaps frames leave the program running. The last is the pattern that aborted the suite with a
// QSignalSpy on frameSwapped: a spy destroyed by the test's thread while the render thread
// appended to it.
#include "FrameCounter.h"
#include "LiveObjects.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zelttest {

namespace {

/// A shown window whose scene changes at every frame, so that the render thread swaps frames
/// back to back for as long as it is shown.
struct SpinningWindow
{
    SpinningWindow()
    {
        window.resize(320, 240);
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick 2.15\n"
            "Rectangle { width: 320; height: 240; color: 'navy'\n"
            "  Rectangle { anchors.centerIn: parent; width: 120; height: 120; color: 'orange'\n"
            "    RotationAnimator on rotation { from: 0; to: 360; duration: 500; loops: Animation.Infinite } } }",
            QUrl(QStringLiteral("qrc:///SpinningWindow.qml")));
        content.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(content) << component.errorString().toStdString();
        if (content)
            content->setParentItem(window.contentItem());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> content;
};

} // namespace

/// The frames a window swaps reach the counter, on the test's thread, and a wait for more than
/// have come ends once they have.
TEST(FrameCounter, CountsTheFramesAWindowShows)
{
    SpinningWindow spinning;
    FrameCounter frames(spinning.window);
    ASSERT_TRUE(frames.waitForFrames(1, 10000));
    const int first = frames.count();
    EXPECT_GE(first, 1);
    ASSERT_TRUE(frames.waitForFrames(5, 10000));
    EXPECT_GE(frames.count(), first + 5);
}

/// A still window swaps a frame on the counter's wait too: a test that waits for its window's
/// frame before a click or a grab never waits out the time for a frame that nothing asks for.
TEST(FrameCounter, AStillWindowDrawsTheFrameItWaitsFor)
{
    QQuickWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    FrameCounter frames(window);
    ASSERT_TRUE(frames.waitForFrames(1, 10000));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(frames.waitForFrames(1, 10000)) << "wait " << i;
}

/// A wait leaves nothing of its own once it has returned, however long its time-out: a count of
/// the live objects taken around it, as the dialog test takes one around its cycles, is the same
/// before and after. A time-out that outlived the wait went at its own time, and such a count
/// then moved with the time the test took.
TEST(FrameCounter, AWaitLeavesNoObjectBehind)
{
    QQuickWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 10000));
    FrameCounter frames(window);
    ASSERT_TRUE(frames.waitForFrames(1, 10000));
    const LiveObjects live;
    constexpr int waits = 5;
    for (int i = 0; i < waits; ++i)
        ASSERT_TRUE(frames.waitForFrames(1, 60000)) << "wait " << i;
    EXPECT_EQ(LiveObjects::count(), 0) << LiveObjects::difference({}, LiveObjects::histogram());
}

/// Many counters at once on a window that swaps frames back to back, each destroyed as soon as
/// one of them has seen a frame, for a thousand rounds: with spies in their place the render
/// thread ran into freed spies and the program aborted (std::bad_alloc or a segmentation fault).
TEST(FrameCounter, CountersDestroyedWhileTheRenderThreadSwapsLeaveTheProgramRunning)
{
    SpinningWindow spinning;
    constexpr int rounds = 1000;
    constexpr int countersARound = 50;
    int seen = 0;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<FrameCounter>> counters;
        for (int i = 0; i < countersARound; ++i)
            counters.push_back(std::make_unique<FrameCounter>(spinning.window));
        seen += counters.front()->waitForFrames(1, 10000) ? 1 : 0;
    }
    EXPECT_EQ(seen, rounds);
}

} // namespace zelttest
