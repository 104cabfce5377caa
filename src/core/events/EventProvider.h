#pragma once

#include "core/events/Event.h"

#include <QObject>
#include <QtPlugin>

#include <vector>

namespace oculon {

/// The reading side of the events: all stored events, and each new one as it comes.
class EventProvider : public QObject
{
    Q_OBJECT

public:
    explicit EventProvider(QObject* parent);

    virtual std::vector<Event> fetch() const = 0;

signals:
    void newEvent(const oculon::Event& event);
};

/// The posting side of the events.
class EventBox
{
public:
    virtual void post(const Event::Payload& payload, Event::Facility facility, Event::Priority priority) = 0;

protected:
    ~EventBox() = default;
};

} // namespace oculon

Q_DECLARE_INTERFACE(oculon::EventBox, "EventBox")
