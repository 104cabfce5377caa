#include <http/WebSocketClient>

#include <exception/DuplicateEntity>
#include <exception/MissingEntity>
#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>
#include <qt/Strings>

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>

namespace http {

namespace {

using Clock = std::chrono::steady_clock;

// Handling time that one pass of a thread's event loop gives the messages of all its sockets:
// half a frame, so that painting and input keep their share while a backlog drains. A growing
// backlog gets more, up to the longest pass, so that the handling catches up with the peers at
// a lower frame rate rather than the queue growing.
constexpr auto passBudget = std::chrono::milliseconds(8);
constexpr auto longestPassBudget = std::chrono::milliseconds(100);
constexpr qint64 longestPassBacklog = 4 * 1024 * 1024;
// Bytes of waiting messages on one thread beyond which a socket's backlog is handled in one go:
// the queue never holds more than this, and the peers' sending slows down as it did without it.
constexpr qint64 backlogBound = 16 * 1024 * 1024;

struct PassState
{
    bool open = false;
    Clock::time_point started;
    qint64 pendingBytes = 0;
};

thread_local PassState pass;

Q_GLOBAL_STATIC(QThreadPool, parsePool)

/// One worker parses the waiting messages of every client, in the order they arrived.
QThreadPool* parser()
{
    static const bool single = [] {
        parsePool->setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(single);
    return parsePool;
}

enum ParseState : int {
    parseWaiting,
    parseRunning,
    parseDone,
    parseTakenBack,
};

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
    const auto extra
        = (longestPassBudget - passBudget) * std::min(pass.pendingBytes, longestPassBacklog) / longestPassBacklog;
    return Clock::now() - pass.started < passBudget + extra;
}

} // namespace

/// The parse of a waiting message: made by the worker unless the client takes the message back
/// first and parses it itself.
struct WebSocketClientImpl::ParsedAhead
{
    std::atomic<int> state {parseWaiting};
    QJsonObject object;
    std::exception_ptr error;
};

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
    for (const Waiting& message : m_pending) {
        pass.pendingBytes -= message.first.size();
        // The worker need not parse what nobody will handle.
        int state = parseWaiting;
        message.second->state.compare_exchange_strong(state, parseTakenBack);
    }
}

int WebSocketClientImpl::pendingMessages() const
{
    return static_cast<int>(m_pending.size());
}

void WebSocketClientImpl::receive(const QByteArray& message)
{
    if (m_pending.empty() && passHasTime()) {
        handleLogged({message, nullptr});
        return;
    }
    auto ahead = std::make_shared<ParsedAhead>();
    parser()->start([ahead, message] {
        int expected = parseWaiting;
        if (!ahead->state.compare_exchange_strong(expected, parseRunning))
            return;
        try {
            ahead->object = json::fromByteArray(message);
        } catch (...) {
            ahead->error = std::current_exception();
        }
        ahead->state.store(parseDone, std::memory_order_release);
    });
    m_pending.emplace_back(message, std::move(ahead));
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
        const Waiting message = std::move(m_pending.front());
        m_pending.pop_front();
        pass.pendingBytes -= message.first.size();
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

void WebSocketClientImpl::handleLogged(const Waiting& message)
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

void WebSocketClientImpl::handleBinaryMessage(const Waiting& message)
{
    ParsedAhead* ahead = message.second.get();
    int state = parseWaiting;
    if (!ahead || ahead->state.compare_exchange_strong(state, parseTakenBack))
        return handleJson(json::fromByteArray(message.first));
    // The worker has it: its parse ends in about the time a second one would take.
    while (ahead->state.load(std::memory_order_acquire) != parseDone)
        QThread::yieldCurrentThread();
    if (ahead->error)
        std::rethrow_exception(ahead->error);
    handleJson(ahead->object);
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
