#pragma once

#include <log/SeverityLevel>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelttest {

/// One record seen by a LogCapture.
struct CapturedRecord
{
    appkit::logger::SeverityLevel severity = appkit::logger::SeverityLevel::Trace;
    std::string message; ///< UTF-8, as streamed into the log statement
    std::string channel;
    std::optional<int> line;
    std::string file;
    std::string function;
};

/// Keeps the records of the process-wide logger in memory while it lives, so a test can check
/// the exact texts its code logs. Adds its own sink to the logging core and removes it again in
/// the destructor; records below \a minimum are not accepted by that sink.
class LogCapture
{
public:
    explicit LogCapture(appkit::logger::SeverityLevel minimum = appkit::logger::SeverityLevel::Trace);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<CapturedRecord> records() const;
    std::vector<std::string> messages() const;
    /// Messages of records at exactly \a severity.
    std::vector<std::string> messages(appkit::logger::SeverityLevel severity) const;
    /// True when some message contains \a text.
    bool contains(const std::string& text) const;
    void clear();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zelttest
