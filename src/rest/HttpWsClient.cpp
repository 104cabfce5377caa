#include <rest/HttpWsClient>

#include <rest/RestUtility>

namespace zelt {
namespace rest {

namespace {

/// The transport's error number for "Connection error": nothing was sent.
constexpr int notConnectedError = 2;

void ignoreResult(const QJsonObject&) { }

void ignoreError(int) { }

} // namespace

HttpWsClient::HttpWsClient(gsl::not_null<const HttpWsConnection*> connection)
    : m_connection(connection)
{ }

void HttpWsClient::get(const QString& operation, ResultHandler resultHandler) const
{
    get(operation, std::move(resultHandler), ignoreError);
}

void HttpWsClient::get(const QString& operation, ResultHandler resultHandler, ErrorCodeHandler errorHandler) const
{
    if (!isConnected()) {
        handleDisconnect(operation, errorHandler);
        return;
    }
    send(httpClient().httpGet(operation), operation, std::move(resultHandler), std::move(errorHandler));
}

void HttpWsClient::post(const QString& operation, QJsonObject parameters) const
{
    post(operation, std::move(parameters), ignoreResult, ignoreError);
}

void HttpWsClient::post(const QString& operation, QJsonObject parameters, ErrorCodeHandler errorHandler) const
{
    post(operation, std::move(parameters), ignoreResult, std::move(errorHandler));
}

void HttpWsClient::post(const QString& operation, QJsonObject parameters, ResultHandler resultHandler,
                        ErrorCodeHandler errorHandler) const
{
    if (!isConnected()) {
        handleDisconnect(operation, errorHandler);
        return;
    }
    send(httpClient().httpPost(operation, std::move(parameters)), operation, std::move(resultHandler),
         std::move(errorHandler));
}

void HttpWsClient::put(const QString& operation, QJsonObject parameters, ResultHandler resultHandler) const
{
    put(operation, std::move(parameters), std::move(resultHandler), ignoreError);
}

void HttpWsClient::put(const QString& operation, QJsonObject parameters, ResultHandler resultHandler,
                       ErrorCodeHandler errorHandler) const
{
    if (!isConnected()) {
        handleDisconnect(operation, errorHandler);
        return;
    }
    send(httpClient().httpPut(operation, std::move(parameters)), operation, std::move(resultHandler),
         std::move(errorHandler));
}

void HttpWsClient::del(const QString& operation, QJsonObject parameters, ErrorCodeHandler errorHandler) const
{
    if (!isConnected()) {
        handleDisconnect(operation, errorHandler);
        return;
    }
    send(httpClient().httpDelete(operation, std::move(parameters)), operation, ignoreResult, std::move(errorHandler));
}

void HttpWsClient::subscribe(const QString& type, MessageHandler handler) const
{
    webSocketClient().registerHandler(type, handler);
}

void HttpWsClient::unsubscribe(const QString& type) const
{
    webSocketClient().unregisterHandler(type);
}

http::HttpClient& HttpWsClient::httpClient() const
{
    return m_connection->httpClient();
}

http::WebSocketClient& HttpWsClient::webSocketClient() const
{
    return m_connection->webSocketClient();
}

bool HttpWsClient::isConnected() const
{
    return m_connection->state() == ConnectionState::CONNECTED;
}

void HttpWsClient::handleDisconnect(const QString& operation, const ErrorCodeHandler& errorHandler) const
{
    errorHandler(notConnectedError);
    m_connection->reportOperationResult(operation, toOperationResult(http::HttpCode::Unauthorized));
}

void HttpWsClient::send(http::Call& call, const QString& operation, ResultHandler resultHandler,
                        ErrorCodeHandler errorHandler) const
{
    const HttpWsConnection* connection = m_connection.get();
    // A 401 costs the login only when the token it refused is still the one held.
    const QString sentToken = connection->accessToken().value;
    call.onSuccess(
        [connection, operation, sentToken, resultHandler = std::move(resultHandler)](const QJsonObject& reply) {
            resultHandler(reply);
            connection->reportOperationResult(operation, OperationResult::SUCCESS, sentToken);
        });
    call.onError([connection, operation, sentToken, errorHandler = std::move(errorHandler)](int code, const QString&) {
        errorHandler(code);
        connection->reportOperationResult(operation, toOperationResult(static_cast<http::HttpCode>(code)), sentToken);
    });
    call.run();
}

} // namespace rest
} // namespace zelt
