#include "frontend/events/Provider.h"

#include <log/Log2>

#include <QWebSocket>

using appkit::logger::SeverityLevel;

Provider::Provider(const QString& name, const QUrl& url, QObject* parent)
    : QObject(parent)
    , m_name(name)
{
    Q_UNUSED(url)
}

Provider::~Provider()
{
    delete m_broadcastServerSocket;
}

QWebSocket* Provider::socket() const
{
    return m_broadcastServerSocket;
}

void Provider::initSocket(const QUrl& url)
{
    // Deleted at once, with its connections: nothing of the old socket reaches the feed.
    delete m_broadcastServerSocket;
    m_broadcastServerSocket = new QWebSocket(QString(), QWebSocketProtocol::Version13, nullptr);
    APPKIT_LOG(SeverityLevel::Debug) << QStringLiteral("%1: connecting to ").arg(m_name) << url.toString();
    connect(m_broadcastServerSocket, &QWebSocket::binaryMessageReceived, this,
            [this](const QByteArray& message) { processMessage(message); });
    QWebSocket* socket = m_broadcastServerSocket;
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, socket](QAbstractSocket::SocketError error) {
                APPKIT_LOG(SeverityLevel::Warning) << QStringLiteral("Error occurred on WebSocket of %1: ").arg(m_name)
                                                   << static_cast<int>(error) << " (" << socket->errorString() << ")";
            });
}

void Provider::openSocket(const QUrl& url)
{
    Q_ASSERT(m_broadcastServerSocket);
    if (m_broadcastServerSocket)
        m_broadcastServerSocket->open(url);
}

void Provider::updateSocket(const QUrl& url)
{
    initSocket(url);
    openSocket(url);
    emit socketUpdated();
}

const QString& Provider::name() const
{
    return m_name;
}
