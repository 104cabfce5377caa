#include <http/HttpExceptions>
#include <http/WebSocketServer>

#include <exception/MissingEntity>
#include <json/JsonUtilities>
#include <log/Log2>
#include <qt/Strings>

#include <QHostAddress>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <vector>

namespace http {

namespace {

QString socketIdentifier(QWebSocket* peer)
{
    return QStringLiteral("%1:%2").arg(peer->peerAddress().toString(), QString::number(peer->peerPort()));
}

QHostAddress listenAddress(const QString& host)
{
    if (host == QLatin1String("any"))
        return QHostAddress(QHostAddress::Any);
    if (host == QLatin1String("localhost"))
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(host);
}

} // namespace

WebSocketServer::WebSocketServer(ConnectionSettings config, QObject* parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_server(new QWebSocketServer(QStringLiteral("ORVEX server"), QWebSocketServer::NonSecureMode, this))
{
    qRegisterMetaType<QWebSocket*>("QWebSocket*");
    qRegisterMetaType<http::WebSocketServer::PeerId>("http::WebSocketServer::PeerId");
}

WebSocketServer::~WebSocketServer() = default;

void WebSocketServer::listen()
{
    if (!m_server->listen(listenAddress(m_config.host), static_cast<quint16>(m_config.port))) {
        const std::string text = strings::toUtf8(m_server->errorString());
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "Websocket server listen failed with " << static_cast<int>(m_server->error()) << " (" << text << ")";
        BOOST_THROW_EXCEPTION(exception::NetworkError() << exception::NetworkInfo(text));
    }
    APPKIT_LOG(appkit::logger::SeverityLevel::Info)
        << "Websocket server listening on: " << m_config.host << ":" << m_config.port;
    connect(m_server, &QWebSocketServer::newConnection, this, &WebSocketServer::saveConnection);
    connect(m_server, &QWebSocketServer::closed, this, &WebSocketServer::dropConnections);
}

int WebSocketServer::port() const
{
    return m_server->serverPort();
}

void WebSocketServer::broadcast(const QJsonObject& object)
{
    QMetaObject::invokeMethod(this, "sendObject", Qt::QueuedConnection, Q_ARG(QJsonObject, object));
}

void WebSocketServer::send(const PeerId& peerId, const QJsonObject& object)
{
    if (QThread::currentThread() != thread()) {
        // The table belongs to the server's thread: look the peer up there.
        QMetaObject::invokeMethod(this, "sendToPeer", Qt::QueuedConnection, Q_ARG(QString, peerId),
                                  Q_ARG(QJsonObject, object));
        return;
    }
    QWebSocket* socket = findPeer(peerId);
    if (!socket)
        BOOST_THROW_EXCEPTION(exception::MissingEntity() << exception::KeyInfo(strings::toUtf8(peerId)));
    QMetaObject::invokeMethod(this, "sendObject", Qt::QueuedConnection, Q_ARG(QWebSocket*, socket),
                              Q_ARG(QJsonObject, object));
}

void WebSocketServer::sendToPeer(const QString& peerId, const QJsonObject& object)
{
    if (QWebSocket* socket = findPeer(peerId))
        sendObject(socket, object);
    else
        APPKIT_LOG(appkit::logger::SeverityLevel::Warning)
            << "Websocket client " << peerId << " is unknown, message dropped";
}

QWebSocket* WebSocketServer::findPeer(const PeerId& peerId) const
{
    for (const auto& [socket, id] : m_connections) {
        if (id == peerId)
            return socket;
    }
    return nullptr;
}

void WebSocketServer::sendObject(const QJsonObject& object)
{
    if (m_connections.empty())
        return;
    // Peers in the order of their identifiers, as a table keyed by identifier would give them.
    std::vector<std::pair<const PeerId*, QWebSocket*>> peers;
    peers.reserve(m_connections.size());
    for (const auto& [socket, id] : m_connections)
        peers.emplace_back(&id, socket);
    std::stable_sort(peers.begin(), peers.end(),
                     [](const auto& left, const auto& right) { return *left.first < *right.first; });
    // Every peer gets the same bytes: the object is written once for all of them.
    const QByteArray message = json::toByteArray(object, QJsonDocument::Compact);
    for (const auto& peer : peers)
        peer.second->sendBinaryMessage(message);
}

void WebSocketServer::sendObject(QWebSocket* socket, const QJsonObject& object)
{
    socket->sendBinaryMessage(json::toByteArray(object, QJsonDocument::Compact));
}

void WebSocketServer::saveConnection()
{
    QWebSocket* socket = m_server->nextPendingConnection();
    if (!socket)
        return;
    socket->setParent(this);
    const PeerId id = socketIdentifier(socket);
    APPKIT_LOG(appkit::logger::SeverityLevel::Info) << "Websocket client connected from: " << id;
    connect(socket, &QWebSocket::disconnected, this, &WebSocketServer::removeSocket);
    m_connections.emplace(socket, id);
    emit clientConnected(id);
}

void WebSocketServer::dropConnections()
{
    m_connections.clear();
}

void WebSocketServer::removeSocket()
{
    auto* socket = qobject_cast<QWebSocket*>(sender());
    if (!socket)
        return;
    const auto found = m_connections.find(socket);
    const PeerId id = found != m_connections.end() ? found->second : socketIdentifier(socket);
    APPKIT_LOG(appkit::logger::SeverityLevel::Info) << "Websocket client disconnected: " << id;
    if (found != m_connections.end())
        m_connections.erase(found);
    socket->deleteLater();
    emit clientDisconnected(id);
}

} // namespace http
