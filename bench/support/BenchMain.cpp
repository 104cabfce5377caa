// Runs the benchmarks of one executable and prints, for every benchmark "X" that has a
// companion "X_Baseline", the ratio of their times per iteration.
#include <benchmark/benchmark.h>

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
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void printRatios() const
    {
        const std::string suffix = "_Baseline";
        for (const auto& [name, time] : m_times) {
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                continue;
            const auto baseline = m_times.find(name + suffix);
            if (baseline == m_times.end() || baseline->second <= 0)
                continue;
            std::printf("RATIO %s / %s = %.2f\n", name.c_str(), baseline->first.c_str(), time / baseline->second);
        }
    }

private:
    std::map<std::string, double> m_times;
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
    return 0;
}
