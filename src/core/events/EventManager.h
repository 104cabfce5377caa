#pragma once

#include "core/events/EventIterator.h"
#include "core/events/EventProvider.h"

#include <memory>
#include <vector>

namespace oculon {

/// Where the events are kept.
class EventStorage
{
public:
    using Iterator = InputIterator<Event>;

    virtual ~EventStorage() = default;
    /// Keeps the event; the result points at the stored copy.
    virtual Iterator store(const Event& event) = 0;
    virtual Iterator begin() = 0;
    virtual Iterator end() = 0;
};

/// An event storage in memory, in the order of posting.
class VectorEventStorage : public EventStorage
{
public:
    Iterator store(const Event& event) override;
    Iterator begin() override;
    Iterator end() override;

private:
    Iterator at(std::size_t index);

    std::vector<Event> m_events;
};

/// Stamps each posted notice into an event, stores it, then announces it.
class EventManager : public EventProvider, public EventBox
{
    Q_OBJECT
    Q_INTERFACES(oculon::EventBox)

public:
    EventManager(std::unique_ptr<EventStorage> storage, QObject* parent);
    ~EventManager() override;

    std::vector<Event> fetch() const override;
    void post(const Event::Payload& payload, Event::Facility facility, Event::Priority priority) override;

private:
    std::unique_ptr<EventStorage> m_storage;
};

} // namespace oculon
