#pragma once

#include <http/AuthHttpClient>
#include <http/Call>
#include <http/HttpClient>

#include <httplib.h>
// The resolver header that the library pulls in defines DELETE, which is a method name here.
#undef DELETE

#include <QJsonObject>
#include <QString>

#include <optional>
#include <thread>

namespace zelttest {

/// What one call reported, and how often.
struct CallOutcome
{
    int successes = 0;
    int errors = 0;
    int completes = 0;
    QJsonObject result;
    int code = 0;
    QString text;
    /// Callbacks that did not run on the test's thread.
    int foreignThreadCallbacks = 0;
};

/// Registers counting callbacks on \a call, runs it and waits for its complete callback (and a
/// little more, so that a duplicate report would be seen).
CallOutcome runCall(http::Call& call, int timeoutMs = 15000);

/// Only registers the callbacks; the outcome fills in when the event loop runs.
void observeCall(http::Call& call, CallOutcome& outcome);

/// Logs in through the login client and returns the tokens, or nullopt on failure.
std::optional<http::AuthTokens> login(http::AuthHttpClient& client, const http::Token& refreshToken = http::Token());

/// A bare library server on 127.0.0.1 for replies that no well-behaved service gives (odd
/// statuses, headers and bodies). Install handlers on \a server before start().
class RawHttpServer
{
public:
    RawHttpServer() = default;
    ~RawHttpServer();
    RawHttpServer(const RawHttpServer&) = delete;
    RawHttpServer& operator=(const RawHttpServer&) = delete;

    void start();
    http::ConnectionSettings settings() const { return {QStringLiteral("127.0.0.1"), m_port}; }

    httplib::Server server;

private:
    std::thread m_thread;
    int m_port = 0;
};

/// A port on 127.0.0.1 on which nothing listens (bound once, then released).
int closedPort();

} // namespace zelttest
