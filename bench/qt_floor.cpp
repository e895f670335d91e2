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

#include "FloorClock.h"

namespace {

// Quits after the first paint of the window has been handed to the screen:
// a queued call runs only once the paint, and the flush that follows it, are done.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(const floor_clock::Start& start) : start_(start) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, this, [this] {
        floor_clock::ReportPainted("qt_floor", start_);
        if (!start_.stay) QCoreApplication::quit();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  floor_clock::Start start_;
  bool seen_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  const floor_clock::Start start = floor_clock::FromCommandLine(argc, argv);

  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Qt floor"));
  window.setCentralWidget(new QWidget);
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.resize(451, 610);
  FirstPaint watcher(start);
  window.installEventFilter(&watcher);
  window.show();
  return QApplication::exec();
}
