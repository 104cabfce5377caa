// The archive query adapter against the fake archive server on loopback.
#include "ArchiveServerFixture.h"

#include "EventLoop.h"
#include "LogCapture.h"

#include "core/archive/client/ProviderApiAdapter.h"

#include <QThreadPool>

using namespace orvex::archive;
using zelttest::FakeFault;
using zelttest::spinUntil;

namespace {

class ProviderApiAdapterTest : public zelttest::ArchiveServerFixture
{
protected:
    template<typename T>
    static T resultOf(QFuture<T> future)
    {
        EXPECT_TRUE(spinUntil([&] { return future.isFinished(); }, 30000));
        EXPECT_EQ(future.resultCount(), 1);
        return future.resultCount() == 1 ? future.result() : T();
    }

    static core::TrackFilter page(int offset, int count)
    {
        core::TrackFilter filter;
        filter.offset = offset;
        filter.count = count;
        return filter;
    }

    int sentTo(const QString& route) const
    {
        return archive->rawPaths().filter(QStringLiteral("/api/v1/") + route).size();
    }
};

TEST_F(ProviderApiAdapterTest, EachQueryPutsItsBodyAndReadsTheReply)
{
    connectAndLogIn();
    client::ProviderApiAdapter adapter(client.get());

    const auto tracks = resultOf(adapter.findTracks(page(5, 10)));
    ASSERT_FALSE(tracks.error.has_value()) << tracks.error->message.toStdString();
    EXPECT_EQ(tracks.data.allTracksCount, 100);
    ASSERT_EQ(tracks.data.tracks.size(), 10);
    EXPECT_EQ(tracks.data.tracks.front().id.unique, "track-5");
    EXPECT_EQ(archive->requests("provider/find_tracks").value(0), json::toValue(page(5, 10)).toObject());

    orvexcore::TrackId id;
    id.source = 7 % 3;
    id.unique = "track-7";
    id.unit = "unit-1";
    id.device = "device-3";
    const auto track = resultOf(adapter.findTrackById(id));
    ASSERT_TRUE(track.data.trackOpt.has_value());
    EXPECT_EQ(track.data.trackOpt->id, id);
    EXPECT_EQ(archive->requests("provider/find_track_by_id").value(0),
              (QJsonObject {{"source", 1}, {"unique", "track-7"}, {"unit", "unit-1"}, {"device", "device-3"}}));

    core::TrackDatesFilter datesFilter;
    datesFilter.deviceId = "device-1";
    datesFilter.timeZone = QTimeZone("Europe/Moscow");
    const auto trackDates = resultOf(adapter.findTrackDates(datesFilter));
    EXPECT_EQ(trackDates.data.dates.size(), 3u);
    EXPECT_EQ(
        archive->requests("provider/find_track_dates").value(0),
        (QJsonObject {{"device_id", "device-1"}, {"time_zone", QString(QByteArray("Europe/Moscow").toBase64())}}));

    const QJsonObject telemetryFilter {{"anything", QJsonArray {1, "two"}}};
    const auto telemetries = resultOf(adapter.findTelemetries(telemetryFilter));
    EXPECT_EQ(telemetries.data, telemetryFilter);
    EXPECT_EQ(archive->requests("provider/find_telemetries").value(0), telemetryFilter);

    core::SegmentsFilter segmentsFilter;
    segmentsFilter.deviceId = "device-2";
    segmentsFilter.begin = QDateTime(QDate(2024, 3, 2), QTime(0, 0), Qt::UTC);
    segmentsFilter.end = segmentsFilter.begin.addDays(1);
    const auto segments = resultOf(adapter.findSegments(segmentsFilter));
    EXPECT_EQ(segments.data.segments.size(), 3u);
    EXPECT_EQ(archive->requests("provider/find_segments").value(0), json::toValue(segmentsFilter).toObject());

    const auto dates = resultOf(adapter.findDates("device-0", "Europe/Moscow"));
    EXPECT_EQ(dates.data.dates.size(), 3u);
    EXPECT_EQ(archive->requests("provider/find_dates").value(0),
              (QJsonObject {{"device_id", "device-0"}, {"timeZone", "RXVyb3BlL01vc2Nvdw=="}}));
    resultOf(adapter.findDates("device-0", QByteArray()));
    EXPECT_EQ(archive->requests("provider/find_dates").value(1),
              (QJsonObject {{"device_id", "device-0"}, {"timeZone", ""}}));

    for (const QString route :
         {"find_tracks", "find_track_by_id", "find_track_dates", "find_telemetries", "find_segments", "find_dates"}) {
        const QString path = "/api/v1/provider/" + route;
        EXPECT_GE(archive->rawPaths().count(path), 1) << path.toStdString();
    }
}

TEST_F(ProviderApiAdapterTest, FailuresBecomeErrorsWithDefaultData)
{
    connectAndLogIn();
    client::ProviderApiAdapter adapter(client.get());
    const struct
    {
        FakeFault fault;
        int status;
        const char* message;
    } cases[] = {
        {FakeFault::Status, 404, "Unknown error"},
        {FakeFault::ServerError, 0, "Unknown error"},
        {FakeFault::Forbidden, 0, "Unknown error"},
    };
    for (const auto& c : cases) {
        archive->device().setNextFault("provider/find_tracks", c.fault, std::chrono::milliseconds(0), c.status);
        const auto result = resultOf(adapter.findTracks(page(0, 10)));
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->message, c.message) << c.status;
        EXPECT_TRUE(result.data.tracks.isEmpty());
        EXPECT_EQ(result.data.allTracksCount, 0);
    }

