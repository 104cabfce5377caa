#include "FakeRadarUnit.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace zelttest {

namespace {

quint16 le16(const QByteArray& bytes, int at)
{
    return static_cast<quint16>(static_cast<quint8>(bytes.at(at)) | (static_cast<quint8>(bytes.at(at + 1)) << 8));
}

void appendLe16(QByteArray& bytes, quint16 value)
{
    bytes.append(static_cast<char>(value & 0xFF)).append(static_cast<char>(value >> 8));
}

} // namespace

FakeRadarUnit::FakeRadarUnit(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeRadarUnit::onNewConnection);
}

FakeRadarUnit::~FakeRadarUnit() = default;

bool FakeRadarUnit::listen(const QHostAddress& address, quint16 port)
{
    return m_server->listen(address, port);
}

void FakeRadarUnit::close()
{
    m_server->close();
}

QString FakeRadarUnit::host() const
{
    return m_server->serverAddress().toString();
}

quint16 FakeRadarUnit::port() const
{
    return m_server->serverPort();
}

bool FakeRadarUnit::hasClient() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void FakeRadarUnit::dropClient()
{
    if (m_client)
        m_client->close();
}

void FakeRadarUnit::sendRaw(const QByteArray& bytes)
{
    if (m_client) {
        m_client->write(bytes);
        m_client->flush();
    }
}

quint16 FakeRadarUnit::crc16(const QByteArray& bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ 0xA001) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

QByteArray FakeRadarUnit::packet(quint8 type, const QByteArray& payload, quint8 recipient, quint8 sender, quint8 tag)
{
    QByteArray bytes;
    appendLe16(bytes, static_cast<quint16>(payload.size()));
    bytes.append(static_cast<char>(type))
        .append(static_cast<char>(recipient))
        .append(static_cast<char>(sender))
        .append(static_cast<char>(tag));
    appendLe16(bytes, crc16(bytes));
    return bytes + payload;
}

QList<QByteArray> FakeRadarUnit::receivedPackets() const
{
    QList<QByteArray> packets;
    int at = 0;
    while (m_received.size() - at >= 8) {
        const int len = le16(m_received, at);
        if (m_received.size() - at < 8 + len)
            break;
        packets.append(m_received.mid(at, 8 + len));
        at += 8 + len;
    }
    return packets;
}

void FakeRadarUnit::setRegister(quint16 bank, quint16 address, quint16 value)
{
    m_registers.insert((quint32(bank) << 16) | address, value);
}

quint16 FakeRadarUnit::registerValue(quint16 bank, quint16 address) const
{
    return m_registers.value((quint32(bank) << 16) | address, 0);
}

void FakeRadarUnit::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_client)
            m_client->deleteLater();
        m_client = socket;
        m_received.clear();
        m_answeredUpTo = 0;
        connect(socket, &QTcpSocket::readyRead, this, &FakeRadarUnit::onReadyRead);
        emit clientConnected();
    }
}

void FakeRadarUnit::onReadyRead()
{
    m_received.append(m_client->readAll());
    if (m_registersEnabled)
        answerRegisters();
    emit bytesReceived();
}

void FakeRadarUnit::answerRegisters()
{
    while (m_received.size() - m_answeredUpTo >= 8) {
        const int len = le16(m_received, m_answeredUpTo);
        if (m_received.size() - m_answeredUpTo < 8 + len)
            return;
        const QByteArray request = m_received.mid(m_answeredUpTo, 8 + len);
        m_answeredUpTo += 8 + len;
        const quint8 type = static_cast<quint8>(request.at(2));
        if ((type != 252 && type != 253) || len < 4)
            continue;
        const quint16 bank = le16(request, 8);
        const int pairs = (len - 4) / 4;
        if (type == 253) {
            for (int k = 0; k < pairs; ++k) {
                const quint16 address = le16(request, 12 + 4 * k);
                const quint16 value = le16(request, 14 + 4 * k);
                setRegister(bank, address, value);
                if (bank == 4 && address == 0x0300)
                    setRegister(4, 0x0200, value);
                if (bank == 4 && address >= 0x0500 && address <= 0x0507) {
                    if (address == 0x0500)
                        m_rowInWriting.clear();
                    m_rowInWriting.append(value);
                    if (address == 0x0507 && m_rowInWriting.size() == 8) {
                        const int head = m_rowInWriting.first();
                        const int range = ((head & 0x0F) << 8) | (head >> 8);
                        m_bitmapRows.insert(qMakePair((head & 0xFF) >> 5, range), m_rowInWriting);
                    }
                }
                if (bank == 4 && address == 0x0600) {
                    m_readoutSector = (value & 0xFF) >> 5;
                    m_readoutRange = 0;
                }
            }
            continue;
        }
        ++m_readRequests;
        if (!m_answering)
            continue;
        QByteArray payload;
        appendLe16(payload, bank);
        appendLe16(payload, static_cast<quint16>(pairs));
        bool rowRead = false;
        for (int k = 0; k < pairs; ++k) {
            const quint16 address = le16(request, 12 + 4 * k);
            appendLe16(payload, address);
            quint16 value = registerValue(bank, address);
            if (bank == 4 && address >= 0x0500 && address <= 0x0507 && m_readoutSector >= 0) {
                const int r = m_readoutRange;
                QList<quint16> row = m_bitmapRows.value(qMakePair(m_readoutSector, r));
                if (row.isEmpty())
                    row = {static_cast<quint16>((m_readoutSector << 5) | (r >> 8) | ((r & 0xFF) << 8)), 0x3AC4, 0, 0, 0, 0, 0, 0};
                value = row.value(address - 0x0500);
                rowRead = rowRead || address == 0x0507;
            }
            appendLe16(payload, value);
        }
        if (rowRead)
            m_readoutRange += 4;
        sendRaw(packet(251, payload, 0, 10, m_tag++));
    }
}

} // namespace zelttest
