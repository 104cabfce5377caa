#pragma once

#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace zelttest {

/// Completes the WebSocket handshake by hand and then never answers anything, pings included
/// (a QWebSocketServer cannot: Qt answers pings itself). For tests of pong time-outs.
class SilentWebSocketPeer : public QObject
{
    Q_OBJECT

public:
    explicit SilentWebSocketPeer(QObject* parent = nullptr);
    ~SilentWebSocketPeer() override;

    /// Returns false when the address cannot be bound.
    bool listen(const QString& address, int port);
    int port() const;
    int handshakes() const { return m_handshakes; }
    /// Bytes received after the handshake (pings and other frames), all left unanswered.
    qint64 ignoredBytes() const { return m_ignoredBytes; }

signals:
    void handshakeDone();

private:
    void accept();
    void read(QTcpSocket* socket);

    QTcpServer* m_server;
    int m_handshakes = 0;
    qint64 m_ignoredBytes = 0;
};

/// The Sec-WebSocket-Accept value for a client key (RFC 6455).
QByteArray webSocketAccept(const QByteArray& key);

} // namespace zelttest
