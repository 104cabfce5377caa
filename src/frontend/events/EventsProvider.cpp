#include "frontend/events/EventsProvider.h"

#include <core/events/Event2Json.h>

#include <json/JsonParser>
#include <json/JsonUtilities>
#include <log/Log2>

#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <stdexcept>

namespace oculon {

namespace {

using appkit::logger::SeverityLevel;

const QString typeKey = QStringLiteral("type");
const QString eventKey = QStringLiteral("event");
const QString eventsKey = QStringLiteral("events");
const QString eventType = QStringLiteral("event");
const QString eventsType = QStringLiteral("events");
const QString fetchRoute = QStringLiteral("fetch");
constexpr int fetchDelayMs = 100;

/// Whether \a object carries "type" equal to \a type; a "type" that is not a string throws.
bool hasType(const QJsonObject& object, const QString& type)
{
    return object.contains(typeKey) && json::fromObject<QString>(object, typeKey) == type;
}

} // namespace

EventsProvider::EventsProvider(const QUrl& url, std::shared_ptr<http::HttpClient> client, QObject* parent)
    : Provider(QStringLiteral("EventsProvider"), url, parent)
    , m_client(std::move(client))
{
    Q_ASSERT(m_client);
    EventsProvider::updateSocket(url);
}

EventsProvider::~EventsProvider() = default;

void EventsProvider::updateSocket(const QUrl& url)
{
    initSocket(url);
    connect(socket(), &QWebSocket::connected, this,
            [this] { QTimer::singleShot(fetchDelayMs, this, &EventsProvider::fetch); });
    openSocket(url);
}

int EventsProvider::count() const
{
    return static_cast<int>(m_events.size());
}

const Event& EventsProvider::get(int index) const
{
    if (index < 0 || index >= count())
        throw std::out_of_range("event index out of range");
    return m_events[static_cast<std::size_t>(index)];
}

void EventsProvider::fetch()
{
    // The reply may come after the feed is gone; it is dropped then.
    QPointer<EventsProvider> self(this);
    m_client->httpPost(fetchRoute, QJsonObject())
        .onSuccess([self](const QJsonObject& reply) {
            if (self)
                self->onFetched(reply);
        })
        .run();
}

void EventsProvider::onFetched(const QJsonObject& reply)
{
    // Every element is read before anything is announced, so a bad one drops the reply whole.
    std::vector<Event> events;
    try {
        if (!hasType(reply, eventsType))
            return;
        const QJsonValue list = reply.value(eventsKey);
        if (!list.isArray())
            return;
        for (const QJsonValue& element : list.toArray())
            events.push_back(json::fromValue<Event>(element));
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << name() << ": dropped an unreadable events reply: " << error.what();
        return;
    }
    append(std::move(events));
}

void EventsProvider::processMessage(const QByteArray& message)
{
    Event event;
    try {
        const QJsonObject object = json::fromByteArray(message);
        if (!hasType(object, eventType))
            return;
        event = json::fromObject<Event>(object, eventKey);
    } catch (const std::exception& error) {
        APPKIT_LOG(SeverityLevel::Warning) << name() << ": dropped an unreadable event message: " << error.what();
        return;
    }
    append({event});
}

void EventsProvider::append(std::vector<Event> events)
{
    if (events.empty())
        return;
    const int from = count();
    const int to = from + static_cast<int>(events.size()) - 1;
    emit aboutToInsert(from, to);
    m_events.insert(m_events.end(), events.begin(), events.end());
    emit inserted(from, to);
}

} // namespace oculon
