#include "LogCapture.h"
#include "QtMessageCapture.h"

#include <FakeDevice.h>

#include <core/devices/DeviceAuthentication.h>
#include <core/events/Event2Json.h>
#include <core/events/EventManager.h>
#include <frontend/events/EventController.h>
#include <frontend/events/EventsModel.h>

#include <json/JsonUtilities>

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWebSocket>
#include <QWebSocketServer>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace zelttest {

using appkit::logger::SeverityLevel;

namespace {

bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000)
{
    return QTest::qWaitFor(done, timeoutMs);
}

oculon::Event makeEvent(int n)
{
    oculon::Event event;
    event.id = QUuid::createUuid();
    event.timestamp = QDateTime(QDate(2026, 1, 2), QTime(3, 4, n), Qt::UTC);
    event.payload.text = QStringLiteral("event %1").arg(n);
    event.payload.link = QUrl(QStringLiteral("https://example.invalid/%1").arg(n));
    event.flags = oculon::Event::Flags(oculon::Event::FETCHED | oculon::Event::HANDLED);
    event.priority = oculon::Event::HIGH;
    event.facility = oculon::Event::TARGET;
    return event;
}

QJsonObject eventsReply(int first, int count)
{
    QJsonArray events;
    for (int n = first; n < first + count; ++n)
        events.append(json::toValue(makeEvent(n)));
    return QJsonObject {{"type", "events"}, {"events", events}};
}

QByteArray pushed(int n)
{
    return json::toByteArray(QJsonObject {{"type", "event"}, {"event", json::toValue(makeEvent(n))}});
}

/// A feed base that keeps what reaches it.
class RecordingProvider : public Provider
{
public:
    using Provider::Provider;

    void processMessage(const QByteArray& message) override { messages << message; }

    QList<QByteArray> messages;
};

} // namespace

/// An event server: a WebSocket server in the test's process and a fake device service whose
/// "fetch" route answers what the test sets.
class EventFeedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sockets.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&sockets, &QWebSocketServer::newConnection, [this] {
            while (QWebSocket* peer = sockets.nextPendingConnection())
                peers.push_back(peer);
        });
        FakeDeviceOptions options;
        options.webSocketPort = 0;
        service = std::make_unique<FakeDevice>(options);
        service->acceptCredentials("admin", "");
        service->addRoute(http::HttpMethod::POST, "fetch", [this](const QJsonObject&) {
            std::lock_guard<std::mutex> lock(replyMutex);
            return fetchReply;
        });
        service->start();

        orvexcore::DeviceAuthentication login(service->httpSettings(), http::Credentials {"admin", ""}, http::Token(),
                                              "Events");
        login.start();
        ASSERT_TRUE(waitFor([&] { return login.state() == orvexcore::DeviceAuthenticationState::SUCCESS; }));
        client = std::make_shared<http::HttpClient>(service->httpSettings(), 2, nullptr);
        client->setAuthToken(login.tokens().accessToken.value);
    }

    void setFetchReply(const QJsonObject& reply)
    {
        std::lock_guard<std::mutex> lock(replyMutex);
        fetchReply = reply;
    }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(sockets.serverPort())); }

    /// A feed whose insertions are logged as "about f t" and "inserted f t".
    std::unique_ptr<oculon::EventsProvider> makeFeed()
    {
        auto feed = std::make_unique<oculon::EventsProvider>(url(), client, nullptr);
        QObject::connect(feed.get(), &oculon::EventsProvider::aboutToInsert,
                         [this](int from, int to) { insertions << QStringLiteral("about %1 %2").arg(from).arg(to); });
        QObject::connect(feed.get(), &oculon::EventsProvider::inserted, [this](int from, int to) {
            insertions << QStringLiteral("inserted %1 %2").arg(from).arg(to);
        });
        return feed;
    }

    QWebSocketServer sockets {"events", QWebSocketServer::NonSecureMode};
    std::vector<QPointer<QWebSocket>> peers;
    std::unique_ptr<FakeDevice> service;
    std::shared_ptr<http::HttpClient> client;
    std::mutex replyMutex;
    QJsonObject fetchReply {{"type", "events"}, {"events", QJsonArray()}};
    QStringList insertions;
};

