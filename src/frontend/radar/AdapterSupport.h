#pragma once

#include <exception>
#include <memory>

// What the QML adapters of a radar's facets share: they hold a facet by weak reference, take a
// strong one for the length of a single call, and log an Error when the radar has gone.
namespace oculon::adapter {

/// "Failed to connect to deleted radar".
extern const char* const connectFailure;

/// Logs \a text at Error on the default channel.
void logFailure(const char* text);

/// Logs \a what, ": " and the exception's text at Error on the default channel.
void logException(const char* what, const std::exception& error);

/// A strong reference to the facet, or null after logging \a failure when the radar is gone.
template<typename Facet>
std::shared_ptr<Facet> lockOrLog(const std::weak_ptr<Facet>& facet, const char* failure)
{
    std::shared_ptr<Facet> strong = facet.lock();
    if (!strong)
        logFailure(failure);
    return strong;
}

/// Runs \a call, which may reach the radar; nothing it throws may unwind into Qt or QML, so an
/// exception is logged at Error with \a what and dropped.
template<typename Call>
void guarded(const char* what, Call&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        logException(what, error);
    }
}

} // namespace oculon::adapter
