#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

class QTcpServer;

namespace zelttest {

/// The radar unit's end of the Ethernet link: a loopback TCP server that takes one client at a
/// time, records every byte the client sends and sends whatever a test asks, whole packets or
/// raw bytes. With registers enabled it answers register reads (type 252) with read responses
/// (type 251) and stores register writes (type 253); a write to the command register (bank 4,
/// 0x0300) also sets the mode register (0x0200), as the unit does once it has switched.
///
/// It does not use the radar protocol library: its checksum is computed bit by bit here, so that
/// the library's packets are checked against an independent implementation.
class FakeRadarUnit : public QObject
{
    Q_OBJECT

public:
    explicit FakeRadarUnit(QObject* parent = nullptr);
    ~FakeRadarUnit() override;

    bool listen(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    void close();
    QString host() const;
    quint16 port() const;

    bool hasClient() const;
    /// Closes the client's connection.
    void dropClient();
    /// The client's socket, for tests that look at the connection itself.
    QTcpSocket* client() const { return m_client; }

    /// Sends bytes as they are, in one write.
    void sendRaw(const QByteArray& bytes);
    /// A whole debug packet with a valid header checksum.
    static QByteArray packet(quint8 type, const QByteArray& payload, quint8 recipient = 0, quint8 sender = 10,
                             quint8 tag = 0);
    /// CRC-16/MODBUS, bit by bit.
    static quint16 crc16(const QByteArray& bytes);

    /// Everything the client has sent since the last clear.
    QByteArray received() const { return m_received; }
    /// The client's bytes cut into packets by their length fields (a trailing part is left out).
    QList<QByteArray> receivedPackets() const;
    void clearReceived() { m_received.clear(); }

    void setRegistersEnabled(bool enabled) { m_registersEnabled = enabled; }
    void setRegister(quint16 bank, quint16 address, quint16 value);
    quint16 registerValue(quint16 bank, quint16 address) const;
    /// When false, register reads get no answer (the unit stays silent).
    void setAnswering(bool answering) { m_answering = answering; }
    int readRequests() const { return m_readRequests; }
    /// Bitmap rows written through the bank 4 window 0x0500 to 0x0507, by (sector, range): the
    /// eight words of each row. After a set-up write to 0x0600 (sector in the top three bits of
    /// its low byte), reads of the window return the rows of that sector from range 0 upwards,
    /// one row per read request that reaches 0x0507, a blank row where none was written.
    QList<quint16> bitmapRow(int sector, int range) const { return m_bitmapRows.value(qMakePair(sector, range)); }
    int bitmapRowCount() const { return m_bitmapRows.size(); }

signals:
    void clientConnected();
    void bytesReceived();

private:
    void onNewConnection();
    void onReadyRead();
    void answerRegisters();

    QTcpServer* m_server;
    QPointer<QTcpSocket> m_client;
    QByteArray m_received;
    int m_answeredUpTo = 0;
    bool m_registersEnabled = false;
    bool m_answering = true;
    int m_readRequests = 0;
    QHash<quint32, quint16> m_registers;
    QHash<QPair<int, int>, QList<quint16>> m_bitmapRows;
    QList<quint16> m_rowInWriting;
    int m_readoutSector = -1;
    int m_readoutRange = 0;
    quint8 m_tag = 0;
};

} // namespace zelttest
