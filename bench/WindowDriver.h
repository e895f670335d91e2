// The main window on the offscreen platform for the benchmarks, driven as a
// user drives it: its dialogs cancelled (or a file dialog answered with a
// file), presses and releases on the diagram's elements, and a way to handle
// events until the queue is idle again.
#pragma once

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QtTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

#include "Unit1.h"
#include "scheme/TreeElement.h"
#include "widgets/Dialogs.h"
#include "widgets/MaskEdit.h"
#include "widgets/RasterThreads.h"
#include "widgets/TreeDiagram.h"

namespace bench {

// The offscreen platform cannot grab the pointer and says so on every drag.
inline QtMessageHandler previousHandler = nullptr;
inline void QuietGrabWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("does not support grabbing"))) return;
  previousHandler(type, context, text);
}

class CancelDialogs final : public widgets::Dialogs {
 public:
  // The file dialogs a driver may answer: the scheme to load, the export to write.
  std::optional<QString> openAnswer;
  std::optional<QString> exportAnswer;

  std::optional<QString> SaveFileName(QWidget*, const QString&, const QString&) override {
    return {};
  }
  std::optional<QString> ExportFileName(QWidget*, const QString&) override {
    return exportAnswer;
  }
  std::optional<QString> OpenFileName(QWidget*, const QString&, const QString&) override {
    return openAnswer;
  }
  std::optional<QColor> Color(QWidget*, const QColor&) override { return {}; }
  widgets::Answer Confirm(QWidget*, const QString&) override { return widgets::Answer::Cancel; }
  void ShowError(QWidget*, const QString&, const QString&) override {}
};

class PaintCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return QObject::eventFilter(watched, event);
  }
};

// Handles events until a pass finds none: posted events (the update request
// that paints), window-system events and due timers alike.
inline void UntilIdle() {
  QCoreApplication::sendPostedEvents();
  auto* dispatcher = QAbstractEventDispatcher::instance();
  while (dispatcher->processEvents(QEventLoop::AllEvents)) {
  }
}

struct Window {
  CancelDialogs dialogs;
  std::unique_ptr<TForm1> form;
  PaintCounter paints;

  Window() : form(std::make_unique<TForm1>(dialogs)) {
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowExposed(form.get())) qFatal("window not exposed");
    Diagram()->installEventFilter(&paints);
    Find<QPlainTextEdit>("HintMemo")->viewport()->installEventFilter(&paints);
    UntilIdle();
  }
  ~Window() { form->hide(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  template <typename T = QWidget>
  T* Find(const char* name) const {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no control %s", name);
    return found;
  }
  widgets::TreeDiagram* Diagram() const { return Find<widgets::TreeDiagram>("Panel1"); }
  widgets::MaskEdit* Red() const { return Find<widgets::MaskEdit>("Edit3"); }
  std::size_t Index(const char* name) const {
    return scheme::FindElement(form->Elements(), name).value();
  }
  QPoint Centre(const char* name) const {
    return widgets::TreeDiagram::ElementRect(form->Elements()[Index(name)]).center();
  }
  void Press(const char* name) const {
    QTest::mousePress(Diagram(), Qt::LeftButton, Qt::NoModifier, Centre(name));
  }
  void Release(const char* name) const {
    QTest::mouseMove(Diagram(), Centre(name));
    QTest::mouseRelease(Diagram(), Qt::LeftButton, Qt::NoModifier, Centre(name));
  }
};

// The benchmarks' main: offscreen unless the caller chose a platform, so no
// display is needed.
inline int RunWindowBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previousHandler = qInstallMessageHandler(QuietGrabWarnings);
  QApplication app(argc, argv);
  widgets::KeepRasterThreadsFew();  // as the program does
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
