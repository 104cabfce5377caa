#include "FrameRelay.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace zelttest::sitesim {

/// One client connection and its connection to the server.
struct FrameRelay::Link
{
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> server;
    /// The server's bytes not forwarded yet: the handshake until its blank line, then whole frames.
    QByteArray pending;
    bool upgraded = false;
    QByteArray injected;

    /// Length of the whole frame at the start of pending, or 0 while it is incomplete.
    qint64 frameLength() const
    {
        if (pending.size() < 2)
            return 0;
        const auto byte = [this](int i) { return static_cast<unsigned char>(pending.at(i)); };
        qint64 header = 2;
        quint64 length = byte(1) & 0x7f;
        if (length == 126) {
            header = 4;
            if (pending.size() < header)
                return 0;
            length = (quint64(byte(2)) << 8) | byte(3);
        } else if (length == 127) {
            header = 10;
            if (pending.size() < header)
                return 0;
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = (length << 8) | byte(i);
        }
        if (byte(1) & 0x80)
            header += 4;
        const qint64 total = header + qint64(length);
        return pending.size() >= total ? total : 0;
    }

    void forwardServer(bool silent)
    {
        if (!client || !server)
            return;
        pending += server->readAll();
        if (silent) {
            pending.clear();
            return;
        }
        if (!upgraded) {
            const int end = pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            client->write(pending.left(end + 4));
            pending.remove(0, end + 4);
            upgraded = true;
        }
        flushInjected();
        for (qint64 length = frameLength(); length > 0; length = frameLength()) {
            client->write(pending.constData(), length);
            pending.remove(0, int(length));
            flushInjected();
        }
    }

    /// Own frames go out between the server's whole frames only.
    void flushInjected()
    {
        if (!upgraded || injected.isEmpty() || !client)
            return;
        client->write(injected);
        injected.clear();
    }

    void close()
    {
        if (client)
            client->deleteLater();
        if (server)
            server->deleteLater();
    }
};

FrameRelay::FrameRelay(QString address, int publicPort, int innerPort, QObject* parent)
    : QObject(parent)
    , m_address(std::move(address))
    , m_publicPort(publicPort)
    , m_innerPort(innerPort)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FrameRelay::accept);
}

FrameRelay::~FrameRelay()
{
    for (const auto& link : m_links)
        link->close();
}

bool FrameRelay::listen()
{
    return m_server->listen(QHostAddress(m_address), quint16(m_publicPort));
}

QByteArray FrameRelay::frame(const QByteArray& payload, bool text)
{
    QByteArray bytes;
    bytes.append(char(0x80 | (text ? 0x1 : 0x2)));
    const quint64 size = quint64(payload.size());
    if (size < 126) {
        bytes.append(char(size));
    } else if (size < 65536) {
        bytes.append(char(126));
        bytes.append(char(size >> 8));
        bytes.append(char(size & 0xff));
    } else {
        bytes.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.append(char((size >> shift) & 0xff));
    }
    return bytes + payload;
}

void FrameRelay::inject(const QByteArray& payload, bool text)
{
    const QByteArray bytes = frame(payload, text);
    for (const auto& link : m_links) {
        link->injected += bytes;
        if (!m_silent)
            link->flushInjected();
    }
}

void FrameRelay::setSilent(bool silent)
{
    m_silent = silent;
}

void FrameRelay::accept()
{
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        auto link = std::make_shared<Link>();
        link->client = client;
        auto* server = new QTcpSocket(this);
        link->server = server;
        client->setParent(this);
        std::weak_ptr<Link> weak = link;
        connect(client, &QTcpSocket::readyRead, this, [this, weak] {
            const auto link = weak.lock();
            if (!link || !link->client)
                return;
            const QByteArray bytes = link->client->readAll();
            if (!m_silent && link->server)
                link->server->write(bytes);
        });
        connect(server, &QTcpSocket::readyRead, this, [this, weak] {
            if (const auto link = weak.lock())
                link->forwardServer(m_silent);
        });
        const auto drop = [this, weak] {
            const auto link = weak.lock();
            if (!link)
                return;
            link->close();
            m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
        };
        connect(client, &QTcpSocket::disconnected, this, drop);
        connect(server, &QTcpSocket::disconnected, this, drop);
        m_links.push_back(link);
        server->connectToHost(QHostAddress(m_address), quint16(m_innerPort));
    }
}

} // namespace zelttest::sitesim
