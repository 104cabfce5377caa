#pragma once

#include <QString>

namespace orvex {
namespace archive {
namespace core {

/// Why an archive query failed; the views show the message.
struct ErrorInfo
{
    QString message;
};

} // namespace core
} // namespace archive
} // namespace orvex
