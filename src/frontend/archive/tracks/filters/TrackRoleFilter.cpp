#include "frontend/archive/tracks/filters/TrackRoleFilter.h"

namespace orvex {
namespace archive {
namespace frontend {

TrackRoleFilter::TrackRoleFilter(int role)
    : m_role(role)
{ }

TrackRoleFilter::~TrackRoleFilter() = default;

TrackRoleFilter::Result TrackRoleFilter::run(const oculon::ModelDataHolder& modelData) const
{
    return modelData[m_role].toBool() ? ACCEPTED : REJECTED;
}

} // namespace frontend
} // namespace archive
} // namespace orvex
