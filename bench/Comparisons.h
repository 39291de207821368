#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// The table of ratios: each row is a cost of Ravelin's over a peer's, both taken in this run.
class Comparisons : private benchmark::BenchmarkReporter {
public:
    // Has `work` timed, in CPU time, under a name. Its result is released inside the timing.
    template <class Work>
    void time(const std::string& name, Work work) {
        benchmark::RegisterBenchmark(name.c_str(), [work](benchmark::State& state) {
            for (auto _ : state)
                benchmark::DoNotOptimize(work());
        });
    }

    // A cost that was measured in some other way.
    void record(const std::string& name, double amount, const std::string& unit) { m_costs[name] = {amount, unit}; }

    void compare(const std::string& name, const std::string& peer, std::optional<double> target = {}) {
        m_rows.push_back({name, peer, target});
    }

    void runAndPrint();

private:
    struct Cost {
        double amount;
        std::string unit;
    };
    struct Row {
        std::string name;
        std::string peer;
        std::optional<double> target;
    };

    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override;

    std::map<std::string, Cost> m_costs;
    std::vector<Row> m_rows;
};

void compareTrees(Comparisons& table);
void compareFastStreams(Comparisons& table);
void compareDocuments(Comparisons& table);
void compareProcedures(Comparisons& table);
