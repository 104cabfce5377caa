#pragma once

#include <FakeArchive.h>

#include <core/devices/DeviceAuthentication.h>
#include <rest/HttpWsClient>
#include <rest/HttpWsConnection>

#include <gtest/gtest.h>

#include <memory>

namespace zelttest {

/// The "Archive" connection and its REST client against a fake archive server on 127.0.0.1
/// (both ports chosen by the system).
class ArchiveServerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Logs in and waits until the connection is CONNECTED.
    void connectAndLogIn();

    FakeArchiveOptions options;
    std::unique_ptr<FakeArchive> archive;
    std::unique_ptr<zelt::rest::HttpWsConnection> connection;
    std::unique_ptr<zelt::rest::HttpWsClient> client;
    std::unique_ptr<orvexcore::DeviceAuthentication> login;
};

} // namespace zelttest
