#ifndef DCPACKETMGR_H
#define DCPACKETMGR_H

#include <QByteArray>
#include <QObject>

/// Moves whole packets between the library and one radar unit over one link.
class DcPacketMgr : public QObject
{
    Q_OBJECT

public:
    explicit DcPacketMgr(QObject* parent = nullptr);
    ~DcPacketMgr() override;

signals:
    /// A whole packet received and accepted, header included.
    void readyPacket(QByteArray packet);
    /// A packet just written to the link, exactly as written.
    void readyFeedbackPacket(QByteArray packet);
    /// The manager has shut down for good.
    void finished();

public slots:
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void writePacket(QByteArray packet) = 0;

protected slots:
    virtual void formPacket() = 0;
};

#endif // DCPACKETMGR_H
