#include "core/devices/DeviceApiLink.h"

#include "core/HttpUtility.h"
#include "core/devices/DeviceConnection.h"

#include <log/Log2>
#include <qt/Strings>

#include <exception>

namespace orvexcore {

using appkit::logger::SeverityLevel;

namespace {

/// The code of a reply that arrived but could not be read.
constexpr int unreadableReplyCode = 500;

} // namespace

DeviceApiLink::DeviceApiLink(gsl::not_null<const DeviceConnection*> connection)
    : m_connection(connection)
    , m_connectionAlive(connection.get())
    , m_alive(std::make_shared<char>())
{ }

DeviceApiLink::~DeviceApiLink()
{
    if (!m_connectionAlive)
        return;
    for (const auto& reaction : m_reactions)
        QObject::disconnect(reaction);
    for (const auto& topic : m_topics)
        m_connection->webSocketClient().unregisterHandler(topic);
}

bool DeviceApiLink::connected() const
{
    return m_connection->state() == DeviceConnectionState::CONNECTED;
}

void DeviceApiLink::get(const QString& operation, const ReplyHandler& handler) const
{
    if (!connected())
        return;
    std::weak_ptr<char> alive = m_alive;
    // A 401 to a request that left before the login answered must not cost the device the login
    // that has succeeded since.
    const QString sentToken = m_connection->accessToken().value;
    m_connection->httpClient()
        .httpGet(operation)
        .onSuccess([this, alive, operation, handler, sentToken](const QJsonObject& reply) {
            if (alive.expired())
                return;
            try {
                handler(reply);
            } catch (const std::exception& error) {
                if (!alive.expired())
                    report(operation, unreadableReplyCode, QString::fromUtf8(error.what()), sentToken);
                return;
            }
            // The handler's signals may have ended the client, and this object with it.
            if (!alive.expired())
                m_connection->reportOperationResult(operation, OperationResult::SUCCESS, sentToken);
        })
        .onError([this, alive, operation, sentToken](int code, const QString& text) {
            if (!alive.expired())
                report(operation, code, text, sentToken);
        })
        .run();
}

void DeviceApiLink::post(const QString& operation, const QJsonObject& body, const ErrorHandler& errorHandler,
                         const DoneHandler& done) const
{
    if (!connected())
        return;
    std::weak_ptr<char> alive = m_alive;
    const QString sentToken = m_connection->accessToken().value;
    m_connection->httpClient()
        .httpPost(operation, body)
        .onSuccess([this, alive, operation, done, sentToken](const QJsonObject&) {
            if (alive.expired())
                return;
            m_connection->reportOperationResult(operation, OperationResult::SUCCESS, sentToken);
            if (done)
                done();
        })
        .onError([this, alive, operation, errorHandler, done, sentToken](int code, const QString& text) {
            if (alive.expired())
                return;
            if (errorHandler)
                errorHandler(code);
            // The error handler may have ended the client, and this object with it.
            if (alive.expired())
                return;
            report(operation, code, text, sentToken);
            if (done)
                done();
        })
        .run();
}

void DeviceApiLink::subscribe(const QString& type, const MessageHandler& handler)
{
    m_connection->webSocketClient().registerHandler(type, handler);
    m_topics.append(type);
}

void DeviceApiLink::onStateChanged(const std::function<void(DeviceConnectionState::Value)>& reaction)
{
    m_reactions.push_back(QObject::connect(m_connection.get(), &DeviceConnection::stateChanged, m_connection.get(),
                                           reaction, Qt::DirectConnection));
}

void DeviceApiLink::onReadyForRequests(const std::function<void()>& reaction)
{
    m_reactions.push_back(QObject::connect(m_connection.get(), &DeviceConnection::readyForRequests, m_connection.get(),
                                           reaction, Qt::DirectConnection));
}

void DeviceApiLink::report(const QString& operation, int code, const QString& text, const QString& sentToken) const
{
    m_connection->reportOperationResult(operation, toOperationResult(static_cast<http::HttpCode>(code)), sentToken);
    // One pass over all three places, so a "%1" inside the text stays text.
    APPKIT_LOG(SeverityLevel::Warning)
        << QStringLiteral("%1 failed: %2 (%3)").arg(operation, text, QString::number(code));
}

} // namespace orvexcore
