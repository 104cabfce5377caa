#pragma once

#include "LoopbackBlocks.h"

#include <FakeCamera.h>
#include <FakeDevice.h>

#include <core/devices/DeviceManager.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace zelttest {

/// Fake device services (with a camera) on the addresses of a loopback block, by default the
/// presentation block, recording the bodies of \a routes (by default the filtration's), answering
/// \a getRoutes with an empty object until a test sets their reply, and a real registry whose
/// devices are connected and logged in to them.
class PeerServices
{
public:
    explicit PeerServices(int count, const loopback::Block& block = loopback::presentation,
                          const QStringList& routes = {QStringLiteral("device/setup_filtration")},
                          const QStringList& getRoutes = {});
    ~PeerServices();

    /// True once every device is connected and logged in.
    bool ready();

    QTemporaryDir dir;
    std::vector<std::unique_ptr<FakeDevice>> services;
    std::vector<std::unique_ptr<FakeCamera>> cameras;
    std::unique_ptr<orvexcore::DeviceManagerImpl> registry;
    std::vector<orvexcore::Device::ID> ids;
};

} // namespace zelttest
