// Memory over long use of the window: King Scale loaded, then 20,000 presses
// on its elements and 10,000 drags between them (two presses, then a drag,
// round the 32 elements in a stride that pairs figures of different colours),
// each followed by an idle event loop, offscreen. A drag's drop is undone
// programmatically afterwards, so that the scheme keeps all its colours.
//
// Counters, in MiB: rss_start after the load, rss_2000 after the first 2,000
// actions, rss_end after all; growth = rss_end - rss_start; heap_* the same
// for the bytes malloc has handed out (mallinfo2), which page reuse does not
// blur.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFile>

#include "WindowDriver.h"

namespace {

using namespace bench;

constexpr int kActions = 30000;  // 20,000 presses and 10,000 drags
constexpr int kReportAfter = 2000;
constexpr double kMiB = 1024.0 * 1024.0;

double ResidentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
  }
  return -1;
}

double HeapMiB() { return static_cast<double>(mallinfo2().uordblks) / kMiB; }

void Soak(benchmark::State& state) {
  for (auto _ : state) {
    Window w;
    w.form->LoadSchemeFile(QStringLiteral(VELORIN_SCHEMES "/King Scale.ini"));
    UntilIdle();
    const scheme::ElementList& elements = w.form->Elements();
    const auto name = [&](std::size_t k) { return elements[k % elements.size()].name.c_str(); };
    const double rssStart = ResidentMiB();
    const double heapStart = HeapMiB();
    double rssAfter = 0;
    double heapAfter = 0;
    std::size_t at = 0;
    for (int action = 1; action <= kActions; ++action) {
      at += 7;  // 7 and 32 are coprime: every element, neighbours far apart
      if (action % 3 != 0) {
        w.Press(name(at));
        w.Release(name(at));
      } else {
        const std::size_t target = at + 13;
        const scheme::ColorValue kept = elements[target % elements.size()].color;
        w.Press(name(at));
        w.Release(name(target));
        UntilIdle();
        w.form->SetElementColor(target % elements.size(), kept);
      }
      UntilIdle();
      if (action == kReportAfter) {
        rssAfter = ResidentMiB();
        heapAfter = HeapMiB();
      }
    }
    state.counters["rss_start"] = rssStart;
    state.counters["rss_2000"] = rssAfter;
    state.counters["rss_end"] = ResidentMiB();
    state.counters["growth"] = ResidentMiB() - rssStart;
    state.counters["heap_start"] = heapStart;
    state.counters["heap_2000"] = heapAfter;
    state.counters["heap_end"] = HeapMiB();
    if (!w.form->windowTitle().endsWith(QLatin1String("King Scale"))) {
      state.SkipWithError("King Scale did not load");
    }
  }
}

}  // namespace

BENCHMARK(Soak)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
