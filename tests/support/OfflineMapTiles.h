#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QTcpServer>
#include <QThread>

#include <atomic>
#include <mutex>
#include <vector>

class QTcpSocket;

namespace zelttest {

/// Writes tile provider files for every map type of the "osm" map plug-in into \a directory and
/// returns the address to give the plug-in as "osm.mapping.providersrepository.address": the
/// plug-in then reads its providers from these files and its tiles from an empty folder beside
/// them, so a map shows blank tiles and nothing goes to the network.
QString offlineTileProviders(const QString& directory);

/// The same with the tiles at \a urlTemplate, an address with the plug-in's "%z", "%x" and "%y".
QString tileProviders(const QString& directory, const QString& urlTemplate);

/// A tile server on loopback, in a thread of its own so that none of its objects counts as the
/// program's, over the connections the client keeps open. It answers as a server on a good
/// network, a slow one (each tile a second after it was asked), or one that stalls: a host that
/// lost power mid-answer or a firewall that dropped the connection's state, whose connections
/// take every request and never answer, and never close. A connection that stalled stays so when
/// the server answers again, as HTTP answers a connection's requests in their order; new
/// connections are answered. It counts the tiles asked, answered, and dropped with their
/// connection, and keeps when each tile was asked.
class TileServer
{
public:
    enum class Mode { Answering, Slow, Stalling };
    static constexpr int slowDelayMs = 1000;

    /// One tile asked: when (on elapsedMs()), and which.
    struct Request
    {
        qint64 atMs;
        int z;
        int x;
        int y;
    };

    explicit TileServer(Mode mode = Mode::Slow);
    ~TileServer();
    TileServer(const TileServer&) = delete;
    TileServer& operator=(const TileServer&) = delete;

    /// How the tiles asked from now on are answered.
    void setMode(Mode mode) { m_mode = mode; }
    QString urlTemplate() const;
    bool listening() const { return m_port != 0; }
    int asked() const { return m_asked; }
    int answered() const { return m_answered; }
    /// Asked and neither answered nor dropped.
    int waiting() const { return m_asked - m_answered - m_dropped; }
    /// The client's connections that are open.
    int connections() const { return m_connections; }
    /// The time since the server started, the clock of the requests.
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    std::vector<Request> requests() const;

private:
    void take();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    QByteArray m_tile;
    QElapsedTimer m_clock;
    QThread m_thread;
    QTcpServer m_server;
    quint16 m_port = 0;
    /// Of the server's thread: each connection's tiles asked and not yet answered, whether it
    /// stalled, and what it sent that is not a whole request yet.
    QHash<QTcpSocket*, int> m_pending;
    QHash<QTcpSocket*, bool> m_stalled;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::atomic<Mode> m_mode;
    std::atomic<int> m_asked {0};
    std::atomic<int> m_answered {0};
    std::atomic<int> m_dropped {0};
    std::atomic<int> m_connections {0};
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};

} // namespace zelttest
