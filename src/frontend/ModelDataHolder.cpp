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
    for (const auto& cached : m_cache) {
        if (cached.first == role)
            return cached.second;
    }
    m_cache.append(qMakePair(role, m_model->data(m_index, role)));
    return m_cache.last().second;
}

} // namespace oculon
