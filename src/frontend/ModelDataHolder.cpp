#include "frontend/ModelDataHolder.h"

#include <QAbstractItemModel>

namespace oculon {

ModelDataHolderImpl::ModelDataHolderImpl(gsl::not_null<const QAbstractItemModel*> model, const QModelIndex& index)
    : m_model(model)
    , m_index(index)
{
}

ModelDataHolderImpl::~ModelDataHolderImpl() = default;

QVariant ModelDataHolderImpl::operator[](int role) const
{
    auto cached = m_cache.constFind(role);
    if (cached != m_cache.constEnd())
        return *cached;
    return *m_cache.insert(role, m_model->data(m_index, role));
}

} // namespace oculon
