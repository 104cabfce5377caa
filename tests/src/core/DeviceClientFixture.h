#pragma once

#include "LogCapture.h"

#include <FakeCamera.h>
#include <FakeDevice.h>
#include <FakeRadar.h>

#include <core/devices/Device.h>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zelttest {

/// A real device against a fake device service of its own on one loopback address, with one log
/// of everything its clients announce: each test compares whole sequences of it.
class DeviceClientFixture : public ::testing::Test
{
protected:
    /// Creates the service on \a address with its radar and camera models, holding what a new
    /// device holds; faults and values are set before startDevice.
    FakeDevice& createService(const QString& address);
    /// The radar settings snapshot of a new device.
    static QJsonObject radarSnapshot();
    /// Starts the service and a device over it; with \a waitReady, waits until the device is
    /// connected and logged in and the requests of the connection have been answered.
    orvexcore::Device& startDevice(bool waitReady = true);
    /// Stops the device's connection and waits until the service has let it go.
    void disconnectDevice();
    /// Starts it again and waits until it is ready and its requests have been answered.
    void reconnectDevice();

    /// Records the operation results of the device's connection whose route starts with
    /// resultArea, as "result <route> <RESULT>".
    void recordResults();
    /// The results counted and the log so far, for a failure's message.
    std::string diagnostics() const;
    /// Runs the event loop until \a done holds; generous, for a loaded machine.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);
    /// Runs the event loop for \a ms, for "nothing more happens" checks.
    static void settle(int ms = 300);
    /// The events recorded since the last call, which starts the next sequence.
    QStringList takeEvents();
    /// Warning lines of the log since the last call, without the HTTP layer's own lines.
    std::vector<std::string> takeWarnings();

    /// Waits until \a count results of \a route are among the events.
    bool waitResults(const QString& route, int count);
    /// Waits until \a route has been handled \a count times by the service (counted on arrival,
    /// so also for refused requests) and its answer had time to come back.
    bool waitArrivals(const QString& route, int count);

    std::unique_ptr<FakeDevice> service;
    std::unique_ptr<FakeRadar> fakeRadar;
    std::unique_ptr<FakeCamera> fakeCamera;
    std::unique_ptr<orvexcore::Device> device;
    QStringList events;
    QString resultArea;
    /// Every result reported so far, of any route.
    int results = 0;
    LogCapture log;
};

} // namespace zelttest
