#include "OfflineMapTiles.h"

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace zelttest {

QString offlineTileProviders(const QString& directory)
{
    const QDir root(directory);
    return tileProviders(directory,
                         QUrl::fromLocalFile(root.filePath(QStringLiteral("tiles"))).toString()
                             + QStringLiteral("/%z/%x/%y.png"));
}

QString tileProviders(const QString& directory, const QString& urlTemplate)
{
    const QDir root(directory);
    root.mkpath(QStringLiteral("providers"));
    for (const char* type : {"street", "satellite", "cycle", "transit", "night-transit", "terrain", "hiking"}) {
        QFile file(root.filePath(QStringLiteral("providers/") + QString::fromLatin1(type)));
        if (!file.open(QIODevice::WriteOnly))
            continue;
        const QJsonObject provider {
            {"UrlTemplate", urlTemplate}, {"ImageFormat", "png"},
            {"QImageFormat", "Indexed8"}, {"ID", QStringLiteral("offline-") + QString::fromLatin1(type)},
            {"MaximumZoomLevel", 19},     {"MapCopyRight", "offline"},
            {"DataCopyRight", "offline"}};
        file.write(QJsonDocument(provider).toJson());
    }
    return QUrl::fromLocalFile(root.filePath(QStringLiteral("providers"))).toString() + QLatin1Char('/');
}

TileServer::TileServer(Mode mode)
    : m_mode(mode)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(QColor(0xd8, 0xe4, 0xd0));
    QBuffer buffer(&m_tile);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    m_clock.start();
    m_thread.start();
    m_server.moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        &m_server,
        [this] {
            QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { take(); });
            if (m_server.listen(QHostAddress::LocalHost))
                m_port = m_server.serverPort();
        },
        Qt::BlockingQueuedConnection);
}

TileServer::~TileServer()
{
    QMetaObject::invokeMethod(
        &m_server,
        [this] {
            for (QTcpSocket* socket : m_server.findChildren<QTcpSocket*>())
                delete socket;
            m_server.close();
            m_server.moveToThread(QCoreApplication::instance()->thread());
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString TileServer::urlTemplate() const
{
    return QStringLiteral("http://127.0.0.1:%1/%z/%x/%y.png").arg(m_port);
}

std::vector<TileServer::Request> TileServer::requests() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void TileServer::take()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        ++m_connections;
        m_pending.insert(socket, 0);
        m_stalled.insert(socket, false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            m_dropped += m_pending.take(socket);
            m_stalled.remove(socket);
            m_buffers.remove(socket);
            --m_connections;
            socket->deleteLater();
        });
    }
}

void TileServer::read(QTcpSocket* socket)
{
    static const QRegularExpression path(QStringLiteral("^GET /(\\d+)/(\\d+)/(\\d+)\\.png"));
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (int end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QRegularExpressionMatch match = path.match(QString::fromLatin1(buffer.left(end)));
        buffer.remove(0, end + 4);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(
                {m_clock.elapsed(), match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()});
        }
        ++m_asked;
        ++m_pending[socket];
        const Mode mode = m_mode;
        if (mode == Mode::Stalling)
            m_stalled[socket] = true;
        if (m_stalled.value(socket))
            continue;
        if (mode == Mode::Answering)
            answer(socket);
        else
            QTimer::singleShot(slowDelayMs, socket, [this, socket] { answer(socket); });
    }
}

void TileServer::answer(QTcpSocket* socket)
{
    if (m_pending.value(socket) == 0)
        return;
    // "The tile services behind the two geo-service plug-ins lie outside the client: the map
    // draws what the plug-in delivers": a tile server answers each tile asked with its picture.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(m_tile.size())
                  + "\r\n\r\n" + m_tile);
    --m_pending[socket];
    ++m_answered;
}

} // namespace zelttest
