#pragma once

#include "frontend/events/Provider.h"

#include <core/events/Event.h>

#include <http/HttpClient>

#include <QJsonObject>

#include <memory>
#include <vector>

namespace oculon {

/// The events of one event server, in the order they arrived: each pushed event, and the server's
/// whole list fetched 100 ms after every connection of the socket. Only ever appends.
/// Unreadable frames and replies are dropped whole, with a Warning naming the feed.
class EventsProvider : public Provider
{
    Q_OBJECT

public:
    /// Makes the socket and starts opening it. \a client (required) reaches the server's
    /// "fetch" route.
    EventsProvider(const QUrl& url, std::shared_ptr<http::HttpClient> client, QObject* parent);
    ~EventsProvider() override;

    /// A new socket on \a url; the events held stay.
    void updateSocket(const QUrl& url) override;

    int count() const;
    /// Throws std::out_of_range outside 0 .. count() - 1.
    const Event& get(int index) const;

signals:
    /// Rows \a from to \a to (both included) are about to be appended; inserted() follows once
    /// exactly those are.
    void aboutToInsert(int from, int to);
    void inserted(int from, int to);

private slots:
    void processMessage(const QByteArray& message) override;
    void fetch();

private:
    void onFetched(const QJsonObject& reply);
    void append(std::vector<Event> events);

    std::shared_ptr<http::HttpClient> m_client;
    std::vector<Event> m_events;
};

} // namespace oculon
