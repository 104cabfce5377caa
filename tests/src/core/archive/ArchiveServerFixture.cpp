#include "ArchiveServerFixture.h"

#include "EventLoop.h"

#include <QThreadPool>

namespace zelttest {

void ArchiveServerFixture::SetUp()
{
    options.device.webSocketPort = 0;
    archive = std::make_unique<FakeArchive>(options);
    archive->start();
    connection = std::make_unique<zelt::rest::HttpWsConnection>(archive->httpSettings(), archive->webSocketSettings(),
                                                                QStringLiteral("Archive"));
    client = std::make_unique<zelt::rest::HttpWsClient>(connection.get());
}

void ArchiveServerFixture::TearDown()
{
    login.reset();
    client.reset();
    connection.reset();
    archive.reset();
    // No query task may be left waiting once its connection is gone.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
}

void ArchiveServerFixture::connectAndLogIn()
{
    login = std::make_unique<orvexcore::DeviceAuthentication>(
        archive->httpSettings(), http::Credentials {options.login, options.password}, http::Token(), "Archive");
    QObject::connect(login.get(), &orvexcore::DeviceAuthentication::stateChanged, [this](auto state) {
        if (state == orvexcore::DeviceAuthenticationState::SUCCESS)
            connection->setAccessToken(login->tokens().accessToken);
    });
    login->start();
    connection->restart();
    ASSERT_TRUE(spinUntil(
        [&] {
            return connection->state() == zelt::rest::ConnectionState::CONNECTED
                && login->state() == orvexcore::DeviceAuthenticationState::SUCCESS;
        },
        20000));
}

} // namespace zelttest
