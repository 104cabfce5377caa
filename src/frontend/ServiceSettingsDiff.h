#pragma once

#include <core/JsonNodePath.h>
#include <core/devices/DeviceManager.h>

#include <any>
#include <functional>
#include <vector>

namespace oculon {

/// One setting in which a device service and the client's records disagree: which one, which side
/// is to be brought into line, and the service's value, held as the type the client keeps it in.
struct ServiceSettingsDiff
{
    enum class Target : int {
        None = 0, ///< neither side is changed
        Service = 1, ///< the client's current value goes to the service
        Client = 2, ///< the client's record takes serviceValue
    };

    orvexcore::JsonNodePath path;
    Target target = Target::None;
    std::any serviceValue;
    /// Travels with the difference; no updater reads it.
    bool editable = true;
};

/// In the order the comparison found them. Not a meta-type: the signal carrying it is connected
/// directly.
using ServiceSettingsDiffList = std::vector<ServiceSettingsDiff>;

/// What both updaters do with a list: find the device (an unknown one is logged as an error
/// naming "client" or "service" after \a target), then apply, in list order and with a log line
/// each, the differences aimed at \a target, between an opening and a closing line. Nothing is
/// logged when none is aimed at it.
void applyDifferences(orvexcore::DeviceManager& deviceManager, const orvexcore::Device::ID& id,
                      const ServiceSettingsDiffList& differences, ServiceSettingsDiff::Target target,
                      const std::function<void(orvexcore::Device&, const ServiceSettingsDiff&)>& apply);

} // namespace oculon
