#pragma once
// Figures of a benchmark beside its baseline, measured in one process as interleaved
// repetitions: every benchmark of the run is repeated, the repetitions of all of them are run in
// a shuffled order (so that ours and the baseline meet the same load on a busy machine), and each
// figure is the median of its repetitions with their range, never the best run.
//
//   int main(int argc, char** argv) {
//       bench::InterleavedArgs args(argc, argv, 9); // unless the command line says otherwise
//       benchmark::Initialize(&args.argc, args.argv);
//       bench::RepetitionReporter reporter;
//       benchmark::RunSpecifiedBenchmarks(&reporter);
//       reporter.PrintHeader("us per query");
//       reporter.PrintPair("path, maze", "Ours/maze", "Baseline/maze", 1e-3 / 200);
//   }
//
// A figure is the time per iteration of a repetition (real time, in nanoseconds) times a scale
// given by the caller (for a unit, or to divide by the operations an iteration holds), or a
// user counter of the repetition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The command line with `--benchmark_repetitions=<n>` and random interleaving added, each unless
// the caller gave it.
class InterleavedArgs {
public:
    InterleavedArgs(int argc_, char** argv_, int repetitions)
    {
        bool hasRepetitions = false, hasInterleaving = false;
        for (int i = 0; i < argc_; ++i) {
            hasRepetitions |= std::strncmp(argv_[i], "--benchmark_repetitions", 23) == 0;
            hasInterleaving |= std::strncmp(argv_[i], "--benchmark_enable_random_interleaving", 38) == 0;
            store.emplace_back(argv_[i]);
        }
        if (!hasRepetitions)
            store.push_back("--benchmark_repetitions=" + std::to_string(repetitions));
        if (!hasInterleaving)
            store.emplace_back("--benchmark_enable_random_interleaving=true");
        for (std::string& s : store)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
        argc = static_cast<int>(store.size());
        argv = pointers.data();
    }
    InterleavedArgs(const InterleavedArgs&) = delete;
    InterleavedArgs& operator=(const InterleavedArgs&) = delete;

    int argc = 0;
    char** argv = nullptr;

private:
    std::vector<std::string> store;
    std::vector<char*> pointers;
};

struct Figure {
    double median = 0, low = 0, high = 0;
    std::size_t count = 0;
};

inline std::optional<Figure> Summarize(std::vector<double> v)
{
    if (v.empty())
        return std::nullopt;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return Figure{median, v.front(), v.back(), n};
}

// Prints the console output and keeps every repetition of every benchmark, by name (the
// benchmark's name without a "/repeats:<n>" part).
class RepetitionReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            Repetition rep;
            rep.ns = r.real_accumulated_time / static_cast<double>(std::max<benchmark::IterationCount>(r.iterations, 1)) * 1e9;
            for (const auto& [name, counter] : r.counters)
                rep.counters[name] = counter.value;
            all[Name(r)].push_back(std::move(rep));
        }
    }

    // Time per iteration of each repetition, in nanoseconds times `scale`.
    std::optional<Figure> Time(const std::string& name, double scale = 1.0) const
    {
        const auto it = all.find(name);
        if (it == all.end())
            return std::nullopt;
        std::vector<double> v;
        for (const Repetition& r : it->second)
            v.push_back(r.ns * scale);
        return Summarize(std::move(v));
    }

    // A user counter of each repetition (as the benchmark finally reports it).
    std::optional<Figure> Counter(const std::string& name, const std::string& counter) const
    {
        const auto it = all.find(name);
        if (it == all.end())
            return std::nullopt;
        std::vector<double> v;
        for (const Repetition& r : it->second)
            if (const auto c = r.counters.find(counter); c != r.counters.end())
                v.push_back(c->second);
        return Summarize(std::move(v));
    }

    static void PrintHeader(const char* unit)
    {
        std::printf("\nsummary (%s): median of the interleaved repetitions [their range]; ratio = ours / baseline "
                    "of the medians\n",
                    unit);
        std::printf("%-36s %26s %26s %8s\n", "", "ours", "baseline", "ratio");
    }

    // One line: ours and the baseline as medians with ranges, and the ratio of the medians.
    // Returns the ratio (0 when a side is missing).
    static double PrintFigures(const char* what, const std::optional<Figure>& ours, const std::optional<Figure>& base)
    {
        if (!ours || !base) {
            std::printf("%-36s (not run)\n", what);
            return 0;
        }
        const double ratio = base->median != 0 ? ours->median / base->median : 0;
        std::printf("%-36s %26s %26s %8.3f\n", what, Format(*ours).c_str(), Format(*base).c_str(), ratio);
        return ratio;
    }

    double PrintPair(const char* what, const std::string& ours, const std::string& baseline, double scale = 1.0) const
    {
        return PrintFigures(what, Time(ours, scale), Time(baseline, scale));
    }

    static std::string Format(const Figure& f)
    {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "%.5g [%.5g-%.5g]", f.median, f.low, f.high);
        return buffer;
    }

private:
    struct Repetition {
        double ns = 0;
        std::map<std::string, double> counters;
    };
    static std::string Name(const Run& r)
    {
        std::string name = r.run_name.function_name;
        if (!r.run_name.args.empty())
            name += "/" + r.run_name.args;
        return name;
    }
    std::map<std::string, std::vector<Repetition>> all;
};

} // namespace bench
