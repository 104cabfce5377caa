#pragma once

#include <QModelIndex>
#include <QPair>
#include <QVarLengthArray>
#include <QVariant>

#include <gsl/pointers>

class QAbstractItemModel;

namespace oculon {

/// One row of an item model as a row filter reads it: its value for a role.
class ModelDataHolder
{
public:
    virtual ~ModelDataHolder() = default;
    virtual QVariant operator[](int role) const = 0;
};

/// Reads each role of one row from its model at most once and keeps the value, so that filters
/// sharing a costly role build it once per row. The model must outlive the holder.
class ModelDataHolderImpl : public ModelDataHolder
{
public:
    ModelDataHolderImpl(gsl::not_null<const QAbstractItemModel*> model, const QModelIndex& index);
    ~ModelDataHolderImpl() override;

    QVariant operator[](int role) const override;

private:
    gsl::not_null<const QAbstractItemModel*> m_model;
    QModelIndex m_index;
    /// A row's filters read a handful of roles: kept without a heap allocation.
    mutable QVarLengthArray<QPair<int, QVariant>, 6> m_cache;
};

} // namespace oculon
