#include "frontend/events/EventController.h"

#include <core/events/Event2Json.h>

#include <QJsonArray>

namespace oculon {

EventController::EventController(std::shared_ptr<http::HttpServer> server,
                                 std::shared_ptr<http::WebSocketServer> broadcastServer,
                                 std::shared_ptr<EventProvider> eventProvider, QObject* parent)
    : QObject(parent)
    , m_server(std::move(server))
    , m_broadcastServer(std::move(broadcastServer))
    , m_eventProvider(std::move(eventProvider))
{
    if (m_eventProvider)
        connect(m_eventProvider.get(), &EventProvider::newEvent, this, &EventController::notify);
}

EventController::~EventController()
{
    // The source first, then the broadcast server, then the HTTP server.
    m_eventProvider.reset();
    m_broadcastServer.reset();
    m_server.reset();
}

void EventController::notify(const Event& event)
{
    if (!m_broadcastServer)
        return;
    m_broadcastServer->broadcast(QJsonObject {{QStringLiteral("type"), QStringLiteral("event")},
                                              {QStringLiteral("event"), json::toValue(event)}});
}

QJsonObject EventController::handleFetch(const QJsonObject& request)
{
    Q_UNUSED(request)
    QJsonArray events;
    if (m_eventProvider) {
        for (const Event& event : m_eventProvider->fetch())
            events.append(json::toValue(event));
    }
    return QJsonObject {{QStringLiteral("type"), QStringLiteral("events")}, {QStringLiteral("events"), events}};
}

} // namespace oculon
