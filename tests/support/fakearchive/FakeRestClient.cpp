#include "FakeRestClient.h"

#include <exception/DuplicateEntity>
#include <exception/KeyInfo>

#include <stdexcept>

namespace zelttest {

FakeRestClient::~FakeRestClient() = default;

void FakeRestClient::record(const QString& method, const QString& path, QJsonObject body, ResultHandler result,
                            ErrorCodeHandler error) const
{
    if (!connected) {
        if (error)
            error(2);
        return;
    }
    m_requests.push_back(Request {method, path, std::move(body), std::move(result), std::move(error)});
}

void FakeRestClient::get(const QString& operation, ResultHandler resultHandler) const
{
    record("GET", operation, QJsonObject(), std::move(resultHandler), nullptr);
}

void FakeRestClient::get(const QString& operation, ResultHandler resultHandler, ErrorCodeHandler errorHandler) const
{
    record("GET", operation, QJsonObject(), std::move(resultHandler), std::move(errorHandler));
}

void FakeRestClient::post(const QString& operation, QJsonObject parameters) const
{
    record("POST", operation, std::move(parameters), nullptr, nullptr);
}

void FakeRestClient::post(const QString& operation, QJsonObject parameters, ErrorCodeHandler errorHandler) const
{
    record("POST", operation, std::move(parameters), nullptr, std::move(errorHandler));
}

void FakeRestClient::post(const QString& operation, QJsonObject parameters, ResultHandler resultHandler,
                          ErrorCodeHandler errorHandler) const
{
    record("POST", operation, std::move(parameters), std::move(resultHandler), std::move(errorHandler));
}

void FakeRestClient::put(const QString& operation, QJsonObject parameters, ResultHandler resultHandler) const
{
    record("PUT", operation, std::move(parameters), std::move(resultHandler), nullptr);
}

void FakeRestClient::put(const QString& operation, QJsonObject parameters, ResultHandler resultHandler,
                         ErrorCodeHandler errorHandler) const
{
    record("PUT", operation, std::move(parameters), std::move(resultHandler), std::move(errorHandler));
}

void FakeRestClient::del(const QString& operation, QJsonObject parameters, ErrorCodeHandler errorHandler) const
{
    record("DELETE", operation, std::move(parameters), nullptr, std::move(errorHandler));
}

void FakeRestClient::subscribe(const QString& type, MessageHandler handler) const
{
    if (m_handlers.count(type) != 0)
        BOOST_THROW_EXCEPTION(exception::DuplicateEntity() << exception::KeyInfo(type.toStdString()));
    m_handlers[type] = std::move(handler);
}

void FakeRestClient::unsubscribe(const QString& type) const
{
    m_handlers.erase(type);
}

QStringList FakeRestClient::sent() const
{
    QStringList list;
    for (const Request& request : m_requests)
        list << request.method + " " + request.path;
    return list;
}

FakeRestClient::Request& FakeRestClient::request(int index) const
{
    return m_requests.at(size_t(index));
}

void FakeRestClient::reply(int index, const QJsonObject& reply) const
{
    ResultHandler handler = std::move(request(index).result);
    request(index).error = nullptr;
    if (handler)
        handler(reply);
}

void FakeRestClient::fail(int index, int code) const
{
    ErrorCodeHandler handler = std::move(request(index).error);
    request(index).result = nullptr;
    if (handler)
        handler(code);
}

void FakeRestClient::push(const QString& type, QJsonObject message) const
{
    message.insert(QStringLiteral("type"), type);
    const auto found = m_handlers.find(type);
    if (found == m_handlers.end())
        return;
    try {
        found->second(message);
    } catch (const std::exception& error) {
        m_pushFailures << QStringLiteral("WebSocket message handling failed: ") + QString::fromUtf8(error.what());
    }
}

bool FakeRestClient::subscribed(const QString& type) const
{
    return m_handlers.count(type) != 0;
}

} // namespace zelttest