TEST_F(EventFeedTest, FetchesOnEachConnectionAndAppendsPushes)
{
    setFetchReply(eventsReply(0, 3));
    auto feed = makeFeed();
    EventsModel model(std::move(feed), nullptr);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 3; }));
    EXPECT_EQ(service->arrivals("fetch"), 1);
    EXPECT_EQ(service->requests("fetch"), QList<QJsonObject>({QJsonObject()}));
    EXPECT_EQ(insertions, QStringList({"about 0 2", "inserted 0 2"}));

    // Text frames and frames of other types are not events.
    ASSERT_EQ(peers.size(), 1u);
    peers[0]->sendTextMessage(QString::fromUtf8(pushed(7)));
    peers[0]->sendBinaryMessage(json::toByteArray(QJsonObject {{"type", "events"}, {"events", QJsonArray()}}));
    peers[0]->sendBinaryMessage(json::toByteArray(QJsonObject {{"event", json::toValue(makeEvent(8))}}));
    peers[0]->sendBinaryMessage(pushed(3));
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 4; }));
    QTest::qWait(200);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 0), EventsModel::DataRole).toMap().value("payloadText"), "event 3");
    EXPECT_EQ(insertions, QStringList({"about 0 2", "inserted 0 2", "about 3 3", "inserted 3 3"}));
}

TEST_F(EventFeedTest, ANewSocketFetchesAgainAndTheListGrows)
{
    setFetchReply(eventsReply(0, 3));
    auto feed = makeFeed();
    ASSERT_TRUE(waitFor([&] { return feed->count() == 3; }));
    ASSERT_EQ(peers.size(), 1u);
    peers[0]->sendBinaryMessage(pushed(3));
    ASSERT_TRUE(waitFor([&] { return feed->count() == 4; }));

    setFetchReply(eventsReply(10, 2));
    feed->updateSocket(url());
    ASSERT_TRUE(waitFor([&] { return feed->count() == 6; }));
    EXPECT_EQ(insertions,
              QStringList({"about 0 2", "inserted 0 2", "about 3 3", "inserted 3 3", "about 4 5", "inserted 4 5"}));
    EXPECT_EQ(feed->get(4).payload.text, "event 10");
    EXPECT_EQ(feed->get(0).flags, oculon::Event::Flags(oculon::Event::FETCHED | oculon::Event::HANDLED));
    EXPECT_THROW(feed->get(-1), std::out_of_range);
    EXPECT_THROW(feed->get(6), std::out_of_range);
}

TEST_F(EventFeedTest, IgnoresRepliesThatHoldNoEvents)
{
    for (const QJsonObject& reply :
         {QJsonObject {{"type", "events"}, {"events", QJsonArray()}}, QJsonObject {{"type", "events"}},
          QJsonObject {{"type", "events"}, {"events", "many"}},
          QJsonObject {{"type", "event"}, {"events", eventsReply(0, 1).value("events")}},
          QJsonObject {{"events", eventsReply(0, 1).value("events")}}}) {
        setFetchReply(reply);
        insertions.clear();
        const int before = service->arrivals("fetch");
        auto feed = makeFeed();
        ASSERT_TRUE(waitFor([&] { return service->arrivals("fetch") == before + 1; }));
        QTest::qWait(300);
        EXPECT_EQ(feed->count(), 0) << json::toByteArray(reply).toStdString();
        EXPECT_TRUE(insertions.isEmpty());
    }
}

TEST_F(EventFeedTest, UnreadableInputIsDroppedWholeWithAWarning)
{
    QJsonObject reply = eventsReply(0, 3);
    QJsonArray events = reply.value("events").toArray();
    QJsonObject broken = events[1].toObject();
    broken.insert("priority", "URGENT");
    events[1] = broken;
    reply.insert("events", events);
    setFetchReply(reply);

    LogCapture log(SeverityLevel::Warning);
    auto feed = makeFeed();
    ASSERT_TRUE(waitFor([&] { return !log.messages(SeverityLevel::Warning).empty(); }));
    ASSERT_EQ(peers.size(), 1u);
    peers[0]->sendBinaryMessage("{not json");
    peers[0]->sendBinaryMessage(json::toByteArray(QJsonObject {{"type", 5}}));
    peers[0]->sendBinaryMessage(pushed(1));
    ASSERT_TRUE(waitFor([&] { return feed->count() == 1; }));
    EXPECT_EQ(insertions, QStringList({"about 0 0", "inserted 0 0"}));
    const auto warnings = log.messages(SeverityLevel::Warning);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[0].rfind("EventsProvider: dropped an unreadable events reply: ", 0), 0u) << warnings[0];
    EXPECT_EQ(warnings[1].rfind("EventsProvider: dropped an unreadable event message: ", 0), 0u) << warnings[1];
    EXPECT_EQ(warnings[2].rfind("EventsProvider: dropped an unreadable event message: ", 0), 0u) << warnings[2];
}

TEST_F(EventFeedTest, AFeedGoneBeforeItsFetchSendsNone)
{
    auto feed = makeFeed();
    oculon::EventsProvider* raw = feed.get();
    // Deleted from the event loop right after the socket connected, well inside the 100 ms.
    QObject::connect(raw->socket(), &QWebSocket::connected,
                     [&feed] { QTimer::singleShot(0, [&feed] { feed.reset(); }); });
    ASSERT_TRUE(waitFor([&] { return !feed; }));
    QTest::qWait(500);
    EXPECT_EQ(service->arrivals("fetch"), 0);
}

