#include "core/events/EventManager.h"

namespace oculon {

namespace {

/// A position in a vector of events, held by index so that appending does not invalidate it.
class VectorPosition : public InputIterator<Event>::Wrapper
{
public:
    VectorPosition(std::vector<Event>* events, std::size_t index)
        : m_events(events)
        , m_index(index)
    { }

    std::shared_ptr<Wrapper> clone() const override { return std::make_shared<VectorPosition>(*this); }
    Event& dereference() const override { return m_events->at(m_index); }
    void increment() override { ++m_index; }
    bool equal(const Wrapper& other) const override
    {
        const auto* position = dynamic_cast<const VectorPosition*>(&other);
        return position && position->m_events == m_events && position->m_index == m_index;
    }

private:
    std::vector<Event>* m_events;
    std::size_t m_index;
};

} // namespace

EventProvider::EventProvider(QObject* parent)
    : QObject(parent)
{ }

EventStorage::Iterator VectorEventStorage::store(const Event& event)
{
    m_events.push_back(event);
    return at(m_events.size() - 1);
}

EventStorage::Iterator VectorEventStorage::begin()
{
    return at(0);
}

EventStorage::Iterator VectorEventStorage::end()
{
    return at(m_events.size());
}

EventStorage::Iterator VectorEventStorage::at(std::size_t index)
{
    return Iterator(std::make_shared<VectorPosition>(&m_events, index));
}

EventManager::EventManager(std::unique_ptr<EventStorage> storage, QObject* parent)
    : EventProvider(parent)
    , m_storage(std::move(storage))
{ }

EventManager::~EventManager()
{
    m_storage.reset();
}

std::vector<Event> EventManager::fetch() const
{
    std::vector<Event> events;
    auto it = m_storage->begin();
    const auto end = m_storage->end();
    while (it != end) {
        events.push_back(*it);
        ++it;
    }
    return events;
}

void EventManager::post(const Event::Payload& payload, Event::Facility facility, Event::Priority priority)
{
    Event event {QUuid::createUuid(), QDateTime::currentDateTime(), payload, Event::NOFLAGS, priority, facility};
    m_storage->store(event);
    emit newEvent(event);
}

} // namespace oculon
