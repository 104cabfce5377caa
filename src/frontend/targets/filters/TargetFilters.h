#pragma once

#include "frontend/CompositeFiltrationProxyModel.h"
#include "frontend/devices/DeviceUnitInfoModel.h"
#include "frontend/targets/TargetHighlight.h"

#include <core/devices/DeviceUnitType.h>
#include <core/tracks/ObjectClass.h>

#include <gsl/pointers>

#include <map>

// The row filters of the track views. Each reads a row only through the roles given at
// construction and reads the settings it points to anew on every run, so a settings change takes
// effect at the view's next filtering pass. The first three only reject or hand on, the last two
// only accept or hand on. Every pointee must outlive the filter.

namespace oculon {

/// Rejects rows whose cached flag differs from the one given.
class TargetCachedFilter : public CompositeFiltrationProxyModel::Filter
{
public:
    TargetCachedFilter(bool cached, int cachedRole);
    ~TargetCachedFilter() override;

    Result run(const ModelDataHolder& modelData) const override;

private:
    const bool m_cached;
    const int m_cachedRole;
};

/// Rejects rows by the type of their reporting unit; in the automatic source mode (a true
/// UNDEFINED entry) it rejects the rows that have a derivative track instead.
class TargetDeviceUnitTypeFilter : public CompositeFiltrationProxyModel::Filter
{
public:
    using DeviceUnitTypeChecksPtr = gsl::not_null<const std::map<orvexcore::DeviceUnitType::Value, bool>*>;
    using DeviceUnitInfoModelPtr = gsl::not_null<const DeviceUnitInfoModel*>;

    TargetDeviceUnitTypeFilter(DeviceUnitTypeChecksPtr checks, DeviceUnitInfoModelPtr deviceUnitInfoModel,
                               int hasDerivativeRole, int dataRole);
    ~TargetDeviceUnitTypeFilter() override;

    Result run(const ModelDataHolder& modelData) const override;

private:
    DeviceUnitTypeChecksPtr m_checks;
    DeviceUnitInfoModelPtr m_deviceUnitInfoModel;
    int m_hasDerivativeRole;
    int m_dataRole;
};

/// Accepts every row (ALL) or the priority rows (BY_PRIORITY); hands on every row otherwise.
class TargetHighlightFilter : public CompositeFiltrationProxyModel::Filter
{
public:
    using TargetHighlightValue = gsl::not_null<const TargetHighlight::Value*>;

    TargetHighlightFilter(TargetHighlightValue highlight, int priorityRole);
    ~TargetHighlightFilter() override;

    Result run(const ModelDataHolder& modelData) const override;

private:
    TargetHighlightValue m_highlight;
    int m_priorityRole;
};

/// Rejects rows whose object class is switched off; a class without an entry passes on.
class TargetObjectClassFilter : public CompositeFiltrationProxyModel::Filter
{
public:
    using ObjectClassChecksPtr = gsl::not_null<const std::map<orvexcore::ObjectClass::Value, bool>*>;

    TargetObjectClassFilter(ObjectClassChecksPtr checks, int dataRole);
    ~TargetObjectClassFilter() override;

    Result run(const ModelDataHolder& modelData) const override;

private:
    ObjectClassChecksPtr m_checks;
    const int m_dataRole;
};

/// Accepts the selected rows.
class TargetSelectionFilter : public CompositeFiltrationProxyModel::Filter
{
public:
    explicit TargetSelectionFilter(int selectedRole);
    ~TargetSelectionFilter() override;

    Result run(const ModelDataHolder& modelData) const override;

private:
    const int m_selectedRole;
};

} // namespace oculon
