#include "dctcppacketmgr.h"

#include <QMetaEnum>
#include <QTcpSocket>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

template<typename Enum>
const char* enumName(Enum value)
{
    const char* name = QMetaEnum::fromType<Enum>().valueToKey(value);
    return name ? name : "unknown";
}

} // namespace

DcTcpPacketMgr::DcTcpPacketMgr(QObject* parent)
    : DcPacketMgr(parent)
    , socket(new QTcpSocket(this))
{
    connect(socket, &QAbstractSocket::errorOccurred, this, &DcTcpPacketMgr::errorHandler);
    connect(socket, &QAbstractSocket::stateChanged, this, &DcTcpPacketMgr::stateHandler);
    connect(socket, &QIODevice::readyRead, this, &DcTcpPacketMgr::formPacket);
}

DcTcpPacketMgr::~DcTcpPacketMgr()
{
    if (started)
        stop();
    // The socket's last state changes must not reach a half-destroyed manager.
    socket->disconnect(this);
}

void DcTcpPacketMgr::setHost(const QString& name, quint16 portNumber)
{
    if (started)
        return;
    hostName = name;
    port = portNumber;
}

void DcTcpPacketMgr::setWritingEnabled(bool enabled)
{
    writingEnabled = enabled;
}

void DcTcpPacketMgr::start()
{
    if (started) {
        qWarning() << "Starting ignored (already started)";
        return;
    }
    started = true;
    socket->connectToHost(hostName, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    qInfo() << "Connecting to" << hostName << ":" << port;
}

void DcTcpPacketMgr::stop()
{
    if (!started) {
        qWarning() << "Stopping ignored (not started)";
        return;
    }
    started = false;
    switch (socket->state()) {
    case QAbstractSocket::UnconnectedState:
        emit disconnected();
        break;
    case QAbstractSocket::HostLookupState:
    case QAbstractSocket::ConnectingState:
        qInfo() << "Aborting connection";
        socket->abort();
        break;
    case QAbstractSocket::ConnectedState:
        socket->disconnectFromHost();
        break;
    default:
        break;
    }
}

void DcTcpPacketMgr::writePacket(QByteArray packet)
{
    using namespace ProtoFormats;
    if (!writingEnabled)
        return;
    if (socket->state() != QAbstractSocket::ConnectedState) {
        qCritical() << "Trying to write packet to unconnected socket";
        return;
    }
    if (packet.size() < DbgPacket::headerSize || packet.size() > DbgPacket::headerSize + DbgPacket::lenMax) {
        qCritical() << "Trying to write packet with wrong length";
        return;
    }
    DbgPacketHeader header;
    std::memcpy(&header, packet.constData(), sizeof(header));
    header.len = static_cast<quint16>(packet.size() - DbgPacket::headerSize);
    header.recipient = DbgPacket::serverDefault;
    header.sender = DbgPacket::clientDefault;
    header.tag = currentTag++;
    std::memcpy(packet.data(), &header, sizeof(header));
    header.crc16 = DbgPacket::crc16(packet.constData(), 6);
    std::memcpy(packet.data(), &header, sizeof(header));
    socket->write(packet);
    emit readyFeedbackPacket(packet);
}

void DcTcpPacketMgr::formPacket()
{
    rxPacket.append(socket->readAll());
    QByteArray packet;
    while (rxPacket.next(packet))
        emit readyPacket(packet);
}

void DcTcpPacketMgr::errorHandler(QAbstractSocket::SocketError error)
{
    qCritical() << "Socket error" << enumName(error) << "-" << socket->errorString();
}

void DcTcpPacketMgr::stateHandler(QAbstractSocket::SocketState state)
{
    qDebug() << "Socket state" << enumName(state);
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        started = false;
        emit disconnected();
        break;
    case QAbstractSocket::HostLookupState:
        if (started)
            emit hostLooking();
        break;
    case QAbstractSocket::ConnectingState:
        if (started)
            emit connecting();
        break;
    case QAbstractSocket::ConnectedState:
        if (!started)
            break;
        qInfo() << "Connection established on local port" << socket->localPort();
        if (setKeepAliveParameters() != 0)
            qCritical() << "Failed to set keepalive on socket";
        else
            qDebug() << "Keepalive on socket set";
        rxPacket.clear();
        emit connected();
        break;
    default:
        break;
    }
}

int DcTcpPacketMgr::setKeepAliveParameters()
{
    const int fd = static_cast<int>(socket->socketDescriptor());
    const struct
    {
        int level;
        int option;
        int value;
    } options[] = {
        {SOL_SOCKET, SO_KEEPALIVE, 1},
        {IPPROTO_TCP, TCP_KEEPIDLE, 5},
        {IPPROTO_TCP, TCP_KEEPCNT, 3},
        {IPPROTO_TCP, TCP_KEEPINTVL, 2},
    };
    for (const auto& option : options) {
        if (setsockopt(fd, option.level, option.option, &option.value, sizeof(option.value)) != 0)
            return -1;
    }
    return 0;
}
