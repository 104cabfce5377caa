#pragma once

#include <QAbstractItemModel>
#include <QObject>

#include <string>
#include <vector>

namespace zelttest {

/// Records a model's change notifications, and any further signals a test adds, as short texts
/// in the order they came ("reset", "inserted 2 2", "removed 1 1", "changed 0 0", ...).
class ModelRecorder
{
public:
    explicit ModelRecorder(QAbstractItemModel& model);

    /// Records every emission of \a signal as \a name.
    template<typename Sender, typename Signal>
    void add(Sender* sender, Signal signal, const std::string& name)
    {
        QObject::connect(sender, signal, &m_context, [this, name] { m_events.push_back(name); });
    }

    std::vector<std::string> take();

private:
    QObject m_context;
    std::vector<std::string> m_events;
};

} // namespace zelttest
