#pragma once

// The one place that includes the HTTP library inside this folder; see CMakeLists.txt for why
// it stays out of the public headers.
#include <httplib.h>
// The resolver header that the library pulls in defines DELETE, which is a method name here.
#undef DELETE

#include <chrono>

namespace http {

/// Time-out for establishing a TCP connection, for REST calls and logins alike.
constexpr std::chrono::seconds DefaultConnectionTimeout{3};

} // namespace http
