#pragma once

#include "frontend/ModelDataHolder.h"

#include <QSortFilterProxyModel>

#include <map>
#include <memory>

namespace oculon {

/// A proxy that shows a source row as a chain of row filters decides: filters run by ascending
/// key (equal keys in insertion order), the first that accepts or rejects the row decides, and
/// the default verdict decides a row that every filter handed on. The chain is fixed for the
/// proxy's life; the creator sets the source model.
class CompositeFiltrationProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    class Filter
    {
    public:
        enum Result
        {
            ACCEPTED = 0,
            INTERMEDIATE = 1,
            REJECTED = 2,
        };

        virtual ~Filter();
        /// Reads the row only through \a modelData and keeps nothing of it.
        virtual Result run(const ModelDataHolder& modelData) const = 0;
    };

    using Filters = std::multimap<int, std::shared_ptr<Filter>>;

    CompositeFiltrationProxyModel(Filters filters, bool defaultResult, QObject* parent = nullptr);
    ~CompositeFiltrationProxyModel() override;

    /// Always false: the views never ask the proxy for more rows.
    bool canFetchMore(const QModelIndex& parent) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Filters m_filters;
    bool m_defaultResult;
};

} // namespace oculon
