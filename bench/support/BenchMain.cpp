// Runs the benchmarks of one executable and prints, for every benchmark "X" that has a
// companion "X_Baseline", the ratio of their times per iteration and both times. A benchmark that
// ends with an error (a failed check) makes the program exit non-zero, so that the test run, which
// runs each program once, fails on the same checks as a full run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace {

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                std::fprintf(stderr, "FAILED %s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
                m_failed = true;
            }
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_times[run.benchmark_name()] = {run.GetAdjustedRealTime(), run.time_unit};
        }
    }

    void printRatios() const
    {
        const std::string suffix = "_Baseline";
        for (const auto& [name, figure] : m_times) {
            // "X/manual_time" pairs with "X_Baseline/manual_time".
            const std::size_t end = std::min(name.find('/'), name.size());
            if (end > suffix.size() && name.compare(end - suffix.size(), suffix.size(), suffix) == 0)
                continue;
            const auto baseline = m_times.find(name.substr(0, end) + suffix + name.substr(end));
            if (baseline == m_times.end() || baseline->second.time <= 0)
                continue;
            const double seconds = figure.time / benchmark::GetTimeUnitMultiplier(figure.unit);
            const double baselineSeconds
                = baseline->second.time / benchmark::GetTimeUnitMultiplier(baseline->second.unit);
            std::printf("RATIO %s / %s = %.2f (%.2f us against %.2f us per iteration)\n", name.c_str(),
                        baseline->first.c_str(), seconds / baselineSeconds, seconds * 1e6, baselineSeconds * 1e6);
        }
    }

    bool failed() const { return m_failed; }

private:
    struct Figure
    {
        double time;
        benchmark::TimeUnit unit;
    };

    std::map<std::string, Figure> m_times;
    bool m_failed = false;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
