#include <vizor/NetworkConnection>

#include <log/DelayTimer>
#include <log/Log2>
#include <qt/Strings>

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstring>

using appkit::logger::SeverityLevel;

namespace vizor {

namespace {

const QByteArray PacketEnd = QByteArrayLiteral("END");

/// Bytes taken from the socket at a time, so that a flood is cut and bounded as it comes.
constexpr qint64 ReadChunk = 64 * 1024;

// Shared by every connection of the process, so that a tracker that stays away writes one line a
// minute however many facades wait for it. The timers are atomic and safe on any thread.
appkit::logger::DelayTimer& disconnectionLimiter()
{
    static appkit::logger::DelayTimer timer;
    return timer;
}

appkit::logger::DelayTimer& errorLimiter()
{
    static appkit::logger::DelayTimer timer;
    return timer;
}

/// Index of the first marker in \a data at or after \a from, or -1. memchr finds the marker's
/// first byte far faster than a general substring search, and packets are mostly marker-free.
int findMarker(const QByteArray& data, int from)
{
    const char* const begin = data.constData();
    const char* const last = begin + data.size() - (PacketEnd.size() - 1); // a marker cannot start beyond it
    for (const char* at = begin + from; at < last; ++at) {
        at = static_cast<const char*>(std::memchr(at, PacketEnd[0], size_t(last - at)));
        if (!at)
            return -1;
        if (at[1] == PacketEnd[1] && at[2] == PacketEnd[2])
            return int(at - begin);
    }
    return -1;
}

} // namespace

NetworkConnection::NetworkConnection(QObject* parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
    , m_reconnectTimer(new QTimer(this))
{
    m_reconnectTimer->setSingleShot(true);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &NetworkConnection::errorHandler);
    connect(m_socket, &QAbstractSocket::stateChanged, this, &NetworkConnection::stateHandler);
    connect(m_reconnectTimer, &QTimer::timeout, this, &NetworkConnection::reconnectTimeout);
    connect(m_socket, &QIODevice::readyRead, this, &NetworkConnection::readyReadHandler);
}

void NetworkConnection::setHost(const QString& hostName, quint16 port)
{
    m_hostName = hostName;
    m_port = port;
    logState("init");
}

bool NetworkConnection::isActive() const
{
    return m_started;
}

bool NetworkConnection::isConnected() const
{
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void NetworkConnection::setReconnectDelay(std::chrono::milliseconds delay)
{
    m_reconnectDelay = std::max(delay, std::chrono::milliseconds(0));
}

std::chrono::milliseconds NetworkConnection::reconnectDelay() const
{
    return m_reconnectDelay;
}

void NetworkConnection::start()
{
    logState("start");
    m_started = true;
    m_socket->connectToHost(m_hostName, m_port);
}

void NetworkConnection::stop()
{
    logState("stop");
    m_started = false;
    m_socket->abort();
}

void NetworkConnection::reconnect()
{
    logState("reconnect ...");
    m_socket->close();
}

void NetworkConnection::sendPacket(const QByteArray& packet)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_socket->write(packet);
    m_socket->write(PacketEnd);
}

void NetworkConnection::errorHandler(QAbstractSocket::SocketError error)
{
    if (errorLimiter().check()) {
        APPKIT_LOG(SeverityLevel::Error)
            << QString("Network connection %1:%2 error: %3").arg(m_hostName).arg(m_port).arg(int(error));
    }
}

void NetworkConnection::stateHandler(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::ConnectedState:
        // Bytes left over from an earlier connection belong to no packet of this one.
        m_buffer.clear();
        logState("connected");
        emit connected();
        break;
    case QAbstractSocket::UnconnectedState:
        if (disconnectionLimiter().check())
            logState("disconnected");
        if (m_started)
            m_reconnectTimer->start(int(m_reconnectDelay.count()));
        emit disconnected();
        break;
    default:
        break;
    }
}

void NetworkConnection::readyReadHandler()
{
    while (m_socket->bytesAvailable() > 0) {
        const int searchFrom = std::max(0, m_buffer.size() - (PacketEnd.size() - 1));
        m_buffer.append(m_socket->read(ReadChunk));
        cutPackets(searchFrom);
        if (m_buffer.size() >= MaxBufferSize) {
            APPKIT_LOG(SeverityLevel::Error) << QString("Network connection %1:%2 dropped %3 bytes without an end marker")
                                                    .arg(m_hostName)
                                                    .arg(m_port)
                                                    .arg(m_buffer.size());
            m_buffer.clear();
            reconnect();
            return;
        }
    }
}

void NetworkConnection::cutPackets(int searchFrom)
{
    // The packets are cut from a local copy and the rest is kept once at the end, so a read of
    // many packets costs one pass over its bytes, and a receiver that stops or reconnects the
    // link still gets every packet already complete.
    QByteArray data;
    data.swap(m_buffer);
    int begin = 0;
    int end = findMarker(data, searchFrom);
    while (end >= 0) {
        emit packetReceived(data.mid(begin, end - begin));
        begin = end + PacketEnd.size();
        end = findMarker(data, begin);
    }
    QByteArray rest = begin == 0 ? std::move(data) : data.mid(begin);
    // A receiver that ran a nested event loop may have appended newer bytes meanwhile.
    if (!m_buffer.isEmpty())
        rest.append(m_buffer);
    m_buffer = std::move(rest);
}

void NetworkConnection::reconnectTimeout()
{
    if (m_started && m_socket->state() == QAbstractSocket::UnconnectedState)
        m_socket->connectToHost(m_hostName, m_port);
}

void NetworkConnection::logState(const QString& state) const
{
    APPKIT_LOG(SeverityLevel::Info) << QString("Network connection %1:%2 %3").arg(m_hostName).arg(m_port).arg(state);
}

} // namespace vizor
