#include <http/WebSocketClient>

#include <exception/DuplicateEntity>
#include <exception/MissingEntity>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>
#include <qt/Strings>

#include <QWebSocket>

namespace http {

WebSocketClientImpl::WebSocketClientImpl(QWebSocket* socket, QObject* parent, bool handleAllmessages)
    : QObject(parent)
    , m_socket(socket)
    , m_handleAllmessages(handleAllmessages)
{
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& message) {
        try {
            handleBinaryMessage(message);
        } catch (const std::exception& error) {
            APPKIT_LOG(appkit::logger::SeverityLevel::Error) << "WebSocket message handling failed: " << error.what();
        }
    });
}

WebSocketClientImpl::~WebSocketClientImpl() = default;

void WebSocketClientImpl::registerHandler(const MessageHandler& handler)
{
    m_handlerAllMessages = handler;
}

void WebSocketClientImpl::registerHandler(const QString& type, const MessageHandler& handler)
{
    if (m_handlers.count(type) != 0)
        BOOST_THROW_EXCEPTION(exception::DuplicateEntity() << exception::ExceptionInfo(strings::toUtf8(type)));
    m_handlers.emplace(type, handler);
}

void WebSocketClientImpl::unregisterHandler(const QString& type)
{
    m_handlers.erase(type);
}

void WebSocketClientImpl::unregisterHandler()
{
    m_handlerAllMessages = nullptr;
}

void WebSocketClientImpl::handleBinaryMessage(const QByteArray& message)
{
    handleJson(json::fromByteArray(message));
}

void WebSocketClientImpl::handleJson(const QJsonObject& json)
{
    if (m_handlerAllMessages) {
        // A copy: the handler may replace itself while it runs.
        const MessageHandler catchAll = m_handlerAllMessages;
        catchAll(json);
    }
    const QString type = json::fromObject<QString>(json, "type");
    const auto found = m_handlers.find(type);
    if (found == m_handlers.end()) {
        if (!m_handlerAllMessages && m_handleAllmessages)
            BOOST_THROW_EXCEPTION(exception::MissingEntity() << exception::ExceptionInfo(strings::toUtf8(type)));
        return;
    }
    // A copy keeps the handler alive when it unregisters itself.
    const MessageHandler handler = found->second;
    handler(json);
}

} // namespace http
