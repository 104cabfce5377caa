#ifndef DCTCPPACKETMGR_H
#define DCTCPPACKETMGR_H

#include "dcdbgpacketframer.h"
#include "dcpacketmgr.h"

#include <QAbstractSocket>
#include <QString>

class QTcpSocket;

/// Exchanges debug packets with the radar unit as a TCP client. It never reconnects by itself: a
/// lost or refused connection leaves it stopped until it is started again.
class DcTcpPacketMgr : public DcPacketMgr
{
    Q_OBJECT

public:
    explicit DcTcpPacketMgr(QObject* parent = nullptr);
    ~DcTcpPacketMgr() override;

    /// Ignored while started.
    void setHost(const QString& hostName, quint16 port);
    void setWritingEnabled(bool enabled);

signals:
    void connected();
    void connecting();
    void disconnected();
    void hostLooking();

public slots:
    void start() override;
    void stop() override;
    void writePacket(QByteArray packet) override;

protected slots:
    void formPacket() override;

private slots:
    void errorHandler(QAbstractSocket::SocketError error);
    void stateHandler(QAbstractSocket::SocketState state);

private:
    int setKeepAliveParameters();

    QTcpSocket* socket;
    QString hostName;
    quint16 port = 0;
    DcDbgPacketFramer rxPacket;
    bool started = false;
    quint8 currentTag = 0;
    bool writingEnabled = true;
};

#endif // DCTCPPACKETMGR_H
