#pragma once

#include "protocol.pb.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace zelttest {

/// A camera tracker on 127.0.0.1 for the tracker client's tests: it listens on a free port,
/// writes packets followed by "END" in any chunking, cuts and parses the client's answers, and
/// misbehaves on request (garbage, a flood without a marker, a dropped connection). One client
/// at a time: a newly accepted connection replaces the previous one.
class FakeTracker : public QObject
{
    Q_OBJECT

public:
    explicit FakeTracker(QObject* parent = nullptr);

    /// Listens on 127.0.0.1, port 0 unless \a port is given; false when the port is taken.
    bool listen(quint16 port = 0);
    quint16 port() const;
    /// Closes the listening socket; an accepted client stays.
    void stopListening();

    bool hasClient() const;
    /// Connections accepted so far.
    int acceptedCount() const { return m_accepted; }
    /// Runs the event loop until a client is connected (at least \a count accepted in all).
    bool waitForClient(int count = 1, int timeoutMs = 5000);

    /// Writes \a packet and the end marker, in pieces of \a chunkSize bytes when it is positive,
    /// each piece flushed on its own.
    void send(const protocol::SendingData& packet, int chunkSize = 0);
    /// Writes \a bytes unchanged, in pieces as send() does.
    void sendRaw(const QByteArray& bytes, int chunkSize = 0);
    /// Writes bytes that no protobuf parser accepts, followed by the end marker.
    void sendGarbage();
    /// Writes \a size bytes that never contain the end marker.
    void sendFlood(int size);
    /// Aborts the current client connection.
    void dropClient();

    /// Every byte received from the clients, in order.
    QByteArray received() const { return m_received; }
    /// The answers cut from the received bytes, parsed; an undecodable one is kept empty.
    QList<protocol::SendingData> answers() const { return m_answers; }
    /// The raw bytes of each answer, without its marker.
    QList<QByteArray> rawAnswers() const { return m_rawAnswers; }
    bool waitForAnswers(int count, int timeoutMs = 5000);
    void clear();

signals:
    void clientConnected();
    void answerReceived(const protocol::SendingData& answer);

private:
    void accept();
    void read();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_client;
    int m_accepted = 0;
    QByteArray m_pending;
    QByteArray m_received;
    QList<protocol::SendingData> m_answers;
    QList<QByteArray> m_rawAnswers;
};

} // namespace zelttest
