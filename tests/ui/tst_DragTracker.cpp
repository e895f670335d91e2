// The colour drag driven by real mouse and key events on a small board: two
// accepting controls A and B, a refusing control C and the bare board. Events
// go either through the window, as a platform delivers them (grab and all),
// or straight to a widget, which is how they reach one that is not grabbing.
#include <QDialog>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "FractionalMouse.h"
#include "widgets/DragTracker.h"

using widgets::DragTracker;

namespace {

// A control that counts the pointer and key events that reach it.
class Probe : public QWidget {
 public:
  using QWidget::QWidget;

  std::function<void(Probe*, QMouseEvent*)> onPress;
  int presses = 0;
  int releases = 0;
  int doubleClicks = 0;
  int moves = 0;
  int wheels = 0;
  int contextMenus = 0;
  int keys = 0;

  [[nodiscard]] int pointerEvents() const {
    return presses + releases + doubleClicks + moves + wheels + contextMenus;
  }
  void reset() { presses = releases = doubleClicks = moves = wheels = contextMenus = keys = 0; }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    ++presses;
    if (onPress) onPress(this, event);
  }
  void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
  void mouseDoubleClickEvent(QMouseEvent*) override { ++doubleClicks; }
  void mouseMoveEvent(QMouseEvent*) override { ++moves; }
  void wheelEvent(QWheelEvent*) override { ++wheels; }
  void contextMenuEvent(QContextMenuEvent*) override { ++contextMenus; }
  void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// PressOnA is where the drags of most tests start, away from the A that moves go to.
enum class Spot { PressOnA, A, B, C, Board, Outside };
enum class Via { Window, Widget };
enum class Action { Press, Release, DoubleClick, Move, Wheel };

struct Step {
  Action action;
  Qt::MouseButton button;
  Spot spot;
  Via via;
};

// A control and the point the pointer uses on it.
struct Hit {
  QWidget* control = nullptr;
  QPoint local;
  friend bool operator==(const Hit&, const Hit&) = default;
};

// What the drop saw of the drag it ends.
struct DropState {
  bool active;
  bool cursorOverridden;
  QWidget* grabber;
};

enum class Ending { DropOnB, ReleaseOverC, Cancel, ModalDialog, DestroyTracker };

QtMessageHandler testLogHandler = nullptr;

// The offscreen platform has no system grab and says so at every grab.
void dropGrabWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message == u"This plugin does not support grabbing the mouse") return;
  testLogHandler(type, context, message);
}

}  // namespace

Q_DECLARE_METATYPE(Spot)
Q_DECLARE_METATYPE(Via)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Ending)

namespace QTest {
template <>
char* toString(const Hit& hit) {
  const QByteArray name = hit.control != nullptr ? hit.control->objectName().toLatin1() : "none";
  return qstrdup(name + " at " + QByteArray::number(hit.local.x()) + "," +
                 QByteArray::number(hit.local.y()));
}
}  // namespace QTest

class DragTrackerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { testLogHandler = qInstallMessageHandler(dropGrabWarnings); }
  void init();
  void cleanup();

  void startShowsPointerAtOnce_data();
  void startShowsPointerAtOnce();
  void pointerFollowsControl_data();
  void pointerFollowsControl();
  void leftReleaseEnds_data();
  void leftReleaseEnds();
  void otherInputKeepsRunning_data();
  void otherInputKeepsRunning();
  void keysPassThroughAndKeepRunning_data();
  void keysPassThroughAndKeepRunning();
  void modalWindowEnds_data();
  void modalWindowEnds();
  void endingLeavesNoTrace_data();
  void endingLeavesNoTrace();
  void startWhileRunningIsIgnored();
  void lostGrabStillEndsOnLeftRelease_data();
  void lostGrabStillEndsOnLeftRelease();
  void fractionalReleaseDropsOnThePixelItLiesIn_data();
  void fractionalReleaseDropsOnThePixelItLiesIn();

 private:
  [[nodiscard]] Hit at(Spot spot) const;
  [[nodiscard]] QWidget* controlAt(Spot spot) const;
  void send(const Step& step);
  void pressOnA(Qt::MouseButton button);
  void resetCounts();
  [[nodiscard]] int pointerEventsAfterStart() const;
  [[nodiscard]] static bool overrideIs(Qt::CursorShape shape);

  std::unique_ptr<Probe> board_;
  Probe* a_ = nullptr;
  Probe* b_ = nullptr;
  Probe* c_ = nullptr;
  std::unique_ptr<DragTracker> tracker_;
  std::unique_ptr<QSignalSpy> finished_;
  QList<Hit> asked_;
  QList<Hit> drops_;
  QList<DropState> dropStates_;
  Qt::MouseButtons held_;
};

