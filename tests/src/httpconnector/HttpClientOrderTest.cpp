// The calls of one client reach its server in the order in which they were run, and each reports
// once, in that order, with what the server answered. Checked after every step of seeded random
// sequences against two real loopback servers that answer late, refuse, fail, drop the connection
// or outlast the read time-out, with a switch to the other server and a client destroyed with
// calls still queued.

#include "HttpTestSupport.h"

#include <http/HttpClient>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

enum class Answer { Ok, Late, Refused, Failed, Dropped, TimedOut };

const char* name(Answer answer)
{
    switch (answer) {
    case Answer::Ok:
        return "ok";
    case Answer::Late:
        return "late";
    case Answer::Refused:
        return "refused";
    case Answer::Failed:
        return "failed";
    case Answer::Dropped:
        return "dropped";
    case Answer::TimedOut:
        return "timed-out";
    }
    return "?";
}

/// The read time-out of a call the server outlasts, and how long the server takes for it.
constexpr auto ShortReadTimeout = 100ms;
constexpr auto OutlastingDelay = 500ms;
/// The read time-out of every other call: far above the late answers.
constexpr auto LongReadTimeout = 3000ms;

struct Scripted
{
    Answer answer = Answer::Ok;
    std::chrono::milliseconds delay {0};
};

struct Arrival
{
    int server = 0;
    int n = 0;
    std::string method;
    /// The "n" of the request body, -1 without one.
    int bodyN = -1;
};

/// Two servers that log every request to "order/<n>" in one arrival log, as it comes in, and
/// answer it as the test scripted for n.
class OrderPeers
{
public:
    OrderPeers()
    {
        for (int server = 0; server < 2; ++server) {
            auto handler = [this, server](const httplib::Request& request, httplib::Response& response) {
                serve(server, request, response);
            };
            const char* pattern = R"(/api/v1/order/(\d+))";
            m_servers[server].server.Get(pattern, handler);
            m_servers[server].server.Post(pattern, handler);
            m_servers[server].server.Put(pattern, handler);
            m_servers[server].server.Delete(pattern, handler);
            m_servers[server].start();
        }
    }

    http::ConnectionSettings settings(int server) const { return m_servers[server].settings(); }

    void script(int n, Scripted scripted)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script[n] = scripted;
    }

    /// The arrivals of the calls numbered from \a first on.
    std::vector<Arrival> arrivals(int first) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<Arrival> result;
        for (const Arrival& arrival : m_log) {
            if (arrival.n >= first)
                result.push_back(arrival);
        }
        return result;
    }

private:
    void serve(int server, const httplib::Request& request, httplib::Response& response)
    {
        const int n = std::stoi(request.matches[1]);
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(request.body)).object();
        Scripted scripted;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_log.push_back({server, n, request.method, body.contains("n") ? body.value("n").toInt() : -1});
            scripted = m_script[n];
        }
        std::this_thread::sleep_for(scripted.delay);
        switch (scripted.answer) {
        case Answer::Ok:
        case Answer::Late:
        case Answer::TimedOut:
            response.set_content("{\"n\":" + std::to_string(n) + "}", "application/json");
            break;
        case Answer::Refused:
            response.status = 401;
            response.set_content("refused", "text/plain");
            break;
        case Answer::Failed:
            response.status = 500;
            response.set_content("busy", "text/plain");
            break;
        case Answer::Dropped:
            // The headers go out, then the connection closes in the middle of the body.
            response.set_content_provider(1000, "application/json",
                                          [](size_t, size_t, httplib::DataSink&) { return false; });
            break;
        }
    }

    mutable std::mutex m_mutex;
    std::map<int, Scripted> m_script;
    std::vector<Arrival> m_log;
    // Last, so that the servers stop before what their handlers use goes.
    zelttest::RawHttpServer m_servers[2];
};

struct RunCall
{
    int n = 0;
    int server = 0;
    std::string method;
    Scripted scripted;
};

