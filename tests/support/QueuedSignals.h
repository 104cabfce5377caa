#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <QVariantList>

#include <type_traits>

namespace zelttest {

/// Records each emission of one signal, with its arguments, on the test's own thread, whichever
/// thread sends it. A QSignalSpy connects directly: a signal sent from a worker (a pool task, a
/// thread of the program's) writes into the spy on that thread while the test's thread reads it
/// or destroys it. The record takes each emission through a queued connection to itself, an
/// object of the test's thread; an emission still on its way when the record goes is dropped
/// with its posted events. The arguments' types are registered with the meta-type system, as
/// any queued connection needs.
class QueuedSignals : public QObject
{
public:
    template<typename Sender, typename Owner, typename... Arguments>
    QueuedSignals(const Sender* sender, void (Owner::*signal)(Arguments...))
    {
        connect(
            sender, signal, this,
            [this](Arguments... arguments) {
                m_emissions.append(QVariantList {QVariant::fromValue(std::decay_t<Arguments>(arguments))...});
            },
            Qt::QueuedConnection);
    }

    /// The emissions that arrived so far.
    int count() const { return m_emissions.size(); }
    bool isEmpty() const { return m_emissions.isEmpty(); }
    /// The arguments of the emission \a index.
    const QVariantList& at(int index) const { return m_emissions.at(index); }

private:
    QList<QVariantList> m_emissions;
};

} // namespace zelttest
