#pragma once

// The one place that includes the HTTP library inside this folder; see CMakeLists.txt for why
// it stays out of the public headers.
#include <httplib.h>
// The resolver header that the library pulls in defines DELETE, which is a method name here.
#undef DELETE

#include <http/Types>

#include <qt/Strings>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <utility>

namespace http {

/// Time-out for establishing a TCP connection, for REST calls and logins alike.
constexpr std::chrono::seconds DefaultConnectionTimeout {3};

/// Seconds and microseconds, as the library takes its time-outs.
using LibraryTimeout = std::pair<time_t, time_t>;

/// The time-outs of one library client: the library's own read and write defaults and the
/// common connection time-out, unless changed.
struct LibraryTimeouts
{
    LibraryTimeout read {CPPHTTPLIB_READ_TIMEOUT_SECOND, CPPHTTPLIB_READ_TIMEOUT_USECOND};
    LibraryTimeout write {CPPHTTPLIB_WRITE_TIMEOUT_SECOND, CPPHTTPLIB_WRITE_TIMEOUT_USECOND};
    LibraryTimeout connection {DefaultConnectionTimeout.count(), 0};
};

/// A library client of \a settings' server; an empty \a bearerToken sends no "Authorization"
/// header.
inline std::unique_ptr<httplib::Client> makeLibraryClient(const ConnectionSettings& settings,
                                                          const std::string& bearerToken,
                                                          const LibraryTimeouts& timeouts = LibraryTimeouts())
{
    auto client = std::make_unique<httplib::Client>(strings::toUtf8(settings.host), settings.port);
    client->set_connection_timeout(timeouts.connection.first, timeouts.connection.second);
    client->set_read_timeout(timeouts.read.first, timeouts.read.second);
    client->set_write_timeout(timeouts.write.first, timeouts.write.second);
    if (!bearerToken.empty())
        client->set_bearer_token_auth(bearerToken);
    return client;
}

} // namespace http