using Seen = zelttest::CallOutcome;

/// One random sequence: the calls run so far, what each reported, and in which order.
class Sequence
{
public:
    Sequence(OrderPeers& peers, int first, unsigned seed)
        : m_peers(peers)
        , m_first(first)
        , m_random(seed)
    {
        m_client = std::make_unique<http::HttpClient>(m_peers.settings(0), 2, nullptr);
    }

    ~Sequence() { m_client.reset(); }

    int random(int below) { return std::uniform_int_distribution<int>(0, below - 1)(m_random); }

    void runCall()
    {
        RunCall call;
        call.n = m_first + int(m_calls.size());
        call.server = m_server;
        const int roll = random(100);
        call.scripted.answer = roll < 40 ? Answer::Ok
            : roll < 65                  ? Answer::Late
            : roll < 73                  ? Answer::Refused
            : roll < 81                  ? Answer::Failed
            : roll < 91                  ? Answer::Dropped
                                         : Answer::TimedOut;
        if (call.scripted.answer == Answer::Late)
            call.scripted.delay = std::chrono::milliseconds(5 + random(75));
        if (call.scripted.answer == Answer::TimedOut)
            call.scripted.delay = OutlastingDelay;
        m_peers.script(call.n, call.scripted);
        m_client->setReadTimeout(call.scripted.answer == Answer::TimedOut ? ShortReadTimeout : LongReadTimeout);

        const QString route = QStringLiteral("order/%1").arg(call.n);
        const QJsonObject body {{"n", call.n}};
        http::Call* made = nullptr;
        switch (random(5)) {
        case 0:
            call.method = "GET";
            made = &m_client->httpGet(route);
            break;
        case 1:
            call.method = "POST";
            made = &m_client->httpPost(route, body);
            break;
        case 2:
            call.method = "POST";
            made = &m_client->httpPostJsonText(route, QJsonDocument(body).toJson(QJsonDocument::Compact));
            break;
        case 3:
            call.method = "PUT";
            made = &m_client->httpPut(route, body);
            break;
        default:
            call.method = "DELETE";
            made = &m_client->httpDelete(route, body);
            break;
        }
        m_calls.push_back(call);
        m_seen.emplace_back();
        Seen& seen = m_seen.back();
        const int n = call.n;
        made->onSuccess([&seen](const QJsonObject& result) { ++seen.successes, seen.result = result; })
            .onError([&seen](int code, const QString& text) { ++seen.errors, seen.code = code, seen.text = text; })
            .onComplete([this, &seen, n] { ++seen.completes, m_completed.push_back(n); })
            .run();
        describe() << call.method << " " << n << " (" << name(call.scripted.answer) << ") ";
    }

    void pause(int ms)
    {
        describe() << "pause " << ms << " ";
        QTest::qWait(ms);
    }

    /// Switches to the other server, then lets every report that the switch posted arrive.
    void switchServer()
    {
        m_server = 1 - m_server;
        describe() << "switch to " << m_server << " ";
        m_client->setSettings(m_peers.settings(m_server));
        drain();
    }

    bool waitForAll()
    {
        return QTest::qWaitFor(
            [this] {
                for (const Seen& seen : m_seen) {
                    if (seen.completes == 0)
                        return false;
                }
                return true;
            },
            20000);
    }

    /// Destroys the client with calls still queued; returns what went wrong, empty if nothing.
    std::string destroy()
    {
        for (int i = 0; i < 3; ++i)
            runCall();
        describe() << "destroy ";
        const std::size_t reportsBefore = m_completed.size();
        m_unreportedAtDestruction = int(m_calls.size() - reportsBefore);
        const std::size_t arrivalsBefore = m_peers.arrivals(m_first).size();
        QElapsedTimer timer;
        timer.start();
        m_client.reset();
        const qint64 took = timer.elapsed();
        drain();
        std::ostringstream out;
        if (took > 2000)
            out << "destroying the client took " << took << " ms; ";
        if (m_completed.size() != reportsBefore)
            out << m_completed.size() - reportsBefore << " calls reported after the client was gone; ";
        // The request on the wire when the client went may still come in, and only that one.
        const std::size_t arrivalsAfter = m_peers.arrivals(m_first).size();
        if (arrivalsAfter > arrivalsBefore + 1)
            out << arrivalsAfter - arrivalsBefore << " requests reached the server after the client was gone; ";
        return out.str() + check(false);
    }

