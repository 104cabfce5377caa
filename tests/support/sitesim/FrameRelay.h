#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QTcpServer;

namespace zelttest::sitesim {

/// A WebSocket relay in front of a device service's WebSocket server, for the faults a Qt server
/// cannot show: it forwards both ways, and can slip frames of its own between the server's whole
/// frames (text that is not JSON, random bytes) or go silent, holding every connection open while
/// it forwards nothing, pongs included.
class FrameRelay : public QObject
{
    Q_OBJECT

public:
    FrameRelay(QString address, int publicPort, int innerPort, QObject* parent = nullptr);
    ~FrameRelay() override;

    /// False when the public port cannot be bound.
    bool listen();

    /// Queues an unmasked frame for every open connection: \a text chooses a text frame, else binary.
    void inject(const QByteArray& payload, bool text);
    /// Silent: nothing passes any more, either way; open connections stay open.
    void setSilent(bool silent);
    bool silent() const { return m_silent; }

    /// One frame as a server sends it (FIN set, no mask).
    static QByteArray frame(const QByteArray& payload, bool text);

private:
    struct Link;
    void accept();

    QString m_address;
    int m_publicPort;
    int m_innerPort;
    bool m_silent = false;
    QTcpServer* m_server;
    std::vector<std::shared_ptr<Link>> m_links;
};

} // namespace zelttest::sitesim
