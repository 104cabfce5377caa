#pragma once

#include <FakeCamera.h>
#include <FakeDevice.h>
#include <FakeRadar.h>

#include <QString>

#include <functional>
#include <memory>

namespace zelttest {

/// A device service on one loopback address with the radar and camera a new device holds, the
/// login "admin" with an empty password, and empty answers on the routes of the device panels
/// (switching, the record player). Further routes and faults are added before start().
struct PanelService
{
    explicit PanelService(const QString& address);
    ~PanelService();

    std::unique_ptr<FakeDevice> device;
    std::unique_ptr<FakeRadar> radar;
    std::unique_ptr<FakeCamera> camera;
};

/// Runs the event loop until \a done holds; generous, for a loaded machine.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);
/// Runs the event loop for \a ms, for "nothing more happens" checks.
void settle(int ms = 300);

} // namespace zelttest