    // A read that times out.
    connection->httpClient().setReadTimeout(std::chrono::milliseconds(300));
    archive->device().setNextFault("provider/find_dates", FakeFault::Delay, std::chrono::milliseconds(1500));
    const auto late = resultOf(adapter.findDates("device-0", "UTC"));
    ASSERT_TRUE(late.error.has_value());
    EXPECT_EQ(late.error->message, "Timeout");
    EXPECT_TRUE(late.data.dates.empty());
}

TEST_F(ProviderApiAdapterTest, UnreadableReplyGivesInvalidReply)
{
    connectAndLogIn();
    client::ProviderApiAdapter adapter(client.get());
    zelttest::LogCapture log(appkit::logger::SeverityLevel::Warning);
    archive->setMalformed("provider/find_tracks");
    const auto tracks = resultOf(adapter.findTracks(page(0, 10)));
    ASSERT_TRUE(tracks.error.has_value());
    EXPECT_EQ(tracks.error->message, "Invalid reply");
    EXPECT_TRUE(tracks.data.tracks.isEmpty());
    EXPECT_TRUE(log.contains("Unreadable archive reply: ")) << log.messages().size();

    // An empty 200 reply is {} for the reader: telemetries take it, tracks reject it.
    archive->device().setFault("provider/find_telemetries", FakeFault::EmptyBody);
    const auto telemetries = resultOf(adapter.findTelemetries(QJsonObject {{"a", 1}}));
    EXPECT_FALSE(telemetries.error.has_value());
    EXPECT_EQ(telemetries.data, QJsonObject());

    // A 200 reply that happens to hold "error_tag" is still a reply.
    archive->setMalformed("provider/find_tracks", false);
    archive->device().setFault("provider/find_telemetries", FakeFault::None);
    const auto tagged = resultOf(adapter.findTelemetries(QJsonObject {{"error_tag", 7}}));
    EXPECT_FALSE(tagged.error.has_value());
    EXPECT_EQ(tagged.data, (QJsonObject {{"error_tag", 7}}));
}

TEST_F(ProviderApiAdapterTest, NotConnectedSendsNothing)
{
    client::ProviderApiAdapter adapter(client.get());
    const auto tracks = resultOf(adapter.findTracks(page(0, 10)));
    ASSERT_TRUE(tracks.error.has_value());
    EXPECT_EQ(tracks.error->message, "Connection error");
    const auto segments = resultOf(adapter.findSegments(core::SegmentsFilter()));
    EXPECT_EQ(segments.error->message, "Connection error");
    EXPECT_TRUE(archive->rawPaths().filter("provider").isEmpty());
}

