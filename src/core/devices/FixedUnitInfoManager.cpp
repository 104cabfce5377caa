#include "core/devices/FixedUnitInfoManager.h"

namespace orvexcore {

namespace {

bool hasSlot(DeviceUnitType::Value type)
{
    return static_cast<std::size_t>(type) < FixedUnitInfoManager::infoCount;
}

} // namespace

FixedUnitInfoManager::FixedUnitInfoManager()
    : m_infoSignals(std::make_unique<DeviceUnitInfoProviderSignals>())
{
    // An empty slot still says which type it stands for.
    for (std::size_t i = 0; i < infoCount; ++i)
        m_infos[i].type = static_cast<DeviceUnitType::Value>(i);
}

FixedUnitInfoManager::~FixedUnitInfoManager() = default;

FixedUnitInfoManager::Infos FixedUnitInfoManager::infos() const
{
    return Infos(m_infos.begin(), m_infos.end());
}

FixedUnitInfoManager::OptionalInfo FixedUnitInfoManager::find(DeviceUnitType::Value type) const
{
    if (!hasSlot(type))
        return std::nullopt;
    return m_infos[static_cast<std::size_t>(type)];
}

FixedUnitInfoManager::OptionalInfo FixedUnitInfoManager::find(const ID& id) const
{
    for (const DeviceUnitInfo& info : m_infos) {
        // An empty id finds an empty slot too: QString takes empty and null for equal.
        if (info.id == id)
            return info;
    }
    return std::nullopt;
}

FixedUnitInfoManager::InfoSignalsPin FixedUnitInfoManager::infoSignalsPin() const
{
    return m_infoSignals.get();
}

void FixedUnitInfoManager::setInfos(const Infos& infos)
{
    for (const DeviceUnitInfo& info : infos) {
        if (hasSlot(info.type))
            m_infos[static_cast<std::size_t>(info.type)] = info;
    }
    emit m_infoSignals->infosChanged(infos);
}

} // namespace orvexcore
