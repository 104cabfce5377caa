#include "frontend/CompositeFiltrationProxyModel.h"

namespace oculon {

CompositeFiltrationProxyModel::Filter::~Filter() = default;

CompositeFiltrationProxyModel::CompositeFiltrationProxyModel(Filters filters, bool defaultResult, QObject* parent)
    : QSortFilterProxyModel(parent)
    , m_filters(std::move(filters))
    , m_defaultResult(defaultResult)
{
}

CompositeFiltrationProxyModel::~CompositeFiltrationProxyModel() = default;

bool CompositeFiltrationProxyModel::canFetchMore(const QModelIndex&) const
{
    return false;
}

bool CompositeFiltrationProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    const ModelDataHolderImpl holder(source, source->index(sourceRow, 0, sourceParent));
    // A multimap keeps equal keys in insertion order.
    for (const auto& entry : m_filters) {
        switch (entry.second->run(holder)) {
        case Filter::ACCEPTED:
            return true;
        case Filter::REJECTED:
            return false;
        default:
            break;
        }
    }
    return m_defaultResult;
}

} // namespace oculon
