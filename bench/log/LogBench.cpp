// The cost of a log statement: one whose record the filter rejects and one accepted into a sink
// that discards it, each against a plain function formatting the same message into a string.
#include <log/Log2>

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK(LogFilteredOut);
BENCHMARK(FormatIntoString)->Name("LogFilteredOut_Baseline");
BENCHMARK(LogAccepted);
BENCHMARK(FormatIntoString)->Name("LogAccepted_Baseline");
