#include "SilentWebSocketPeer.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace zelttest {

QByteArray webSocketAccept(const QByteArray& key)
{
    static const QByteArray guid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    return QCryptographicHash::hash(key.trimmed() + guid, QCryptographicHash::Sha1).toBase64();
}

SilentWebSocketPeer::SilentWebSocketPeer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &SilentWebSocketPeer::accept);
}

SilentWebSocketPeer::~SilentWebSocketPeer() = default;

bool SilentWebSocketPeer::listen(const QString& address, int port)
{
    return m_server->listen(QHostAddress(address), static_cast<quint16>(port));
}

int SilentWebSocketPeer::port() const
{
    return m_server->serverPort();
}

void SilentWebSocketPeer::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        socket->setProperty("handshaken", false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { read(socket); });
    }
}

void SilentWebSocketPeer::read(QTcpSocket* socket)
{
    if (socket->property("handshaken").toBool()) {
        m_ignoredBytes += socket->readAll().size();
        return;
    }
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const int end = request.indexOf("\r\n\r\n");
    if (end < 0) {
        socket->setProperty("request", request);
        return;
    }
    QByteArray key;
    for (const QByteArray& line : request.left(end).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "sec-websocket-key")
            key = line.mid(colon + 1).trimmed();
    }
    socket->write("HTTP/1.1 101 Switching Protocols\r\n"
                  "Upgrade: websocket\r\n"
                  "Connection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: "
                  + webSocketAccept(key) + "\r\n\r\n");
    socket->setProperty("handshaken", true);
    m_ignoredBytes += request.size() - end - 4;
    ++m_handshakes;
    emit handshakeDone();
}

} // namespace zelttest
