#include "FakeTracker.h"

#include "EventLoop.h"

namespace zelttest {

namespace {

const QByteArray Marker = QByteArrayLiteral("END");

} // namespace

FakeTracker::FakeTracker(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeTracker::accept);
}

bool FakeTracker::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 FakeTracker::port() const
{
    return m_server.serverPort();
}

void FakeTracker::stopListening()
{
    m_server.close();
}

bool FakeTracker::hasClient() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

bool FakeTracker::waitForClient(int count, int timeoutMs)
{
    return spinUntil([&]() { return m_accepted >= count && hasClient(); }, timeoutMs);
}

void FakeTracker::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (m_client)
            m_client->deleteLater();
        m_client = socket;
        m_pending.clear();
        ++m_accepted;
        connect(socket, &QTcpSocket::readyRead, this, &FakeTracker::read);
        emit clientConnected();
    }
}

void FakeTracker::read()
{
    auto* socket = qobject_cast<QTcpSocket*>(sender());
    if (!socket || socket != m_client)
        return;
    const QByteArray bytes = socket->readAll();
    m_received.append(bytes);
    m_pending.append(bytes);
    int end;
    while ((end = m_pending.indexOf(Marker)) >= 0) {
        const QByteArray raw = m_pending.left(end);
        m_pending.remove(0, end + Marker.size());
        protocol::SendingData answer;
        answer.ParseFromArray(raw.constData(), raw.size());
        m_rawAnswers.append(raw);
        m_answers.append(answer);
        emit answerReceived(answer);
    }
}

void FakeTracker::send(const protocol::SendingData& packet, int chunkSize)
{
    QByteArray bytes(int(packet.ByteSizeLong()), Qt::Uninitialized);
    packet.SerializeToArray(bytes.data(), bytes.size());
    sendRaw(bytes + Marker, chunkSize);
}

void FakeTracker::sendRaw(const QByteArray& bytes, int chunkSize)
{
    if (!m_client)
        return;
    if (chunkSize <= 0) {
        m_client->write(bytes);
        m_client->flush();
        return;
    }
    for (int at = 0; at < bytes.size(); at += chunkSize) {
        m_client->write(bytes.mid(at, chunkSize));
        m_client->flush();
    }
}

void FakeTracker::sendGarbage()
{
    // A field tag of wire type 7 does not exist: no parser accepts it.
    sendRaw(QByteArray::fromHex("0f0f0f") + Marker);
}

void FakeTracker::sendFlood(int size)
{
    sendRaw(QByteArray(size, 'x'));
}

void FakeTracker::dropClient()
{
    if (m_client)
        m_client->abort();
}

bool FakeTracker::waitForAnswers(int count, int timeoutMs)
{
    return spinUntil([&]() { return m_answers.size() >= count; }, timeoutMs);
}

void FakeTracker::clear()
{
    m_received.clear();
    m_answers.clear();
    m_rawAnswers.clear();
}

} // namespace zelttest