void DragTrackerTest::init() {
  QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  board_ = std::make_unique<Probe>();
  board_->setObjectName("board");
  board_->setGeometry(100, 100, 400, 200);
  const auto makeProbe = [this](const char* name, QRect geometry) {
    auto* probe = new Probe(board_.get());
    probe->setObjectName(name);
    probe->setGeometry(geometry);
    probe->setMouseTracking(true);
    return probe;
  };
  board_->setMouseTracking(true);
  a_ = makeProbe("A", {20, 20, 100, 60});
  b_ = makeProbe("B", {140, 20, 100, 60});
  c_ = makeProbe("C", {260, 20, 100, 60});

  asked_.clear();
  drops_.clear();
  dropStates_.clear();
  held_ = {};
  tracker_ = std::make_unique<DragTracker>(
      [this](QWidget* control, QPoint local) {
        asked_.append({control, local});
        return control == a_ || control == b_;
      },
      [this](QWidget* control, QPoint local) {
        drops_.append({control, local});
        dropStates_.append({tracker_->isActive(), QGuiApplication::overrideCursor() != nullptr,
                            QWidget::mouseGrabber()});
      });
  finished_ = std::make_unique<QSignalSpy>(tracker_.get(), &DragTracker::finished);
  // The elements start a drag when pressed, as the window's do.
  for (Probe* element : {a_, b_}) {
    element->onPress = [this](Probe* pressed, QMouseEvent* event) {
      tracker_->start(pressed, event->globalPosition().toPoint());
    };
  }

  board_->show();
  QVERIFY(QTest::qWaitForWindowExposed(board_.get()));
}

void DragTrackerTest::cleanup() {
  // Let go of whatever a failed test left pressed, then start the next one clean.
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    if (held_ & button) send({Action::Release, button, Spot::Board, Via::Window});
  }
  finished_.reset();
  tracker_.reset();
  board_.reset();
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
}

Hit DragTrackerTest::at(Spot spot) const {
  switch (spot) {
    case Spot::PressOnA:
      return {a_, {70, 45}};
    case Spot::A:
      return {a_, {30, 25}};
    case Spot::B:
      return {b_, {17, 41}};
    case Spot::C:
      return {c_, {50, 30}};
    case Spot::Board:
      return {board_.get(), {200, 150}};
    case Spot::Outside:
      return {board_.get(), {-40, -40}};
  }
  return {};
}

QWidget* DragTrackerTest::controlAt(Spot spot) const {
  return spot == Spot::Outside ? nullptr : at(spot).control;
}

