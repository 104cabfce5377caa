#include "LogCapture.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/expressions/message.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>

#include <mutex>

namespace zelttest {

namespace logging = boost::log;

// Named (not file-local) because LogCapture::Impl holds it.
class LogCaptureBackend : public logging::sinks::basic_sink_backend<logging::sinks::synchronized_feeding>
{
public:
    void consume(const logging::record_view& record)
    {
        CapturedRecord captured;
        const auto& values = record.attribute_values();
        if (auto severity = logging::extract<appkit::logger::SeverityLevel>("Severity", values))
            captured.severity = *severity;
        if (auto message = logging::extract<std::string>(logging::expressions::smessage.get_name(), values))
            captured.message = *message;
        if (auto channel = logging::extract<std::string>("Channel", values))
            captured.channel = *channel;
        if (auto line = logging::extract<int>("Line", values))
            captured.line = *line;
        if (auto file = logging::extract<std::string>("File", values))
            captured.file = *file;
        if (auto function = logging::extract<std::string>("Function", values))
            captured.function = *function;
        std::lock_guard<std::mutex> lock(mutex);
        records.push_back(std::move(captured));
    }

    mutable std::mutex mutex;
    std::vector<CapturedRecord> records;
};

using LogCaptureSink = logging::sinks::synchronous_sink<LogCaptureBackend>;

struct LogCapture::Impl
{
    boost::shared_ptr<LogCaptureBackend> backend = boost::make_shared<LogCaptureBackend>();
    boost::shared_ptr<LogCaptureSink> sink = boost::make_shared<LogCaptureSink>(backend);
};

LogCapture::LogCapture(appkit::logger::SeverityLevel minimum)
    : d(std::make_unique<Impl>())
{
    d->sink->set_filter([minimum](const logging::attribute_value_set& values) {
        auto severity = logging::extract<appkit::logger::SeverityLevel>("Severity", values);
        return !severity || static_cast<int>(*severity) >= static_cast<int>(minimum);
    });
    logging::core::get()->add_sink(d->sink);
}

LogCapture::~LogCapture()
{
    logging::core::get()->remove_sink(d->sink);
}

std::vector<CapturedRecord> LogCapture::records() const
{
    std::lock_guard<std::mutex> lock(d->backend->mutex);
    return d->backend->records;
}

std::vector<std::string> LogCapture::messages() const
{
    std::vector<std::string> result;
    for (const auto& record : records())
        result.push_back(record.message);
    return result;
}

std::vector<std::string> LogCapture::messages(appkit::logger::SeverityLevel severity) const
{
    std::vector<std::string> result;
    for (const auto& record : records()) {
        if (record.severity == severity)
            result.push_back(record.message);
    }
    return result;
}

bool LogCapture::contains(const std::string& text) const
{
    for (const auto& record : records()) {
        if (record.message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(d->backend->mutex);
    d->backend->records.clear();
}

} // namespace zelttest
