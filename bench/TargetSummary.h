#pragma once
// A closing table for the benchmarks that have a target: each row's figure,
// its floor where it has one, the ratio and the target, printed once after
// every benchmark ran. Google Benchmark runs a function several times while
// it settles on an iteration count, so a row keeps the figure of its last run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace benchsupport {

struct TargetRow {
    double figure = 0;
    std::string unit;
    double floor = 0;  // 0: the row has no floor
    double target = 0;  // 0: shown for comparison, no target
    bool atMost = false;  // the target is an upper bound
};

inline std::map<std::string, TargetRow>& TargetRows() {
    static std::map<std::string, TargetRow> rows;
    return rows;
}

inline void RecordTarget(const std::string& what, TargetRow row) { TargetRows()[what] = std::move(row); }

inline void PrintTargets() {
    if (TargetRows().empty()) return;
    std::printf("\n%-58s %14s %12s %8s %16s\n", "what", "figure", "floor", "ratio", "target");
    for (auto& [what, r] : TargetRows()) {
        char floor[32] = "-", ratio[32] = "-";
        if (r.floor > 0) {
            std::snprintf(floor, sizeof floor, "%.3g %s", r.floor, r.unit.c_str());
            std::snprintf(ratio, sizeof ratio, "%.2f", r.figure / r.floor);
        }
        if (r.target <= 0) {
            std::printf("%-58s %10.4g %-3s %12s %8s %16s\n", what.c_str(), r.figure, r.unit.c_str(), floor, ratio, "-");
            continue;
        }
        const bool met = r.atMost ? r.figure <= r.target : r.figure >= r.target;
        std::printf("%-58s %10.4g %-3s %12s %8s %2s %9.4g %-3s %s\n", what.c_str(), r.figure, r.unit.c_str(), floor, ratio,
                    r.atMost ? "<=" : ">=", r.target, r.unit.c_str(), met ? "met" : "NOT MET");
    }
}

}  // namespace benchsupport

// A main that prints the target table after the benchmarks.
#define BENCHMARK_MAIN_WITH_TARGETS()                                  \
    int main(int argc, char** argv) {                                  \
        ::benchmark::Initialize(&argc, argv);                          \
        if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1; \
        ::benchmark::RunSpecifiedBenchmarks();                         \
        ::benchmark::Shutdown();                                       \
        ::benchsupport::PrintTargets();                                \
        return 0;                                                      \
    }