void DragTrackerTest::send(const Step& step) {
  const Hit hit = at(step.spot);
  if (step.action == Action::Press || step.action == Action::DoubleClick) held_ |= step.button;
  if (step.action == Action::Release) held_ &= ~Qt::MouseButtons(step.button);

  if (step.action == Action::Wheel) {
    const QPoint global = hit.control->mapToGlobal(hit.local);
    QObject* receiver = hit.control;
    QPoint pos = hit.local;
    if (step.via == Via::Window) {
      receiver = board_->windowHandle();
      pos = hit.control->mapTo(board_.get(), hit.local);
    }
    QWheelEvent wheel(pos, global, QPoint(), QPoint(0, 120), held_, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(receiver, &wheel);
    return;
  }

  if (step.via == Via::Window) {
    QWindow* window = board_->windowHandle();
    const QPoint pos = hit.control->mapTo(board_.get(), hit.local);
    switch (step.action) {
      case Action::Press:
        QTest::mousePress(window, step.button, {}, pos);
        break;
      case Action::Release:
        QTest::mouseRelease(window, step.button, {}, pos);
        break;
      case Action::DoubleClick:
        QTest::mouseDClick(window, step.button, {}, pos);
        break;
      case Action::Move:
        QTest::mouseMove(window, pos);
        break;
      case Action::Wheel:
        break;
    }
    return;
  }
  switch (step.action) {
    case Action::Press:
      QTest::mousePress(hit.control, step.button, {}, hit.local);
      break;
    case Action::Release:
      QTest::mouseRelease(hit.control, step.button, {}, hit.local);
      break;
    case Action::DoubleClick:
      QTest::mouseDClick(hit.control, step.button, {}, hit.local);
      break;
    case Action::Move:
      QTest::mouseMove(hit.control, hit.local);
      break;
    case Action::Wheel:
      break;
  }
}

void DragTrackerTest::pressOnA(Qt::MouseButton button) {
  send({Action::Press, button, Spot::PressOnA, Via::Window});
  QVERIFY(tracker_->isActive());
  resetCounts();
}

void DragTrackerTest::resetCounts() {
  for (Probe* probe : {board_.get(), a_, b_, c_}) probe->reset();
}

int DragTrackerTest::pointerEventsAfterStart() const {
  int sum = 0;
  for (const Probe* probe : {board_.get(), a_, b_, c_}) sum += probe->pointerEvents();
  return sum;
}

bool DragTrackerTest::overrideIs(Qt::CursorShape shape) {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == shape;
}

void DragTrackerTest::startShowsPointerAtOnce_data() {
  QTest::addColumn<Spot>("spot");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<Via>("via");
  QTest::addColumn<Qt::CursorShape>("shape");

  QTest::newRow("left press on A") << Spot::A << Qt::LeftButton << Via::Window << Qt::DragCopyCursor;
  QTest::newRow("right press on A") << Spot::A << Qt::RightButton << Via::Window
                                    << Qt::DragCopyCursor;
  QTest::newRow("middle press on B sent to B")
      << Spot::B << Qt::MiddleButton << Via::Widget << Qt::DragCopyCursor;
  // No press handler of C starts a drag; start() is called directly there.
  QTest::newRow("start on refusing C") << Spot::C << Qt::NoButton << Via::Widget
                                       << Qt::ForbiddenCursor;
}

void DragTrackerTest::startShowsPointerAtOnce() {
  QFETCH(Spot, spot);
  QFETCH(Qt::MouseButton, button);
  QFETCH(Via, via);
  QFETCH(Qt::CursorShape, shape);
  const Hit hit = at(spot);

  if (button == Qt::NoButton)
    tracker_->start(hit.control, hit.control->mapToGlobal(hit.local));
  else
    send({Action::Press, button, spot, via});

  QVERIFY(tracker_->isActive());
  QCOMPARE(tracker_->source(), hit.control);
  QCOMPARE(tracker_->target(), hit.control);
  QCOMPARE(asked_, QList<Hit>{hit});
  QVERIFY(overrideIs(shape));
  QCOMPARE(QWidget::mouseGrabber(), hit.control);
  QCOMPARE(finished_->count(), 0);

  if (button != Qt::NoButton) send({Action::Release, button, spot, via});
  tracker_->cancel();
}

void DragTrackerTest::pointerFollowsControl_data() {
  QTest::addColumn<Spot>("spot");
  QTest::addColumn<Qt::CursorShape>("shape");

  QTest::newRow("over refusing C") << Spot::C << Qt::ForbiddenCursor;
  QTest::newRow("over accepting B") << Spot::B << Qt::DragCopyCursor;
  QTest::newRow("over the pressed A") << Spot::A << Qt::DragCopyCursor;
  QTest::newRow("over the bare board") << Spot::Board << Qt::ForbiddenCursor;
  QTest::newRow("outside the window") << Spot::Outside << Qt::ForbiddenCursor;
}

void DragTrackerTest::pointerFollowsControl() {
  QFETCH(Spot, spot);
  QFETCH(Qt::CursorShape, shape);
  pressOnA(Qt::LeftButton);
  asked_.clear();

  send({Action::Move, Qt::NoButton, spot, Via::Window});
  QVERIFY(overrideIs(shape));
  QCOMPARE(tracker_->target(), controlAt(spot));
  if (controlAt(spot) != nullptr)
    QCOMPARE(asked_, QList<Hit>{at(spot)});
  else
    QVERIFY(asked_.isEmpty());

  // Each change of answer changes the pointer, back to accepting as well.
  send({Action::Move, Qt::NoButton, Spot::C, Via::Window});
  QVERIFY(overrideIs(Qt::ForbiddenCursor));
  send({Action::Move, Qt::NoButton, Spot::B, Via::Window});
  QVERIFY(overrideIs(Qt::DragCopyCursor));
  QCOMPARE(tracker_->target(), b_);
  QCOMPARE(pointerEventsAfterStart(), 0);

  send({Action::Release, Qt::LeftButton, Spot::B, Via::Window});
  QCOMPARE(drops_, QList<Hit>{at(Spot::B)});
}

void DragTrackerTest::leftReleaseEnds_data() {
  QTest::addColumn<Spot>("spot");
  QTest::addColumn<Via>("via");
  QTest::addColumn<bool>("dropped");

  QTest::newRow("over B") << Spot::B << Via::Window << true;
  QTest::newRow("over B, sent to B") << Spot::B << Via::Widget << true;
  QTest::newRow("over the pressed A") << Spot::A << Via::Window << true;
  QTest::newRow("over refusing C") << Spot::C << Via::Window << false;
  QTest::newRow("over refusing C, sent to C") << Spot::C << Via::Widget << false;
  QTest::newRow("over the bare board") << Spot::Board << Via::Window << false;
  QTest::newRow("outside the window") << Spot::Outside << Via::Window << false;
}

void DragTrackerTest::leftReleaseEnds() {
  QFETCH(Spot, spot);
  QFETCH(Via, via);
  QFETCH(bool, dropped);
  pressOnA(Qt::LeftButton);
  send({Action::Move, Qt::NoButton, spot, via});
  asked_.clear();

  send({Action::Release, Qt::LeftButton, spot, via});

  QVERIFY(!tracker_->isActive());
  // Asked once more at the release, and dropped only where it accepts.
  if (controlAt(spot) != nullptr) QCOMPARE(asked_, QList<Hit>{at(spot)});
  QCOMPARE(drops_, dropped ? QList<Hit>{at(spot)} : QList<Hit>{});
  for (const DropState& state : dropStates_) {
    QVERIFY(!state.active);
    QVERIFY(!state.cursorOverridden);
    QCOMPARE(state.grabber, nullptr);
  }
  QCOMPARE(finished_->count(), 1);
  QCOMPARE(finished_->at(0).at(0).toBool(), dropped);
  QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  QCOMPARE(QWidget::mouseGrabber(), nullptr);
  QCOMPARE(pointerEventsAfterStart(), 0);
}

void DragTrackerTest::otherInputKeepsRunning_data() {
  QTest::addColumn<Qt::MouseButton>("startButton");
  QTest::addColumn<QList<Step>>("steps");
  QTest::addColumn<Qt::CursorShape>("shape");

  using enum Action;
  QTest::newRow("right click on C")
      << Qt::LeftButton
      << QList<Step>{{Press, Qt::RightButton, Spot::C, Via::Window},
                     {Release, Qt::RightButton, Spot::C, Via::Window}}
      << Qt::ForbiddenCursor;
  QTest::newRow("right click sent to B")
      << Qt::LeftButton
      << QList<Step>{{Press, Qt::RightButton, Spot::B, Via::Widget},
                     {Release, Qt::RightButton, Spot::B, Via::Widget}}
      << Qt::DragCopyCursor;
  QTest::newRow("middle click on the board")
      << Qt::LeftButton
      << QList<Step>{{Press, Qt::MiddleButton, Spot::Board, Via::Window},
                     {Release, Qt::MiddleButton, Spot::Board, Via::Window}}
      << Qt::ForbiddenCursor;
  QTest::newRow("right double-click on C")
      << Qt::LeftButton
      << QList<Step>{{DoubleClick, Qt::RightButton, Spot::C, Via::Window},
                     {Release, Qt::RightButton, Spot::C, Via::Window}}
      << Qt::ForbiddenCursor;
  QTest::newRow("middle double-click sent to B")
      << Qt::LeftButton
      << QList<Step>{{DoubleClick, Qt::MiddleButton, Spot::B, Via::Widget},
                     {Release, Qt::MiddleButton, Spot::B, Via::Widget}}
      << Qt::DragCopyCursor;
  QTest::newRow("wheel over C") << Qt::LeftButton
                                << QList<Step>{{Wheel, Qt::NoButton, Spot::C, Via::Window}}
                                << Qt::DragCopyCursor;
  QTest::newRow("wheel sent to C") << Qt::LeftButton
                                   << QList<Step>{{Wheel, Qt::NoButton, Spot::C, Via::Widget}}
                                   << Qt::DragCopyCursor;
  QTest::newRow("right-button drag: right release, moves with no button held")
      << Qt::RightButton
      << QList<Step>{{Release, Qt::RightButton, Spot::A, Via::Window},
                     {Move, Qt::NoButton, Spot::Board, Via::Window},
                     {Move, Qt::NoButton, Spot::C, Via::Window}}
      << Qt::ForbiddenCursor;
  QTest::newRow("right-button drag: right release over B, left press on C")
      << Qt::RightButton
      << QList<Step>{{Move, Qt::NoButton, Spot::B, Via::Window},
                     {Release, Qt::RightButton, Spot::B, Via::Window},
                     {Press, Qt::LeftButton, Spot::C, Via::Window}}
      << Qt::ForbiddenCursor;
  QTest::newRow("middle-button drag: left press sent to C")
      << Qt::MiddleButton
      << QList<Step>{{Release, Qt::MiddleButton, Spot::A, Via::Window},
                     {Press, Qt::LeftButton, Spot::C, Via::Widget}}
      << Qt::ForbiddenCursor;
}

void DragTrackerTest::otherInputKeepsRunning() {
  QFETCH(Qt::MouseButton, startButton);
  QFETCH(QList<Step>, steps);
  QFETCH(Qt::CursorShape, shape);
  pressOnA(startButton);

  for (const Step& step : steps) {
    send(step);
    QVERIFY(tracker_->isActive());
  }
  QVERIFY(overrideIs(shape));
  QCOMPARE(finished_->count(), 0);
  // The drag owns the pointer: no control saw a press, release, click or move.
  QCOMPARE(pointerEventsAfterStart(), 0);
  QCOMPARE(QWidget::mouseGrabber(), a_);

  // The next left release drops where the pointer is.
  send({Action::Move, Qt::NoButton, Spot::B, Via::Window});
  if (!(held_ & Qt::LeftButton)) send({Action::Press, Qt::LeftButton, Spot::B, Via::Window});
  QVERIFY(drops_.isEmpty());
  send({Action::Release, Qt::LeftButton, Spot::B, Via::Window});
  QCOMPARE(drops_, QList<Hit>{at(Spot::B)});
  QCOMPARE(finished_->count(), 1);
  QCOMPARE(finished_->at(0).at(0).toBool(), true);
  QCOMPARE(pointerEventsAfterStart(), 0);
}

void DragTrackerTest::keysPassThroughAndKeepRunning_data() {
  QTest::addColumn<Qt::Key>("key");

  QTest::newRow("Escape") << Qt::Key_Escape;
  QTest::newRow("Return") << Qt::Key_Return;
  QTest::newRow("Space") << Qt::Key_Space;
  QTest::newRow("Delete") << Qt::Key_Delete;
  QTest::newRow("letter") << Qt::Key_Q;
}

void DragTrackerTest::keysPassThroughAndKeepRunning() {
  QFETCH(Qt::Key, key);
  c_->setFocusPolicy(Qt::StrongFocus);
  board_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(board_.get()));
  c_->setFocus();
  pressOnA(Qt::LeftButton);
  send({Action::Move, Qt::NoButton, Spot::B, Via::Window});

  QTest::keyClick(board_->windowHandle(), key);

  QCOMPARE(c_->keys, 1);
  QVERIFY(tracker_->isActive());
  QVERIFY(overrideIs(Qt::DragCopyCursor));
  QCOMPARE(finished_->count(), 0);
  send({Action::Release, Qt::LeftButton, Spot::B, Via::Window});
  QCOMPARE(drops_, QList<Hit>{at(Spot::B)});
  QCOMPARE(finished_->count(), 1);
}

