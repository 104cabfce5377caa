#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QTcpServer;
class QTcpSocket;

namespace zelttest {

/// Completes the WebSocket handshake by hand and then never answers anything, pings included
/// (a QWebSocketServer cannot: Qt answers pings itself). For tests of pong time-outs. Asked to,
/// it answers each ping with its pong, after telling of the ping (pinged, emitted on the peer's
/// own thread), so a test may run it on a thread of its own and act before the pong leaves.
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
    /// Bytes of the frames received after the handshake (pings and others); a large frame counts
    /// once its header is in.
    qint64 ignoredBytes() const { return m_ignoredBytes; }
    /// Answer every later ping with a pong carrying its payload.
    void setAnswerPings(bool answer) { m_answerPings = answer; }
    int pings() const { return m_pings; }

signals:
    void handshakeDone();
    /// A ping arrived; its pong, if any, leaves once the receivers have returned.
    void pinged();

private:
    void accept();
    void read(QTcpSocket* socket);
    /// Takes the whole frames out of \a frames and answers the pings among them.
    void answerFrames(QTcpSocket* socket, QByteArray& frames);

    QTcpServer* m_server;
    std::atomic<int> m_handshakes {0};
    std::atomic<qint64> m_ignoredBytes {0};
    std::atomic<bool> m_answerPings {false};
    std::atomic<int> m_pings {0};
};

/// The Sec-WebSocket-Accept value for a client key (RFC 6455).
QByteArray webSocketAccept(const QByteArray& key);

} // namespace zelttest
