#pragma once

#include <core/events/EventProvider.h>

#include <http/HttpServer>
#include <http/WebSocketServer>

#include <QJsonObject>
#include <QObject>

#include <memory>

namespace oculon {

/// The serving side of an event feed: pushes each new event of the source to the broadcast
/// server's peers as {"type": "event", "event": {...}} and answers a fetch with
/// {"type": "events", "events": [...]}, the messages the event feed reads. Its owner routes the
/// server's "fetch" to handleFetch.
class EventController : public QObject
{
    Q_OBJECT

public:
    EventController(std::shared_ptr<http::HttpServer> server, std::shared_ptr<http::WebSocketServer> broadcastServer,
                    std::shared_ptr<EventProvider> eventProvider, QObject* parent);
    ~EventController() override;

    /// Pushes \a event to every peer.
    void notify(const Event& event);
    /// Every event of the source, in its order; the request's content is not read.
    QJsonObject handleFetch(const QJsonObject& request);

private:
    std::shared_ptr<http::HttpServer> m_server;
    std::shared_ptr<http::WebSocketServer> m_broadcastServer;
    std::shared_ptr<EventProvider> m_eventProvider;
};

} // namespace oculon