void DragTrackerTest::modalWindowEnds_data() {
  QTest::addColumn<Qt::WindowModality>("modality");
  QTest::addColumn<bool>("withParent");
  QTest::addColumn<bool>("ends");

  QTest::newRow("window-modal dialog opened with open()") << Qt::WindowModal << true << true;
  QTest::newRow("application-modal dialog, as exec() shows it")
      << Qt::ApplicationModal << true << true;
  QTest::newRow("window-modal dialog without a parent") << Qt::WindowModal << false << true;
  QTest::newRow("non-modal dialog") << Qt::NonModal << true << false;
}

void DragTrackerTest::modalWindowEnds() {
  QFETCH(Qt::WindowModality, modality);
  QFETCH(bool, withParent);
  QFETCH(bool, ends);
  pressOnA(Qt::LeftButton);
  send({Action::Move, Qt::NoButton, Spot::B, Via::Window});

  QDialog dialog(withParent ? board_.get() : nullptr);
  if (modality == Qt::WindowModal && withParent) {
    dialog.open();
  } else {
    dialog.setWindowModality(modality);
    dialog.show();
  }

  QCOMPARE(tracker_->isActive(), !ends);
  QCOMPARE(finished_->count(), ends ? 1 : 0);
  if (ends) {
    QCOMPARE(finished_->at(0).at(0).toBool(), false);
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
  }
  dialog.reject();

  send({Action::Release, Qt::LeftButton, Spot::B, Via::Window});
  QCOMPARE(drops_, ends ? QList<Hit>{} : QList<Hit>{at(Spot::B)});
  QCOMPARE(finished_->count(), 1);
  QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void DragTrackerTest::endingLeavesNoTrace_data() {
  QTest::addColumn<Ending>("ending");
  QTest::addColumn<bool>("waitCursorBefore");

  const std::pair<Ending, const char*> endings[] = {
      {Ending::DropOnB, "drop on B"},
      {Ending::ReleaseOverC, "release over C"},
      {Ending::Cancel, "cancel()"},
      {Ending::ModalDialog, "modal dialog"},
      {Ending::DestroyTracker, "tracker destroyed"},
  };
  for (const auto& [ending, name] : endings) {
    QTest::addRow("%s, no pointer set before", name) << ending << false;
    QTest::addRow("%s, wait pointer set before", name) << ending << true;
  }
}

void DragTrackerTest::endingLeavesNoTrace() {
  QFETCH(Ending, ending);
  QFETCH(bool, waitCursorBefore);
  if (waitCursorBefore) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  pressOnA(Qt::LeftButton);
  send({Action::Move, Qt::NoButton, Spot::B, Via::Window});

  switch (ending) {
    case Ending::DropOnB:
      send({Action::Release, Qt::LeftButton, Spot::B, Via::Window});
      break;
    case Ending::ReleaseOverC:
      send({Action::Move, Qt::NoButton, Spot::C, Via::Window});
      send({Action::Release, Qt::LeftButton, Spot::C, Via::Window});
      break;
    case Ending::Cancel:
      tracker_->cancel();
      break;
    case Ending::ModalDialog: {
      QDialog dialog(board_.get());
      dialog.open();
      dialog.reject();
      break;
    }
    case Ending::DestroyTracker:
      tracker_.reset();
      break;
  }
  if (tracker_ != nullptr) {
    QVERIFY(!tracker_->isActive());
    tracker_->cancel();  // nothing left to end
  }
  QCOMPARE(finished_->count(), ending == Ending::DestroyTracker ? 0 : 1);

  if (waitCursorBefore) {
    QVERIFY(overrideIs(Qt::WaitCursor));
    QGuiApplication::restoreOverrideCursor();
  }
  QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  QCOMPARE(QWidget::mouseGrabber(), nullptr);

  // The pointer belongs to the controls again: hovering reaches the control
  // under it, and so does a click.
  if (held_ & Qt::LeftButton) send({Action::Release, Qt::LeftButton, Spot::B, Via::Window});
  send({Action::Move, Qt::NoButton, Spot::Board, Via::Window});
  resetCounts();
  send({Action::Move, Qt::NoButton, Spot::C, Via::Window});
  QCOMPARE(c_->moves, 1);
  QCOMPARE(a_->moves, 0);
  send({Action::Press, Qt::RightButton, Spot::C, Via::Window});
  send({Action::Release, Qt::RightButton, Spot::C, Via::Window});
  QCOMPARE(c_->presses, 1);
  QCOMPARE(c_->releases, 1);
}

void DragTrackerTest::startWhileRunningIsIgnored() {
  pressOnA(Qt::LeftButton);
  const Hit onB = at(Spot::B);
  asked_.clear();

  tracker_->start(b_, b_->mapToGlobal(onB.local));

  QCOMPARE(tracker_->source(), a_);
  QCOMPARE(tracker_->target(), a_);
  QVERIFY(asked_.isEmpty());
  QCOMPARE(QWidget::mouseGrabber(), a_);
  QCOMPARE(finished_->count(), 0);
  send({Action::Move, Qt::NoButton, Spot::C, Via::Window});
  QVERIFY(overrideIs(Qt::ForbiddenCursor));
  send({Action::Move, Qt::NoButton, Spot::B, Via::Window});
  send({Action::Release, Qt::LeftButton, Spot::B, Via::Window});
  QCOMPARE(drops_, QList<Hit>{onB});
  QCOMPARE(finished_->count(), 1);
  // One drag, one pointer pushed and popped.
  QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void DragTrackerTest::lostGrabStillEndsOnLeftRelease_data() {
  QTest::addColumn<bool>("reactivate");
  QTest::addColumn<bool>("grabbedAgain");

  QTest::newRow("grab taken and given up by another control") << false << false;
  QTest::newRow("program deactivated and active again") << true << true;
}

void DragTrackerTest::lostGrabStillEndsOnLeftRelease() {
  QFETCH(bool, reactivate);
  QFETCH(bool, grabbedAgain);
  pressOnA(Qt::LeftButton);

  c_->grabMouse();
  c_->releaseMouse();
  if (reactivate) {
    // As the platform reports focus going to another program and back.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    QVERIFY(tracker_->isActive());
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  }
  QCOMPARE(QWidget::mouseGrabber(), grabbedAgain ? a_ : nullptr);
  QVERIFY(tracker_->isActive());

  send({Action::Move, Qt::NoButton, Spot::B, Via::Window});
  send({Action::Release, Qt::LeftButton, Spot::B, Via::Window});
  QCOMPARE(drops_, QList<Hit>{at(Spot::B)});
  QCOMPARE(finished_->count(), 1);
  QCOMPARE(pointerEventsAfterStart(), 0);
  QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

// At a fractional scale factor a release lies between logical pixels; B spans
// board columns 140-239 and rows 20-79.
void DragTrackerTest::fractionalReleaseDropsOnThePixelItLiesIn_data() {
  QTest::addColumn<QPointF>("onBoard");
  QTest::addColumn<bool>("dropped");
  QTest::addColumn<QPoint>("local");
  QTest::newRow("B's last column") << QPointF(239.67, 50) << true << QPoint(99, 30);
  QTest::newRow("B's last row") << QPointF(150, 79.67) << true << QPoint(10, 59);
  QTest::newRow("left of B's first column") << QPointF(139.67, 50) << false << QPoint();
  QTest::newRow("inside B's first pixel") << QPointF(140.33, 20.33) << true << QPoint(0, 0);
}

void DragTrackerTest::fractionalReleaseDropsOnThePixelItLiesIn() {
  QFETCH(QPointF, onBoard);
  QFETCH(bool, dropped);
  QFETCH(QPoint, local);
  pressOnA(Qt::LeftButton);
  FractionalMouse(board_->windowHandle(), QEvent::MouseButtonRelease, onBoard);
  held_ = {};
  QVERIFY(!tracker_->isActive());
  const QList<Hit> expected = dropped ? QList<Hit>{{b_, local}} : QList<Hit>{};
  QCOMPARE(drops_, expected);
}

QTEST_MAIN(DragTrackerTest)
#include "tst_DragTracker.moc"