    /// What is wrong now, empty if nothing. \a final: every call has reported.
    std::string check(bool final)
    {
        std::ostringstream out;
        std::vector<const RunCall*> sent;
        std::vector<int> sentNumbers;
        for (std::size_t i = 0; i < m_calls.size(); ++i) {
            const Seen& seen = m_seen[i];
            if (seen.completes > 1 || seen.successes + seen.errors > 1)
                out << "call " << m_calls[i].n << " reported " << seen.successes + seen.errors << " outcomes; ";
            if (final && seen.completes == 0)
                out << "call " << m_calls[i].n << " never reported; ";
            if (seen.completes == 1 && seen.successes + seen.errors != 1)
                out << "call " << m_calls[i].n << " completed without an outcome; ";
            if (!isCancelled(seen)) {
                sent.push_back(&m_calls[i]);
                sentNumbers.push_back(m_calls[i].n);
            }
        }
        // The server gets the calls that were not cancelled, in the order they were run.
        const std::vector<Arrival> arrivals = m_peers.arrivals(m_first);
        for (std::size_t i = 0; i < arrivals.size(); ++i) {
            const Arrival& arrival = arrivals[i];
            if (i >= sent.size()) {
                out << "call " << arrival.n << " reached server " << arrival.server << " out of turn; ";
                break;
            }
            const RunCall& expected = *sent[i];
            if (arrival.n != expected.n) {
                out << "server got call " << arrival.n << " where call " << expected.n << " was due; ";
                break;
            }
            if (arrival.server != expected.server || arrival.method != expected.method
                || arrival.bodyN != (expected.method == "GET" ? -1 : expected.n))
                out << "call " << expected.n << " arrived as " << arrival.method << " at server " << arrival.server
                    << " with body n " << arrival.bodyN << "; ";
        }
        if (final && arrivals.size() != sent.size())
            out << arrivals.size() << " of " << sent.size() << " sent calls reached a server; ";
        // Each call reports what its server answered; the calls that went out report in the
        // order they were run.
        for (std::size_t i = 0; i < m_calls.size(); ++i) {
            const Seen& seen = m_seen[i];
            if (seen.completes == 0 || isCancelled(seen))
                continue;
            const RunCall& call = m_calls[i];
            bool arrived = false;
            for (const Arrival& arrival : arrivals)
                arrived = arrived || arrival.n == call.n;
            if (!arrived)
                out << "call " << call.n << " reported before its request arrived; ";
            if (!matchesAnswer(call, seen))
                out << "call " << call.n << " (" << name(call.scripted.answer) << ") reported "
                    << (seen.successes ? "success" : "error ") << seen.code << " "
                    << seen.text.toStdString() << "; ";
        }
        std::vector<int> reportedInOrder;
        for (int n : m_completed) {
            if (!isCancelled(m_seen[std::size_t(n - m_first)]))
                reportedInOrder.push_back(n);
        }
        for (std::size_t i = 0; i < reportedInOrder.size(); ++i) {
            if (i >= sentNumbers.size() || reportedInOrder[i] != sentNumbers[i]) {
                out << "call " << reportedInOrder[i] << " reported where call "
                    << (i < sentNumbers.size() ? sentNumbers[i] : -1) << " was due; ";
                break;
            }
        }
        return out.str();
    }

