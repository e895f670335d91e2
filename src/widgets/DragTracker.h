// DragTracker: the colour drag between controls of this program, kept inside
// the process instead of going through the system drag (QDrag), because our
// drag starts on the press, ends only on a left-button release and ignores
// Escape.
//
// While a drag runs the tracker owns the program's pointer input: an
// application-wide event filter swallows every mouse press, release,
// double-click, movement and wheel turn, and the pressed control holds the
// mouse grab so movement outside the window still arrives. Each event's
// global position finds the control under the pointer, the owner's AcceptFn
// says whether it takes the drop, and the override cursor shows the answer.
// On Wayland, which gives clients no global positions and no grab, the
// compositor sends the drag's events to the pressed window, and the control is
// found in that window from the event's own position; the place of the other
// windows is unknown there, so a drop reaches the pressed window only.
// Keys are left alone: they reach the focused widget as usual.
//
// A drag ends on a left-button release (dropping when the control under the
// release accepts), on cancel(), or when a modal window opens. Losing the
// application's activation does not end it: the next left release still
// does, and the grab is taken again when the program becomes active.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace widgets {

class DragTracker : public QObject {
  Q_OBJECT

 public:
  // Asked for the control under the pointer: may the drag be dropped here?
  // `local` is the pointer in that control's coordinates. The control is the
  // innermost widget there (a child of a compound control, or the window
  // itself over its bare area); where no window of the program is under the
  // pointer nothing is asked and the drop is refused. Must not throw.
  using AcceptFn = std::function<bool(QWidget* control, QPoint local)>;
  // Performs the drop on that control. Called after the drag has ended
  // (cursor restored, grab released), before finished(true). Must not throw.
  using DropFn = std::function<void(QWidget* control, QPoint local)>;

  DragTracker(AcceptFn accepts, DropFn drop, QObject* parent = nullptr);
  // Ends a running drag without a drop and without emitting finished().
  ~DragTracker() override;

  DragTracker(const DragTracker&) = delete;
  DragTracker& operator=(const DragTracker&) = delete;

  // Starts a drag from `pressed` (normally from its press handler) and tests
  // the control under `globalPos` at once, so the pointer shows the answer
  // before any movement. Ignored while a drag runs (there is only ever one,
  // and it keeps its source), and for a null control.
  void start(QWidget* pressed, QPoint globalPos);
  // Ends a running drag without a drop; emits finished(false). A modal window
  // opening does the same, while it is being shown.
  void cancel();

  [[nodiscard]] bool isActive() const;
  // The control found under the pointer at the last test of the running or
  // the last drag, or nullptr.
  [[nodiscard]] QWidget* target() const;
  // The control the running drag started from, or nullptr.
  [[nodiscard]] QWidget* source() const;

 signals:
  // Emitted once per drag when it ends; after the drop when there is one.
  void finished(bool dropped);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Hit {
    QWidget* control = nullptr;
    QPoint local;
  };
  // The control under the pointer of an event that `receiver` got at `local`.
  [[nodiscard]] static Hit ControlAt(QWidget* receiver, QPoint local, QPoint globalPos);
  // Asks the control hit whether it accepts and updates the cursor.
  // Returns whether it accepts.
  bool testAt(Hit hit);
  // Restores the cursor, releases the grab and removes the filter.
  void stop();
  void onApplicationStateChanged(Qt::ApplicationState state);

  AcceptFn accepts_;
  DropFn drop_;
  bool active_ = false;
  QPointer<QWidget> source_;
  QPointer<QWidget> target_;
  QPoint targetLocal_;
  Qt::CursorShape shape_ = Qt::ArrowCursor;
};

}  // namespace widgets
