#include <http/WebSocketClient>

#include <exception/DuplicateEntity>
#include <exception/MissingEntity>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>
#include <qt/Strings>

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QWebSocket>

#include <chrono>

namespace http {

namespace {

using Clock = std::chrono::steady_clock;

// Handling time that one pass of a thread's event loop gives the messages of all its sockets:
// half a frame, so that painting and input keep their share while a backlog drains.
constexpr auto passBudget = std::chrono::milliseconds(8);
// Bytes of waiting messages on one thread beyond which a socket's backlog is handled in one go:
// the queue never holds more than this, and the peers' sending slows down as it did without it.
constexpr qint64 backlogBound = 64 * 1024 * 1024;

struct PassState
{
    bool open = false;
    Clock::time_point started;
    qint64 pendingBytes = 0;
};

thread_local PassState pass;

/// Whether the current pass of this thread's event loop may still handle a message. The first
/// message of a pass opens it; the pass ends when the thread next handles its posted events.
bool passHasTime()
{
    if (!pass.open) {
        QObject* dispatcher = QAbstractEventDispatcher::instance();
        if (!dispatcher)
            return true;
        pass.open = true;
        pass.started = Clock::now();
        QMetaObject::invokeMethod(
            dispatcher, [] { pass.open = false; }, Qt::QueuedConnection);
    }
    return Clock::now() - pass.started < passBudget;
}

} // namespace

WebSocketClientImpl::WebSocketClientImpl(QWebSocket* socket, QObject* parent, bool handleAllmessages)
    : QObject(parent)
    , m_socket(socket)
    , m_handleAllmessages(handleAllmessages)
{
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, &WebSocketClientImpl::receive);
    // What the socket delivered before it closes reaches the handlers before anyone hears of the
    // closing (this client is created before the supervisor that listens to these signals).
    const auto handleBacklog = [this] { handlePending(true); };
    connect(m_socket, &QWebSocket::aboutToClose, this, handleBacklog);
    connect(m_socket, &QWebSocket::disconnected, this, handleBacklog);
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, handleBacklog);
}

WebSocketClientImpl::~WebSocketClientImpl()
{
    for (const QByteArray& message : m_pending)
        pass.pendingBytes -= message.size();
}

int WebSocketClientImpl::pendingMessages() const
{
    return static_cast<int>(m_pending.size());
}

void WebSocketClientImpl::receive(const QByteArray& message)
{
    if (m_pending.empty() && passHasTime()) {
        handleLogged(message);
        return;
    }
    m_pending.push_back(message);
    pass.pendingBytes += message.size();
    if (pass.pendingBytes > backlogBound)
        handlePending(true);
    else
        schedulePending();
}

void WebSocketClientImpl::handlePending(bool wholeBacklog)
{
    // A handler may delete this client (with its connection): the loop ends with it.
    const QPointer<WebSocketClientImpl> alive(this);
    while (alive && !m_pending.empty() && (wholeBacklog || passHasTime())) {
        const QByteArray message = std::move(m_pending.front());
        m_pending.pop_front();
        pass.pendingBytes -= message.size();
        handleLogged(message);
    }
    if (alive && !m_pending.empty())
        schedulePending();
}

void WebSocketClientImpl::schedulePending()
{
    if (m_pendingScheduled)
        return;
    m_pendingScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pendingScheduled = false;
            handlePending(false);
        },
        Qt::QueuedConnection);
}

void WebSocketClientImpl::handleLogged(const QByteArray& message)
{
    try {
        handleBinaryMessage(message);
    } catch (const std::exception& error) {
        APPKIT_LOG(appkit::logger::SeverityLevel::Error) << "WebSocket message handling failed: " << error.what();
    }
}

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
