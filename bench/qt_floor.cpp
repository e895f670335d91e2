// The floor of any Qt Widgets program here: a window of the main window's
// client size with a status bar, nothing else. It quits as soon as its window
// has been painted and prints how long that took, from the start time the
// start-up watcher passes (BENCH_EXEC_NS) or else from entering main.
// With --stay it keeps running instead, so that its idle memory can be read.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Quits after the first paint of the window has been handed to the screen:
// a queued call runs only once the paint, and the flush that follows it, are done.
class FirstPaint : public QObject {
 public:
  FirstPaint(long long start, const char* since, bool stay)
      : start_(start), since_(since), stay_(stay) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, this, [this] {
        std::fprintf(stderr, "qt_floor: painted %.3f ms after %s\n",
                     static_cast<double>(NowNs() - start_) / 1e6, since_);
        if (!stay_) QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  long long start_;
  const char* since_;
  bool stay_;
  bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  long long start = NowNs();
  const char* since = "main";
  if (const char* exec = std::getenv("BENCH_EXEC_NS")) {
    start = std::atoll(exec);
    since = "exec";
  }
  const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;

  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Qt floor"));
  window.setCentralWidget(new QWidget);
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.resize(451, 610);
  FirstPaint watcher(start, since, stay);
  window.installEventFilter(&watcher);
  window.show();
  return QApplication::exec();
}
