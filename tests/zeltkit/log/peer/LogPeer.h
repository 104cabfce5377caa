#pragma once

#include <string>

namespace zelttest {
namespace logpeer {

/// The address of the logger as this shared library sees it.
const void* logger();

/// Logs \a text at Info from inside this shared library.
void write(const std::string& text);

} // namespace logpeer
} // namespace zelttest
