#include "core/net/ConnectionSupervisor.h"

#include <log/Log2>
#include <qt/Strings>

#include <QWebSocket>

namespace orvexcore {

using appkit::logger::SeverityLevel;

namespace {

/// A pong deadline seen later than this was not watched: the thread was busy elsewhere.
constexpr std::chrono::milliseconds lateDeadline {20};

} // namespace

ConnectionSupervisor::ConnectionSupervisor(QString logPrefix, QString name, QWebSocket* socket, Hooks hooks,
                                           QObject* parent)
    : QObject(parent)
    , m_prefix(std::move(logPrefix) + name)
    , m_socket(socket)
    , m_hooks(std::move(hooks))
{
    connect(m_socket, &QWebSocket::connected, this, &ConnectionSupervisor::onConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &ConnectionSupervisor::onDisconnected);
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &ConnectionSupervisor::onError);
    connect(m_socket, &QWebSocket::pong, this, &ConnectionSupervisor::onPong);

    m_openTimer.setSingleShot(true);
    // Its lateness is measured: a coarse timer would add its own.
    m_pongTimer.setTimerType(Qt::PreciseTimer);
    setTimings(m_timings);
    connect(&m_pingTimer, &QTimer::timeout, this, &ConnectionSupervisor::onPingTimer);
    connect(&m_pongTimer, &QTimer::timeout, this, &ConnectionSupervisor::onPongTimeout);
    connect(&m_openTimer, &QTimer::timeout, this, &ConnectionSupervisor::onOpenTimeout);
    connect(&m_stepTimer, &QTimer::timeout, this, &ConnectionSupervisor::makeStep);
}

void ConnectionSupervisor::setTimings(const ConnectionTimings& timings)
{
    m_timings = timings;
    m_pingTimer.setInterval(m_timings.ping);
    m_pongTimer.setInterval(m_timings.pong);
    m_openTimer.setInterval(m_timings.pong);
}

QString ConnectionSupervisor::url() const
{
    return m_socket->requestUrl().toString();
}

void ConnectionSupervisor::start(bool timeout)
{
    if (m_step != Step::OFF)
        return;
    scheduleStep(timeout ? Step::TIMEOUT : Step::INFO_REQUEST);
}

void ConnectionSupervisor::stop()
{
    closeWS();
    m_stepTimer.stop();
    m_step = Step::OFF;
    m_hooks.setPhase(Phase::Disconnected);
}

void ConnectionSupervisor::restart(bool timeout)
{
    stop();
    start(timeout);
}

void ConnectionSupervisor::tryRestart(bool timeout)
{
    if (m_hooks.setPhase(Phase::Disconnected))
        restart(timeout);
}

void ConnectionSupervisor::scheduleStep(Step step)
{
    scheduleStep(std::chrono::milliseconds(0), step);
}

void ConnectionSupervisor::scheduleStep(std::chrono::milliseconds delay, Step step)
{
    m_step = step;
    m_stepTimer.setInterval(delay);
    m_stepTimer.start();
}

void ConnectionSupervisor::makeStep()
{
    m_stepTimer.stop();
    switch (m_step) {
    case Step::TIMEOUT:
        scheduleStep(m_timings.retry, Step::INFO_REQUEST);
        break;
    case Step::INFO_REQUEST:
        infoRequest();
        break;
    case Step::WEBSOCKET:
        openWS();
        break;
    case Step::OFF:
        break;
    }
}

void ConnectionSupervisor::infoRequest()
{
    if (!m_hooks.addressUsable()) {
        APPKIT_LOG(SeverityLevel::Warning) << m_prefix << " address is not set";
        stop();
        return;
    }
    m_hooks.setPhase(Phase::Connecting);
    scheduleStep(Step::WEBSOCKET);
}

void ConnectionSupervisor::openWS()
{
    const QUrl url = m_hooks.webSocketUrl();
    APPKIT_LOG(SeverityLevel::Info) << m_prefix << " trying to open websocket connection to " << url.toString();
    // A peer that accepts the connection but never completes the handshake would otherwise
    // leave the connection CONNECTING for ever.
    m_openTimer.start();
    m_socketInUse = true;
    m_socket->open(url);
}

void ConnectionSupervisor::closeWS()
{
    // Cleared first: the closing may be reported at once or only after the next attempt began,
    // and either way it is no loss of a connection in use.
    m_socketInUse = false;
    m_openTimer.stop();
    // An aborted or failed socket has nobody left to say goodbye to: its close would write the
    // closing frame into a device that is no longer open.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
    m_pingTimer.stop();
    m_pongTimer.stop();
}

void ConnectionSupervisor::onConnected()
{
    m_openTimer.stop();
    APPKIT_LOG(SeverityLevel::Info) << m_prefix << " websocket connected to " << url();
    m_pingTimer.start();
    m_hooks.setPhase(Phase::Connected);
}

void ConnectionSupervisor::onDisconnected()
{
    APPKIT_LOG(SeverityLevel::Info) << m_prefix << " websocket disconnected from " << url();
    if (m_socketInUse)
        tryRestart(true);
}

void ConnectionSupervisor::onError()
{
    APPKIT_LOG(SeverityLevel::Info) << m_prefix << " websocket error: " << m_socket->errorString() << " occurred for "
                                    << url();
    if (m_socketInUse)
        tryRestart(true);
}

void ConnectionSupervisor::onPong(quint64 elapsed)
{
    APPKIT_LOG(SeverityLevel::Trace) << m_prefix << " pong " << url() << " in " << elapsed << " ms";
    m_pongTimer.stop();
}

void ConnectionSupervisor::onPingTimer()
{
    APPKIT_LOG(SeverityLevel::Trace) << m_prefix << " ping " << url();
    m_socket->ping(QByteArray());
    // The deadline belongs to the oldest unanswered ping: were each ping to restart it, a peer
    // that never answers would be given a fresh limit every ping interval, and a deadline seen
    // late past the next ping would never end.
    if (m_pongTimer.isActive())
        return;
    m_pongTimer.start(m_timings.pong);
    m_pongWait.start();
    m_pongDeadlineExtended = false;
}

void ConnectionSupervisor::onPongTimeout()
{
    // A deadline seen late was not watched: while this thread was busy, the pong may have come
    // and be waiting among the socket's events, which are handled after the timers. The pong is
    // looked for once more, right after those events; a second look would let a thread that is
    // always late keep a silent peer for ever.
    const std::chrono::milliseconds late(m_pongWait.elapsed() - m_pongTimer.interval());
    if (!m_pongDeadlineExtended && late > lateDeadline) {
        m_pongDeadlineExtended = true;
        m_pongTimer.start(lateDeadline);
        m_pongWait.start();
        return;
    }
    APPKIT_LOG(SeverityLevel::Error) << m_prefix << " pong timeout " << url();
    restart(false);
}

void ConnectionSupervisor::onOpenTimeout()
{
    APPKIT_LOG(SeverityLevel::Error) << m_prefix << " websocket open timeout " << url();
    m_socket->abort();
    tryRestart(true);
}

} // namespace orvexcore
