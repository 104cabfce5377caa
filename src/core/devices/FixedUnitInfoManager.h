#pragma once

#include "core/devices/DeviceUnitInfo.h"

#include <array>
#include <memory>

namespace orvexcore {

/// One slot per unit type (radar, camera, combiner): each holds the unit of its type from the
/// device whose unit list named that type last.
class FixedUnitInfoManager : public DeviceUnitInfoManager
{
public:
    static constexpr std::size_t infoCount = 3;

    FixedUnitInfoManager();
    ~FixedUnitInfoManager() override;

    Infos infos() const override;
    OptionalInfo find(DeviceUnitType::Value type) const override;
    OptionalInfo find(const ID& id) const override;
    InfoSignalsPin infoSignalsPin() const override;
    /// Stores each unit in the slot of its type; a unit of a type without a slot is not stored.
    /// Announces the list as given, every time.
    void setInfos(const Infos& infos) override;

private:
    std::array<DeviceUnitInfo, infoCount> m_infos;
    std::unique_ptr<DeviceUnitInfoProviderSignals> m_infoSignals;
};

} // namespace orvexcore