TEST_F(ProviderApiAdapterTest, ConcurrentQueriesEachGetTheirOwnResult)
{
    connectAndLogIn();
    client::ProviderApiAdapter adapter(client.get());
    std::vector<core::Provider::FutureTracks> futures;
    for (int i = 0; i < 12; ++i)
        futures.push_back(adapter.findTracks(page(i * 7, 3)));
    for (int i = 0; i < 12; ++i) {
        const auto result = resultOf(futures[size_t(i)]);
        ASSERT_FALSE(result.error.has_value());
        ASSERT_EQ(result.data.tracks.size(), 3);
        EXPECT_EQ(result.data.tracks.front().id.unique, QStringLiteral("track-%1").arg(i * 7));
    }
}

TEST_F(ProviderApiAdapterTest, AdapterMayGoWhileQueriesAreOutstanding)
{
    connectAndLogIn();
    auto adapter = std::make_unique<client::ProviderApiAdapter>(client.get());
    archive->hold("provider/find_tracks");
    auto future = adapter->findTracks(page(0, 2));
    adapter.reset();
    archive->release("provider/find_tracks");
    const auto result = resultOf(future);
    EXPECT_FALSE(result.error.has_value());
    EXPECT_EQ(result.data.tracks.size(), 2);
}

TEST_F(ProviderApiAdapterTest, DroppedRequestsEndAsCallCancelled)
{
    connectAndLogIn();
    client::ProviderApiAdapter adapter(client.get());

    // The HTTP client sends one request at a time from a pool of two threads; the requests still
    // in its queue are discarded by a change of address.
    archive->hold("provider/find_tracks");
    std::vector<core::Provider::FutureTracks> futures;
    for (int i = 0; i < 4; ++i)
        futures.push_back(adapter.findTracks(page(i, 1)));
    ASSERT_TRUE(spinUntil([&] { return archive->device().arrivals("provider/find_tracks") == 1; }, 20000));
    zelttest::spinEventLoop(300);
    connection->setHttpSettings(http::ConnectionSettings {"127.0.0.1", 1});
    archive->release("provider/find_tracks");
    int cancelled = 0;
    int answered = 0;
    for (auto& future : futures) {
        const auto result = resultOf(future);
        if (result.error && result.error->message == "Call cancelled")
            ++cancelled;
        else if (!result.error)
            ++answered;
    }
    // The one on the wire is answered and those still queued are cancelled; the second, which may
    // have left the queue already, goes to the new address and fails there. Each ends once.
    EXPECT_EQ(answered, 1);
    EXPECT_GE(cancelled, 2);

    // Outstanding when the connection and its client go: every future still ends.
    connection->setHttpSettings(archive->httpSettings());
    archive->hold("provider/find_dates");
    std::vector<core::Provider::FutureDates> pending;
    for (int i = 0; i < 3; ++i)
        pending.push_back(adapter.findDates("device-0", "UTC"));
    ASSERT_TRUE(spinUntil([&] { return archive->device().arrivals("provider/find_dates") >= 1; }, 20000));
    client.reset();
    connection.reset();
    for (auto& future : pending) {
        const auto result = resultOf(future);
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->message, "Call cancelled");
    }
    archive->release("provider/find_dates");
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
}

TEST(ProviderApiAdapterMessages, CodesReadAsTheTransportsTextsWithTimeoutForFour)
{
    const std::vector<std::pair<int, const char*>> cases {
        {0, "No error"},
        {1, "Unknown error"},
        {2, "Connection error"},
        {3, "Bind IP address error"},
        {4, "Timeout"},
        {5, "Write error"},
        {6, "Redirect count exceeded"},
        {7, "Call cancelled"},
        {8, "SSL connection error"},
        {9, "SSL certificate loading error"},
        {10, "SSL server verification error"},
        {11, "Unknown error"},
        {-1, "Unknown error"},
        {404, "Unknown error"},
        {500, "Unknown error"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(client::ProviderApiAdapter::errorMessage(code), text) << code;
}

} // namespace
