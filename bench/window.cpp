// The main window's hot paths on the offscreen platform, driven as a user
// drives them and each timed until the event queue is idle again, so the
// repaint that the change causes is part of the figure:
//
//   ApplyColorValues/setBoxText  a program write into the Red box (as the spinners do)
//   ApplyColorValues/keyClick    a digit typed into the Red box
//   Press                        a left press that selects another element
//   Drop                         a left release over another element during a drag
//   Export                       Ctrl+E confirmed with a .png name, King Scale loaded,
//                                until the file is written and the wait cursor gone
//
// Counters, per call: paints = paint events that reached the diagram or the
// hint display (proof that the repaint is inside the timed part); cpu_s =
// CPU time of the whole process in the timed part, the threads that Qt's
// raster engine hands large fills to included. Where the wall time is well
// above cpu_s, the difference is spent waiting for those threads to be woken.
// Dialogs are all answered "cancel"; none opens on these paths, but for the
// export's file dialog. Export's longest_gap_ms is the longest time the event
// loop did not come round (a zero timer's ticks, the first timed from the
// key press): the longest the window could not repaint.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>

#include "WindowDriver.h"
#include "scheme/ColorValue.h"

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Times `act` and the idle wait after it; `between` runs untimed.
template <typename Act, typename Between>
void TimeUntilIdle(benchmark::State& state, Window& w, Act&& act, Between&& between) {
  const int paintsBefore = w.paints.count;
  int untimedPaints = 0;
  double cpu = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    act();
    UntilIdle();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    cpu += ProcessCpuSeconds() - cpuStart;
    const int before = w.paints.count;
    between();
    UntilIdle();
    untimedPaints += w.paints.count - before;
  }
  state.counters["paints"] = benchmark::Counter(
      w.paints.count - paintsBefore - untimedPaints, benchmark::Counter::kAvgIterations);
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void ApplyBySetBoxText(benchmark::State& state) {
  Window w;
  bool high = false;
  TimeUntilIdle(
      state, w,
      [&] {
        high = !high;
        w.Red()->setBoxText(high ? QStringLiteral("200") : QStringLiteral("100"));
      },
      [] {});
  if (!w.form->Modified()) state.SkipWithError("the colour never changed");
}

void ApplyByKeyClick(benchmark::State& state) {
  Window w;
  w.Red()->setFocus(Qt::OtherFocusReason);
  bool high = false;
  TimeUntilIdle(
      state, w,
      [&] {
        high = !high;
        // Overwrite typing: the caret at the first position, then one digit.
        QTest::keyClick(w.Red(), high ? Qt::Key_1 : Qt::Key_2);
      },
      [&] { w.Red()->setCursorPosition(0); });
  if (!w.form->Modified()) state.SkipWithError("the colour never changed");
}

// Alternates between two elements, so every timed press changes the selection.
void Press(benchmark::State& state) {
  Window w;
  bool path = false;
  auto pressed = [&] { return path ? "Netzach" : "Hod"; };
  TimeUntilIdle(
      state, w,
      [&] {
        path = !path;
        w.Press(pressed());
      },
      [&] { w.Release(pressed()); });  // ends the drag where it began
  if (w.form->CurrentShape() != w.Index(pressed())) state.SkipWithError("press selected nothing");
}

// Two sources of different colours take turns, so every timed drop recolours the target.
void Drop(benchmark::State& state) {
  Window w;
  w.form->SetElementColor(w.Index("Chesed"), scheme::Compose(0, 0, 255));
  w.form->SetElementColor(w.Index("Geburah"), scheme::Compose(255, 0, 0));
  bool first = false;
  auto pressSource = [&] {
    first = !first;
    w.Press(first ? "Chesed" : "Geburah");
  };
  pressSource();
  UntilIdle();
  TimeUntilIdle(
      state, w, [&] { w.Release("Malkuth"); }, pressSource);
  w.Release("Malkuth");
  UntilIdle();
  if (w.form->CurrentShape() != w.Index("Malkuth")) state.SkipWithError("drop selected nothing");
}

}  // namespace

// Ctrl+E into a PNG of the default scale, the event loop running meanwhile.
void Export(benchmark::State& state) {
  Window w;
  QTemporaryDir dir;
  w.form->LoadSchemeFile(QStringLiteral(VELORIN_SCHEMES "/King Scale.ini"));
  UntilIdle();
  const QString path = dir.filePath(QStringLiteral("tree.png"));
  double longestGap = 0;
  Clock::time_point last;
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    longestGap = std::max(longestGap, std::chrono::duration<double>(now - last).count());
    last = now;
  });
  for (auto _ : state) {
    QFile::remove(path);
    w.dialogs.exportAnswer = path;
    ticker.start();
    last = Clock::now();
    QTest::keyClick(w.Diagram(), Qt::Key_E, Qt::ControlModifier);
    // At least one pass, so that a key press that did all the work counts too.
    do {
      QCoreApplication::processEvents();
    } while (QGuiApplication::overrideCursor() != nullptr);
    ticker.stop();
    UntilIdle();
  }
  state.counters["longest_gap_ms"] = longestGap * 1000;
  if (!QFile::exists(path)) state.SkipWithError("no file written");
}

BENCHMARK(ApplyBySetBoxText)->Name("ApplyColorValues/setBoxText")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(ApplyByKeyClick)->Name("ApplyColorValues/keyClick")->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Press)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Drop)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Export)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunWindowBenchmarks(argc, argv); }
