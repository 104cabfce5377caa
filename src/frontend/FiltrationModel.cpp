#include "frontend/FiltrationModel.h"

#include <iterator>

FiltrationModel::FiltrationModel(const orvexcore::ObjectClass::Checks& checks, QObject* parent)
    : QAbstractListModel(parent)
    , m_checks(checks)
{
}

FiltrationModel::~FiltrationModel() = default;

orvexcore::ObjectClass::Checks FiltrationModel::checks() const
{
    return m_checks;
}

void FiltrationModel::setChecks(const orvexcore::ObjectClass::Checks& checks)
{
    if (checks == m_checks)
        return;
    beginResetModel();
    m_checks = checks;
    endResetModel();
}

int FiltrationModel::rowCount(const QModelIndex& parent) const
{
    // A list: rows have no children.
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_checks.size());
}

orvexcore::ObjectClass::Checks::iterator FiltrationModel::entry(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= rowCount())
        return m_checks.end();
    return std::next(m_checks.begin(), index.row());
}

QVariant FiltrationModel::data(const QModelIndex& index, int role) const
{
    const auto found = const_cast<FiltrationModel*>(this)->entry(index);
    if (found == m_checks.end())
        return QVariant();
    switch (role) {
    case CheckedRole:
        return found->second;
    case NameRole:
        return orvexcore::ObjectClass::toDisplayString(found->first);
    default:
        return QVariant();
    }
}

bool FiltrationModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const auto found = entry(index);
    if (found == m_checks.end() || role != CheckedRole)
        return false;
    found->second = value.toBool();
    emit dataChanged(index, index, {CheckedRole});
    return true;
}

QHash<int, QByteArray> FiltrationModel::roleNames() const
{
    return {{NameRole, "name"}, {CheckedRole, "checked"}};
}
