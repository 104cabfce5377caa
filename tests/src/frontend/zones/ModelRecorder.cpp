#include "ModelRecorder.h"

namespace zelttest {

ModelRecorder::ModelRecorder(QAbstractItemModel& model)
{
    const auto range = [](const char* what, int first, int last) {
        return std::string(what) + " " + std::to_string(first) + " " + std::to_string(last);
    };
    QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { m_events.push_back("reset"); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                     [this, range](const QModelIndex&, int first, int last) {
                         m_events.push_back(range("inserted", first, last));
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                     [this, range](const QModelIndex&, int first, int last) {
                         m_events.push_back(range("removed", first, last));
                     });
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                     [this, range](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles) {
                         m_events.push_back(range("changed", topLeft.row(), bottomRight.row())
                                            + (roles.isEmpty() ? "" : " roles"));
                     });
}

std::vector<std::string> ModelRecorder::take()
{
    std::vector<std::string> events;
    events.swap(m_events);
    return events;
}

} // namespace zelttest