TEST_F(EventFeedTest, AClosedPortIsOneWarning)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();

    LogCapture log;
    oculon::EventsProvider feed(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(closedPort)), client, nullptr);
    ASSERT_TRUE(waitFor([&] { return !log.messages(SeverityLevel::Warning).empty(); }));
    QTest::qWait(300);
    EXPECT_EQ(log.messages(SeverityLevel::Warning),
              std::vector<std::string>({"Error occurred on WebSocket of EventsProvider: 0 (Connection refused)"}));
    const auto debug = log.messages(SeverityLevel::Debug);
    EXPECT_NE(
        std::find(debug.begin(), debug.end(),
                  QStringLiteral("EventsProvider: connecting to ws://127.0.0.1:%1").arg(closedPort).toStdString()),
        debug.end());
    EXPECT_EQ(service->arrivals("fetch"), 0);
}

TEST_F(EventFeedTest, ANewSocketReplacesTheOldOne)
{
    LogCapture log;
    RecordingProvider provider("Recorder", url(), nullptr);
    QSignalSpy updates(&provider, &Provider::socketUpdated);
    EXPECT_EQ(provider.socket(), nullptr);
    provider.updateSocket(url());
    QPointer<QWebSocket> first = provider.socket();
    provider.updateSocket(url());
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(updates.count(), 2);
    ASSERT_TRUE(waitFor([&] { return provider.socket()->state() == QAbstractSocket::ConnectedState; }));
    ASSERT_TRUE(waitFor([&] { return !peers.empty() && peers.back(); }));
    peers.back()->sendTextMessage("text");
    peers.back()->sendBinaryMessage("binary");
    ASSERT_TRUE(waitFor([&] { return !provider.messages.empty(); }));
    QTest::qWait(200);
    EXPECT_EQ(provider.messages, QList<QByteArray>({"binary"}));
    const auto debug = log.messages(SeverityLevel::Debug);
    const std::string line = "Recorder: connecting to " + url().toString().toStdString();
    EXPECT_EQ(std::count(debug.begin(), debug.end(), line), 2);
}

TEST_F(EventFeedTest, ModelShowsOneMapPerEvent)
{
    setFetchReply(eventsReply(0, 1));
    QtMessageCapture warnings;
    EventsModel model(makeFeed(), nullptr);
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 1; }));
    EXPECT_EQ(model.roleNames(), (QHash<int, QByteArray> {{257, "event"}, {258, "sort"}}));
    const QVariantMap map = model.data(model.index(0, 0), EventsModel::DataRole).toMap();
    const oculon::Event expected = makeEvent(0);
    EXPECT_EQ(map.keys(), QStringList({"facility", "id", "payloadLink", "payloadText", "priority", "timestamp"}));
    EXPECT_EQ(map.value("timestamp").toDateTime(), expected.timestamp);
    EXPECT_EQ(map.value("payloadLink").toUrl(), expected.payload.link);
    EXPECT_EQ(map.value("priority").value<oculon::Event::Priority>(), oculon::Event::HIGH);
    EXPECT_EQ(map.value("facility").value<oculon::Event::Facility>(), oculon::Event::TARGET);
    EXPECT_FALSE(model.data(model.index(0, 0), EventsModel::SortRole).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.data(QModelIndex(), EventsModel::DataRole).isValid());
    EXPECT_TRUE(warnings.texts(QtWarningMsg).isEmpty());
}

TEST_F(EventFeedTest, TheControllerServesWhatTheFeedReads)
{
    auto source = std::make_shared<oculon::EventManager>(std::make_unique<oculon::VectorEventStorage>(), nullptr);
    auto broadcast = std::make_shared<http::WebSocketServer>(http::ConnectionSettings {"127.0.0.1", 0}, nullptr);
    broadcast->listen();
    oculon::EventController controller(nullptr, broadcast, source, nullptr);
    source->post({"stored", QUrl("https://example.invalid/stored")}, oculon::Event::RADAR, oculon::Event::LOW);
    setFetchReply(controller.handleFetch(QJsonObject()));

    oculon::EventsProvider feed(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(broadcast->port())), client, nullptr);
    ASSERT_TRUE(waitFor([&] { return feed.count() == 1; }));
    EXPECT_EQ(feed.get(0).payload.text, "stored");
    source->post({"live", QUrl()}, oculon::Event::TARGET, oculon::Event::HIGHEST);
    ASSERT_TRUE(waitFor([&] { return feed.count() == 2; }));
    EXPECT_EQ(feed.get(1).payload.text, "live");
    EXPECT_EQ(feed.get(1).priority, oculon::Event::HIGHEST);
}

} // namespace zelttest
