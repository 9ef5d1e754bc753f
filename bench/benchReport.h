// What every benchmark's main() shares. A benchmark that cannot reach what it
// measures (an error in any of its runs) fails its program, so CI sees it;
// a program whose figures need a GL context and finds no display exits with
// kNoDisplay instead, which scripts/bench.sh reports as left out, never as
// a pass.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace benchreport {

// The one exit status that means "no offscreen display here".
constexpr int kNoDisplay = 77;

// The console output, counting the runs that ended in an error.
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.error_occurred) ++errors;
    ConsoleReporter::ReportRuns(runs);
  }
  int errors = 0;
};

// Runs the registered benchmarks (those matching `filter`, or every one);
// the number of runs that ended in an error, each named on stderr.
inline int run(const std::string& filter = "") {
  Reporter reporter;
  if (filter.empty())
    benchmark::RunSpecifiedBenchmarks(&reporter);
  else
    benchmark::RunSpecifiedBenchmarks(&reporter, filter);
  if (reporter.errors) std::fprintf(stderr, "%d benchmark run(s) ended in an error\n", reporter.errors);
  return reporter.errors;
}

// main() of a benchmark program with nothing else to do.
inline int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  int errors = run();
  benchmark::Shutdown();
  return errors ? 1 : 0;
}

}  // namespace benchreport
