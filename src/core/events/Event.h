#pragma once

#include <QDateTime>
#include <QFlags>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace oculon {

/// A short notice raised by a component: text and link, urgency and what it concerns.
struct Event
{
    Q_GADGET

public:
    using ID = QUuid;

    struct Payload
    {
        QString text;
        QUrl link;
    };

    enum Flag : quint32 {
        NOFLAGS = 0,
        FETCHED = 1,
        HANDLED = 2,
    };
    using Flags = QFlags<Flag>;

    /// The lower the number, the more urgent.
    enum Priority : quint32 {
        HIGHEST = 0,
        VERYHIGH = 1,
        HIGH = 2,
        MEDIUM = 3,
        LOW = 4,
        VERYLOW = 5,
        LOWEST = 6,
    };
    Q_ENUM(Priority)

    enum Facility : quint32 {
        RADAR = 0,
        TARGET = 1,
    };
    Q_ENUM(Facility)

    ID id;
    QDateTime timestamp;
    Payload payload;
    Flags flags;
    Priority priority;
    Facility facility;
};

} // namespace oculon
