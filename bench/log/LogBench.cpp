// The cost of a log statement: one whose record the filter rejects and one accepted into a sink
// that discards it, each against a plain function formatting the same message into a string; and
// a Debug statement under the client's default log settings (core filter "%Severity% >= INFO"),
// against the same statement written with Boost.Log's own severity logger.
#include <log/Log2>

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <boost/log/utility/setup/settings.hpp>
#include <boost/log/utility/setup/settings_parser.hpp>
#include <boost/make_shared.hpp>

#include <fstream>

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

using appkit::logger::SeverityLevel;

namespace {

class NullBackend : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding>
{
public:
    void consume(const boost::log::record_view& record) { benchmark::DoNotOptimize(&record); }
};

// One sink that takes Warning and above and throws every record away.
void installNullSink()
{
    static const bool installed = [] {
        auto sink = boost::make_shared<boost::log::sinks::synchronous_sink<NullBackend>>();
        sink->set_filter([](const boost::log::attribute_value_set& values) {
            auto severity = boost::log::extract<SeverityLevel>("Severity", values);
            return severity && *severity >= SeverityLevel::Warning;
        });
        boost::log::core::get()->add_sink(sink);
        return true;
    }();
    benchmark::DoNotOptimize(installed);
}

std::string formatMessage(int frame, double latency, const std::string& camera)
{
    std::ostringstream stream;
    stream << "frame " << frame << " of camera " << camera << " late by " << latency << " ms";
    return stream.str();
}

const std::string camera = "gate-north";

void LogFilteredOut(benchmark::State& state)
{
    installNullSink();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        APPKIT_LOG(SeverityLevel::Info) << "frame " << frame << " of camera " << camera << " late by " << 12.5 << " ms";
    }
}

void LogAccepted(benchmark::State& state)
{
    installNullSink();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        APPKIT_LOG(SeverityLevel::Warning)
            << "frame " << frame << " of camera " << camera << " late by " << 12.5 << " ms";
    }
}

void FormatIntoString(benchmark::State& state)
{
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        benchmark::DoNotOptimize(formatMessage(frame, 12.5, camera));
    }
}

/// The client's default log settings, its sinks left out; kept to the end of the run.
void installDefaultSettings()
{
    static const auto log = [] {
        std::ifstream file(DEFAULT_LOG_SETTINGS);
        boost::log::settings settings = boost::log::parse_settings(file);
        settings.property_tree().erase("Sinks");
        return std::make_unique<appkit::logger::Log2>(settings);
    }();
    benchmark::DoNotOptimize(log.get());
}

void LogDebugByDefault(benchmark::State& state)
{
    installDefaultSettings();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        APPKIT_LOG(SeverityLevel::Debug) << "frame " << frame << " of camera " << camera << " late by " << 12.5
                                         << " ms";
    }
}

void LogDebugByDefault_Baseline(benchmark::State& state)
{
    installDefaultSettings();
    boost::log::sources::severity_logger_mt<SeverityLevel> logger;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        BOOST_LOG_SEV(logger, SeverityLevel::Debug)
            << "frame " << frame << " of camera " << camera << " late by " << 12.5 << " ms";
    }
}

} // namespace

BENCHMARK(LogFilteredOut);
BENCHMARK(FormatIntoString)->Name("LogFilteredOut_Baseline");
BENCHMARK(LogAccepted);
BENCHMARK(FormatIntoString)->Name("LogAccepted_Baseline");
// Last: the default settings stay installed once made.
BENCHMARK(LogDebugByDefault);
BENCHMARK(LogDebugByDefault_Baseline);
