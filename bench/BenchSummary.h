#pragma once

// Console reporter shared by the benchmarks: prints Google Benchmark's usual
// table and keeps, per case, what the ratio summaries need.

#include <QtCore/QtGlobal>

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>

class BenchSummary : public benchmark::ConsoleReporter
{
public:
    struct Result
    {
        double realNsPerCall = 0;
        double cpuNsPerCall = 0;
        double bytesPerSecond = 0;
        // Every counter of the case, by name.
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                m_errors[run.benchmark_name()] = run.error_message;
            if (run.iterations <= 0 || run.error_occurred)
                continue;
            Result r;
            r.realNsPerCall = run.real_accumulated_time * 1e9 / double(run.iterations);
            r.cpuNsPerCall = run.cpu_accumulated_time * 1e9 / double(run.iterations);
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end())
                r.bytesPerSecond = bytes->second;
            for (const auto& [name, counter] : run.counters)
                r.counters[name] = counter.value;
            m_results[run.benchmark_name()] = r;
        }
    }

    const std::map<std::string, Result>& results() const { return m_results; }
    // The cases that stopped with an error (SkipWithError), with its text.
    const std::map<std::string, std::string>& errors() const { return m_errors; }
    // Null when the case did not run (filtered out or failed).
    const Result* find(const std::string& name) const
    {
        const auto it = m_results.find(name);
        return it == m_results.end() ? nullptr : &it->second;
    }

    // Wall time of case a over case b; 0 when either did not run.
    double ratio(const std::string& a, const std::string& b) const
    {
        const Result* x = find(a);
        const Result* y = find(b);
        return x && y && y->realNsPerCall > 0 ? x->realNsPerCall / y->realNsPerCall : 0.0;
    }
    // Wall time of one call of a case in milliseconds; 0 when it did not run.
    double ms(const std::string& a) const
    {
        const Result* x = find(a);
        return x ? x->realNsPerCall / 1e6 : 0.0;
    }

    // Takes a benchmark's own "--name=value" flag out of argv before Google
    // Benchmark sees the rest; `take` gets each value.
    static void takeFlag(int& argc, char** argv, const char* prefix,
                         const std::function<void(const char*)>& take)
    {
        const size_t length = std::strlen(prefix);
        int kept = 1;
        for (int i = 1; i < argc; ++i) {
            if (std::strncmp(argv[i], prefix, length) == 0)
                take(argv[i] + length);
            else
                argv[kept++] = argv[i];
        }
        argc = kept;
    }

    // Repetitions of a case that runs once per repetition (a whole update, a
    // whole batch): `fallback`, or TC_BENCH_REPETITIONS when set, which the
    // CTest entries set to 1 to stay short.
    static int repetitions(int fallback)
    {
        const int n = qEnvironmentVariableIntValue("TC_BENCH_REPETITIONS");
        return n > 0 ? n : fallback;
    }

    // Runs every registered case with this reporter.
    static BenchSummary run(int& argc, char** argv)
    {
        benchmark::Initialize(&argc, argv);
        BenchSummary summary;
        benchmark::RunSpecifiedBenchmarks(&summary);
        benchmark::Shutdown();
        return summary;
    }

private:
    std::map<std::string, Result> m_results;
    std::map<std::string, std::string> m_errors;
};
