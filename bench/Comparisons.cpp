/*
 * Turns timings and measured costs into a Markdown table of ratios. The compare functions only
 * register work and queue rows, so nothing is timed until runAndPrint, which hands the table to
 * the benchmark library as its reporter. ReportRuns then files each median under the name that the
 * rows look up.
 */
#include "Comparisons.h"

#include <cstdio>
#include <iostream>

void Comparisons::ReportRuns(const std::vector<Run>& runs) {
    // The function name is the bare name given to time, without the suffixes the library adds for
    // repetitions. Times arrive in nanoseconds, the library's default unit.
    for (const Run& run : runs)
        if (run.aggregate_name == "median")
            record(run.run_name.function_name, run.GetAdjustedCPUTime() / 1000, "µs");
}

void Comparisons::runAndPrint() {
    benchmark::RunSpecifiedBenchmarks(this);
    std::puts("| Work | Cost | Measured against | Its cost | Ratio | At most | |\n|---|--:|---|--:|--:|--:|---|");
    for (const Row& row : m_rows) {
        // A filter on the command line can leave a side untimed. Looking it up with operator[]
        // would then insert a zero cost.
        if (!m_costs.contains(row.name) || !m_costs.contains(row.peer))
            continue;
        const Cost& ours = m_costs[row.name];
        const Cost& theirs = m_costs[row.peer];
        const double ratio = ours.amount / theirs.amount;
        std::printf("| %s | %.0f %s | %s | %.0f %s | %.2f |", row.name.c_str(), ours.amount, ours.unit.c_str(),
                    row.peer.c_str(), theirs.amount, theirs.unit.c_str(), ratio);
        // A cost of 30 over a peer's 20 gives 1.50, which meets a target of 1.6.
        if (row.target)
            std::printf(" %g | %s |\n", *row.target, ratio <= *row.target ? "met" : "MISSED");
        else
            std::puts(" | |");
    }
}

// Standard input brings the two times of GetValue.cs.
int main(int argc, char** argv) {
    // Repetitions in random order, so that a change in the machine's load falls on both sides of every ratio.
    std::vector<std::string> options{argv[0], "--benchmark_repetitions=15", "--benchmark_min_time=0.1",
                                     "--benchmark_enable_random_interleaving=true"};
    // The caller's flags come last, so they override the defaults above.
    options.insert(options.end(), argv + 1, argv + argc);
    std::vector<char*> arguments;
    // These pointers lead into the strings, so options must not change from here on.
    for (std::string& option : options)
        arguments.push_back(option.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    double present = 0;
    double absent = 0;
    if (!(std::cin >> present >> absent)) {
        std::cerr << "Run this through `make bench`.\n";
        return 1;
    }

    Comparisons table;
    compareTrees(table);
    compareFastStreams(table);
    table.record("C# GetValue, absent path", absent, "ns");
    table.record("C# GetValue, present path", present, "ns");
    table.compare("C# GetValue, absent path", "C# GetValue, present path", 1);
    compareDocuments(table);
    compareProcedures(table);
    table.runAndPrint();
}
