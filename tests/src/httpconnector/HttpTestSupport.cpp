#include "HttpTestSupport.h"

#include <QueuedSignals.h>

#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace zelttest {

void observeCall(http::Call& call, CallOutcome& outcome)
{
    QThread* const testThread = QThread::currentThread();
    auto checkThread = [&outcome, testThread]() {
        if (QThread::currentThread() != testThread)
            ++outcome.foreignThreadCallbacks;
    };
    call.onSuccess([&outcome, checkThread](const QJsonObject& result) {
            checkThread();
            ++outcome.successes;
            outcome.result = result;
        })
        .onError([&outcome, checkThread](int code, const QString& text) {
            checkThread();
            ++outcome.errors;
            outcome.code = code;
            outcome.text = text;
        })
        .onComplete([&outcome, checkThread]() {
            checkThread();
            ++outcome.completes;
        });
}

CallOutcome runCall(http::Call& call, int timeoutMs)
{
    CallOutcome outcome;
    observeCall(call, outcome);
    call.run();
    EXPECT_TRUE(QTest::qWaitFor([&]() { return outcome.completes > 0; }, timeoutMs)) << "the call never completed";
    QTest::qWait(20);
    return outcome;
}

std::optional<http::AuthTokens> login(http::AuthHttpClient& client, const http::Token& refreshToken)
{
    // The outcome is sent from the client's pool task: counted on this thread.
    QueuedSignals succeeded(&client, &http::AuthHttpClient::authenticated);
    QueuedSignals failed(&client, &http::AuthHttpClient::authenticationFailed);
    client.authenticate(refreshToken);
    const bool done = QTest::qWaitFor([&]() { return succeeded.count() + failed.count() > 0; }, 15000);
    EXPECT_TRUE(done) << "the login never ended";
    if (succeeded.isEmpty())
        return std::nullopt;
    return succeeded.at(0).at(0).value<http::AuthTokens>();
}

RawHttpServer::~RawHttpServer()
{
    if (m_thread.joinable()) {
        server.stop();
        m_thread.join();
    }
}

void RawHttpServer::start()
{
    m_port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(m_port, 0);
    m_thread = std::thread([this]() { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace zelttest
