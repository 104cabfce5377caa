#include "SilentWebSocketPeer.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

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
        QByteArray data = socket->readAll();
        // The rest of a large frame already counted is dropped as it comes, not gathered.
        const qint64 skip = socket->property("skip").toLongLong();
        const qint64 skipped = std::min<qint64>(skip, data.size());
        data.remove(0, static_cast<int>(skipped));
        socket->setProperty("skip", skip - skipped);
        QByteArray frames = socket->property("frames").toByteArray() + data;
        answerFrames(socket, frames);
        socket->setProperty("frames", frames);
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
    ++m_handshakes;
    emit handshakeDone();
    QByteArray frames = request.mid(end + 4);
    answerFrames(socket, frames);
    socket->setProperty("frames", frames);
}

void SilentWebSocketPeer::answerFrames(QTcpSocket* socket, QByteArray& frames)
{
    // Client frames (RFC 6455): opcode in the first byte, masked length in the second, then an
    // extended length, the 4-byte mask and the payload.
    while (frames.size() >= 2) {
        const auto first = static_cast<quint8>(frames.at(0));
        const auto second = static_cast<quint8>(frames.at(1));
        qint64 length = second & 0x7F;
        int header = 2;
        if (length == 126) {
            if (frames.size() < 4)
                return;
            length = (static_cast<quint8>(frames.at(2)) << 8) | static_cast<quint8>(frames.at(3));
            header = 4;
        } else if (length == 127) {
            if (frames.size() < 10)
                return;
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | static_cast<quint8>(frames.at(i));
            header = 10;
        }
        const int maskSize = (second & 0x80) ? 4 : 0;
        const qint64 size = header + maskSize + length;
        constexpr quint8 opcodeMask = 0x0F;
        constexpr quint8 pingOpcode = 0x9;
        if (frames.size() < size && (first & opcodeMask) != pingOpcode) {
            // Another frame's payload is only counted: its rest is skipped as it arrives.
            m_ignoredBytes += size;
            socket->setProperty("skip", size - frames.size());
            frames.clear();
            return;
        }
        if (frames.size() < size)
            return;
        QByteArray payload = frames.mid(header + maskSize, static_cast<int>(length));
        for (int i = 0; i < payload.size() && maskSize; ++i)
            payload[i] = static_cast<char>(payload.at(i) ^ frames.at(header + i % 4));
        m_ignoredBytes += size;
        frames.remove(0, static_cast<int>(size));
        if ((first & opcodeMask) != pingOpcode)
            continue;
        ++m_pings;
        emit pinged();
        if (m_answerPings && payload.size() < 126) {
            QByteArray pong;
            pong.append(static_cast<char>(0x8A)); // final frame, pong
            pong.append(static_cast<char>(payload.size()));
            socket->write(pong + payload);
        }
    }
}

} // namespace zelttest
