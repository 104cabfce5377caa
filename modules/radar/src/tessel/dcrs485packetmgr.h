#ifndef DCRS485PACKETMGR_H
#define DCRS485PACKETMGR_H

#include "dcpacketmgr.h"

#include <QQueue>
#include <QSerialPort>
#include <QString>

class QTimer;

/// The master end of the radar unit's RS-485 link: pings the unit, sends state frames one
/// request at a time, assembles and checks the frames that arrive and delivers the answers.
/// The link counts as connected from the first valid answer and as disconnected when an answer
/// does not come in time.
class DcRs485PacketMgr : public DcPacketMgr
{
    Q_OBJECT

public:
    enum State
    {
        DisconnectedState = 0,
        ConnectingState = 1,
        ConnectedState = 2
    };

    explicit DcRs485PacketMgr(QObject* parent = nullptr);
    ~DcRs485PacketMgr() override;

    /// Each ignored while started.
    void setPortName(const QString& name);
    void setBaudRate(QSerialPort::BaudRate rate);
    void setSlaveAddr(quint8 addr);

    /// Time limits in milliseconds: a whole frame from its first sync byte (100), an answer to a
    /// request (600), the pause from a response time-out to the next ping (700) and the wait for
    /// a written frame to leave (500). Ignored while started.
    void setTimeouts(int rxPacketMs, int responseMs, int pingMs, int writeWaitMs);

signals:
    void opened();
    void openFailed();
    void closed();
    void connected();
    void connecting();
    void disconnected();

public slots:
    void start() override;
    void stop() override;
    /// Sends a frame skeleton (10 to 255 bytes); header, sequence number and CRC are filled in.
    void writePacket(QByteArray packet) override;
    void quit();
    void formPacket() override;

protected slots:
    void errorHandler(QSerialPort::SerialPortError error);

private slots:
    void resetRxPacket();
    void procResponseTout();
    void procPingTout();

private:
    void enqueuePacket(QByteArray& packet);
    void procTxQueue();
    void handleAnswer(const QByteArray& frame);
    void discardRxPacket();

    QSerialPort* serialPort;
    QString portName;
    QSerialPort::BaudRate baudRate = QSerialPort::UnknownBaud;
    bool baudRateSet = false;
    quint8 slaveAddr = 1;
    bool started = false;
    QQueue<QByteArray> txPacketQueue;
    QByteArray rxPacket;
    int rxPacketTout = 100;
    int responseTout = 600;
    int pingTout = 700;
    int writeTout = 500;
    State curState = DisconnectedState;
    QByteArray pingPacket;
    QTimer* rxPacketTimer;
    QTimer* responseTimer;
    QTimer* pingTimer;
};

#endif // DCRS485PACKETMGR_H
