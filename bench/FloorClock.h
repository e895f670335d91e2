// What the two floor programs share: the monotonic clock, the start time the
// start-up watcher hands over (BENCH_EXEC_NS, else entering main), --stay, and
// the one line each prints once its window is on the screen.
#pragma once

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace floor_clock {

inline long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

struct Start {
  long long ns;
  const char* since;  // "exec" or "main"
  bool stay;          // keep running after the first paint
};

inline Start FromCommandLine(int argc, char* argv[]) {
  Start start{NowNs(), "main", argc > 1 && std::strcmp(argv[1], "--stay") == 0};
  if (const char* exec = std::getenv("BENCH_EXEC_NS")) {
    start.ns = std::atoll(exec);
    start.since = "exec";
  }
  return start;
}

inline void ReportPainted(const char* program, const Start& start) {
  std::fprintf(stderr, "%s: painted %.3f ms after %s\n", program,
               static_cast<double>(NowNs() - start.ns) / 1e6, start.since);
}

}  // namespace floor_clock
