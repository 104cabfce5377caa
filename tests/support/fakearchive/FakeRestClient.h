#pragma once

#include <rest/HttpWsClient>

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace zelttest {

/// A REST client in the test's own thread, for exact delivery order: every request is recorded
/// and answered only when the test says so. While not connected it refuses as the real client
/// does: the error handler gets 2 inside the call. Pushes run the topic's handler and, like the
/// real WebSocket client, log and drop a message whose handler throws.
class FakeRestClient : public zelt::rest::Client
{
public:
    struct Request
    {
        QString method;
        QString path;
        QJsonObject body;
        ResultHandler result;
        ErrorCodeHandler error;
    };

    ~FakeRestClient() override;

    void get(const QString& operation, ResultHandler resultHandler) const override;
    void get(const QString& operation, ResultHandler resultHandler, ErrorCodeHandler errorHandler) const override;
    void post(const QString& operation, QJsonObject parameters) const override;
    void post(const QString& operation, QJsonObject parameters, ErrorCodeHandler errorHandler) const override;
    void post(const QString& operation, QJsonObject parameters, ResultHandler resultHandler,
              ErrorCodeHandler errorHandler) const override;
    void put(const QString& operation, QJsonObject parameters, ResultHandler resultHandler) const override;
    void put(const QString& operation, QJsonObject parameters, ResultHandler resultHandler,
             ErrorCodeHandler errorHandler) const override;
    void del(const QString& operation, QJsonObject parameters, ErrorCodeHandler errorHandler) const override;
    void subscribe(const QString& type, MessageHandler handler) const override;
    void unsubscribe(const QString& type) const override;

    bool connected = true;

    /// "<METHOD> <path>" of every request sent, in order.
    QStringList sent() const;
    /// The sent request at \a index.
    Request& request(int index) const;
    /// Answers request \a index with \a reply, or fails it with \a code; each request answers once.
    void reply(int index, const QJsonObject& reply = QJsonObject()) const;
    void fail(int index, int code) const;
    /// Delivers a pushed message of \a type (its "type" set) to the topic's handler.
    void push(const QString& type, QJsonObject message) const;
    bool subscribed(const QString& type) const;
    /// Lines the push path logged for handlers that threw.
    QStringList pushFailures() const { return m_pushFailures; }

private:
    void record(const QString& method, const QString& path, QJsonObject body, ResultHandler result,
                ErrorCodeHandler error) const;

    mutable std::vector<Request> m_requests;
    mutable std::map<QString, MessageHandler> m_handlers;
    mutable QStringList m_pushFailures;
};

} // namespace zelttest
