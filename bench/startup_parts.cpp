// Where velorin's start-up time goes: the program entry's steps, in its order
// (kept in step with src/Velorin.cpp by hand), each timed in-process, ending
// when the main window's first paint is done and the event loop has run what
// the paint left for it.
// Read beside startup.sh's figures, it shows which step makes the difference
// to the Qt floor. Run it as startup.sh runs velorin (xcb under Xvfb), or under
// callgrind for the instructions each step takes.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <cstdlib>
#include <ctime>

#include "CommandLine.h"
#include "Unit1.h"
#include "WindowIcon.h"
#include "Unit2.h"
#include "widgets/Dialogs.h"
#include "widgets/FontconfigStart.h"
#include "widgets/RasterThreads.h"
#include "widgets/WindowFont.h"

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class Steps {
 public:
  explicit Steps(long long start) : last_(start) {}
  void Done(const char* step) {
    const long long now = NowNs();
    std::printf("%-28s %8.3f ms\n", step, static_cast<double>(now - last_) / 1e6);
    total_ += now - last_;
    last_ = now;
  }
  void Total() const { std::printf("%-28s %8.3f ms\n", "total", static_cast<double>(total_) / 1e6); }

 private:
  long long last_;
  long long total_ = 0;
};

// Its own function, so that callgrind can dump the count up to here:
// --dump-before='*WindowPainted*'.
[[gnu::noinline]] void WindowPainted(Steps& steps) { steps.Done("show until painted"); }

class FirstPaint : public QObject {
 public:
  explicit FirstPaint(Steps& steps) : steps_(steps) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, this, [this] {
        WindowPainted(steps_);
        // Whatever the paint left for the event loop (the window icon) runs first.
        QTimer::singleShot(0, this, [this] {
          steps_.Done("after the paint");
          steps_.Total();
          QCoreApplication::quit();
        });
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  Steps& steps_;
  bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  const char* exec = std::getenv("BENCH_EXEC_NS");
  Steps steps(exec != nullptr ? std::atoll(exec) : NowNs());
  if (exec != nullptr) steps.Done("exec until main");

  if (AnswersWithText(argc, argv)) return 0;
  // Meanwhile fontconfig reads its configuration.
  auto fontconfig = std::make_optional<widgets::FontconfigStart>();
  QApplication app(argc, argv);
  fontconfig.reset();
  widgets::KeepRasterThreadsFew();
  steps.Done("QApplication");
  const CommandLine command = ParseCommandLine(QCoreApplication::arguments());
  if (command.action != CommandLine::Action::Run) return 1;
  steps.Done("command line");
  app.setQuitOnLastWindowClosed(false);

  widgets::QtDialogs dialogs;
  // Made in their own font, so that their text boxes load no other.
  auto windowFont = std::make_optional<widgets::WindowFontAsDefault>(11);
  TForm1 form(dialogs);
  steps.Done("TForm1");
  TForm2 help;
  form.SetHelpWindow(&help);
  windowFont.reset();
  SetWindowIconAfterFirstPaint(form);
  steps.Done("TForm2");

  FirstPaint painted(steps);
  form.installEventFilter(&painted);
  form.show();
  return QApplication::exec();
}
