#include "EventLoop.h"
#include "LogCapture.h"

#include "core/archive/client/FutureResultHelper.h"

#include <QFutureInterface>

#include <gtest/gtest.h>

using namespace orvex::archive;
using appkit::logger::SeverityLevel;
using zelttest::spinEventLoop;
using zelttest::spinUntil;

namespace {

using TracksResult = core::Provider::ResultInfo<core::TracksInfo>;
using Helper = client::FutureResultHelper<TracksResult>;

/// A future that the test completes by hand, as the query task would.
struct Pending
{
    Pending() { promise.reportStarted(); }
    QFuture<TracksResult> future() { return promise.future(); }
    void finish(int count, const char* error = nullptr)
    {
        TracksResult result;
        result.data.allTracksCount = count;
        if (error)
            result.error = core::ErrorInfo {QString::fromLatin1(error)};
        promise.reportResult(result);
        promise.reportFinished();
    }
    QFutureInterface<TracksResult> promise;
};

std::vector<std::string> canceledLines(const zelttest::LogCapture& log)
{
    return log.messages(SeverityLevel::Debug);
}

} // namespace

TEST(FutureResultHelper, NewerRequestSupersedesTheOutstandingOne)
{
    zelttest::LogCapture log;
    Helper helper(QStringLiteral("tracks"));
    EXPECT_FALSE(helper.hasError());
    std::vector<std::string> delivered;
    Pending first;
    Pending second;
    helper.setFuture(first.future(), [&](const TracksResult& r) {
        delivered.push_back("first " + std::to_string(r.data.allTracksCount));
    });
    helper.setFuture(second.future(), [&](const TracksResult& r) {
        delivered.push_back("second " + std::to_string(r.data.allTracksCount));
    });
    EXPECT_TRUE(canceledLines(log).empty());
    first.finish(1);
    second.finish(2);
    ASSERT_TRUE(spinUntil([&] { return !delivered.empty(); }, 10000));
    spinEventLoop(50);
    EXPECT_EQ(delivered, std::vector<std::string> {"second 2"});
    EXPECT_EQ(canceledLines(log), std::vector<std::string> {"Future 'tracks' canceled"});

    // A delivered, finished future is cancelled all the same when the next one comes.
    Pending third;
    helper.setFuture(third.future(), [&](const TracksResult& r) {
        delivered.push_back("third " + std::to_string(r.data.allTracksCount));
    });
    third.finish(3);
    ASSERT_TRUE(spinUntil([&] { return delivered.size() == 2; }, 10000));
    EXPECT_EQ(delivered.back(), "third 3");
    spinEventLoop(50);
    EXPECT_EQ(canceledLines(log).size(), 2u);
}

TEST(FutureResultHelper, ErrorsAreDeliveredAndClearedBySetFuture)
{
    Helper helper(QStringLiteral("tracks"));
    bool errorInside = false;
    QString textInside;
    Pending failing;
    helper.setFuture(failing.future(), [&](const TracksResult& r) {
        errorInside = helper.hasError();
        textInside = helper.errorString();
        EXPECT_EQ(r.data.allTracksCount, 0);
    });
    failing.finish(0, "Timeout");
    ASSERT_TRUE(spinUntil([&] { return errorInside; }, 10000));
    EXPECT_EQ(textInside, "Timeout");
    EXPECT_TRUE(helper.hasError());

    Pending fine;
    bool called = false;
    helper.setFuture(fine.future(), [&](const TracksResult&) { called = true; });
    EXPECT_FALSE(helper.hasError());
    fine.finish(4);
    ASSERT_TRUE(spinUntil([&] { return called; }, 10000));
    EXPECT_FALSE(helper.hasError());
}

TEST(FutureResultHelper, FinishedFutureIsDeliveredThroughTheEventLoop)
{
    Helper helper(QStringLiteral("tracks"));
    Pending done;
    done.finish(5);
    int calls = 0;
    helper.setFuture(done.future(), [&](const TracksResult&) { ++calls; });
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(spinUntil([&] { return calls == 1; }, 10000));
    spinEventLoop(50);
    EXPECT_EQ(calls, 1);
}

TEST(FutureResultHelper, FutureWithoutResultIsLoggedNotDelivered)
{
    zelttest::LogCapture log;
    Helper helper(QStringLiteral("segments"));
    QFutureInterface<TracksResult> empty;
    empty.reportStarted();
    bool called = false;
    helper.setFuture(empty.future(), [&](const TracksResult&) { called = true; });
    empty.reportFinished();
    ASSERT_TRUE(spinUntil([&] { return !log.messages(SeverityLevel::Error).empty(); }, 10000));
    EXPECT_EQ(log.messages(SeverityLevel::Error), std::vector<std::string> {"Future 'segments' return 0 results "});
    EXPECT_FALSE(called);
    EXPECT_FALSE(helper.hasError());
}

TEST(FutureResultHelper, SameFutureAgainIsCancelledAndNeverDelivered)
{
    zelttest::LogCapture log;
    Helper helper(QStringLiteral("tracks"));
    Pending pending;
    int calls = 0;
    helper.setFuture(pending.future(), [&](const TracksResult&) { ++calls; });
    helper.setFuture(pending.future(), [&](const TracksResult&) { ++calls; });
    pending.finish(1);
    spinEventLoop(100);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(pending.promise.isCanceled());
    EXPECT_LE(canceledLines(log).size(), 1u);
}

TEST(FutureResultHelper, DestructionCancelsAndSilencesTheOutstandingFuture)
{
    zelttest::LogCapture log;
    Pending pending;
    bool called = false;
    {
        Helper helper(QStringLiteral("dates"));
        helper.setFuture(pending.future(), [&](const TracksResult&) { called = true; });
    }
    EXPECT_TRUE(pending.promise.isCanceled());
    pending.finish(1);
    spinEventLoop(100);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.messages().empty());
}
