#pragma once

#include "frontend/CompositeFiltrationProxyModel.h"

namespace orvex {
namespace archive {
namespace frontend {

/// Passes a row exactly when one role of it converts to true; rejects it otherwise (an absent
/// value included). Never hands a row on to a further filter.
class TrackRoleFilter : public oculon::CompositeFiltrationProxyModel::Filter
{
public:
    explicit TrackRoleFilter(int role);
    ~TrackRoleFilter() override;

    Result run(const oculon::ModelDataHolder& modelData) const override;

private:
    const int m_role;
};

} // namespace frontend
} // namespace archive
} // namespace orvex