    std::string description() const { return m_description.str(); }
    int calls() const { return int(m_calls.size()); }
    int cancelled() const
    {
        int count = 0;
        for (const Seen& seen : m_seen)
            count += isCancelled(seen) ? 1 : 0;
        return count;
    }
    int unreportedAtDestruction() const { return m_unreportedAtDestruction; }

private:
    static bool isCancelled(const Seen& seen)
    {
        return seen.completes > 0 && seen.errors == 1 && seen.code == 7 && seen.text == "Call cancelled";
    }

    static bool matchesAnswer(const RunCall& call, const Seen& seen)
    {
        switch (call.scripted.answer) {
        case Answer::Ok:
        case Answer::Late:
            return seen.successes == 1 && seen.result == QJsonObject {{"n", call.n}};
        case Answer::Refused:
            return seen.errors == 1 && seen.code == 401 && seen.text == "refused";
        case Answer::Failed:
            return seen.errors == 1 && seen.code == 500 && seen.text == "busy";
        case Answer::Dropped:
        case Answer::TimedOut:
            return seen.errors == 1 && seen.code == 4 && seen.text == "Read error";
        }
        return false;
    }

    /// Lets every event posted so far run.
    void drain()
    {
        QObject marker;
        bool drained = false;
        QMetaObject::invokeMethod(&marker, [&drained] { drained = true; }, Qt::QueuedConnection);
        const bool done = QTest::qWaitFor([&drained] { return drained; }, 10000);
        EXPECT_TRUE(done) << "the event loop never came round";
    }

    std::ostringstream& describe() { return m_description; }

    OrderPeers& m_peers;
    const int m_first;
    std::mt19937 m_random;
    int m_server = 0;
    std::vector<RunCall> m_calls;
    // Node-stable: the callbacks hold references into it.
    std::deque<Seen> m_seen;
    std::vector<int> m_completed;
    int m_unreportedAtDestruction = 0;
    std::ostringstream m_description;
    std::unique_ptr<http::HttpClient> m_client;
};

} // namespace

TEST(HttpClientOrder, CallsReachTheServerAndReportInTheOrderTheyWereRun)
{
    OrderPeers peers;
    constexpr int Sequences = 30;
    int broken = 0;
    int first = 0;
    // What the sequences went through, so that a change of the generator cannot quietly leave the
    // hard cases out.
    int cancelled = 0, unreportedAtDestruction = 0;
    std::ostringstream failures;
    for (int index = 0; index < Sequences; ++index) {
        const unsigned seed = 7001u + unsigned(index);
        std::string fault;
        std::string steps;
        {
            Sequence sequence(peers, first, seed);
            const int length = 4 + sequence.random(12);
            int switches = 0;
            for (int step = 0; step < length && fault.empty(); ++step) {
                const int roll = sequence.random(100);
                if (roll < 70)
                    sequence.runCall();
                else if (roll < 90)
                    sequence.pause(sequence.random(40));
                else if (switches < 2) {
                    sequence.switchServer();
                    ++switches;
                } else
                    sequence.pause(0);
                fault = sequence.check(false);
            }
            if (fault.empty()) {
                if (sequence.random(3) == 0) {
                    fault = sequence.destroy();
                } else {
                    if (!sequence.waitForAll())
                        fault = "not every call reported; ";
                    fault += sequence.check(true);
                }
            }
            steps = sequence.description();
            cancelled += sequence.cancelled();
            unreportedAtDestruction += sequence.unreportedAtDestruction();
            first += sequence.calls() + 1;
        }
        if (!fault.empty()) {
            ++broken;
            failures << "seed " << seed << ": " << fault << "\n    steps: " << steps << "\n";
        }
    }
    EXPECT_EQ(broken, 0) << broken << " of " << Sequences << " sequences broke the order or the outcomes:\n"
                         << failures.str();
    EXPECT_GT(cancelled, 0) << "no sequence switched servers with calls queued";
    EXPECT_GT(unreportedAtDestruction, 0) << "no sequence destroyed its client with calls queued";
}
