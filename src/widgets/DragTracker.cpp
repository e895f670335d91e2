#include "widgets/DragTracker.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <utility>

#include "widgets/PointerPixel.h"

namespace widgets {
namespace {

bool isPointerEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// Wayland tells a client neither where its windows are nor where the pointer
// is on the screen, and grants pointer grabs to popups only. There the
// compositor's implicit grab during the press already sends every movement to
// the pressed window, in its own coordinates.
bool PointerIsGlobal() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Watched at the modal window's own showing rather than through WindowBlocked
// on the others, so that one blocking none of ours (no parent) counts too.
bool isModalOpening(const QObject* watched, const QEvent* event) {
  return event->type() == QEvent::Show && watched->isWindowType() &&
         static_cast<const QWindow*>(watched)->modality() != Qt::NonModal;
}

}  // namespace

DragTracker::DragTracker(AcceptFn accepts, DropFn drop, QObject* parent)
    : QObject(parent), accepts_(std::move(accepts)), drop_(std::move(drop)) {
  TrackExactPointer();
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
          &DragTracker::onApplicationStateChanged);
}

DragTracker::~DragTracker() { stop(); }

void DragTracker::start(QWidget* pressed, QPoint globalPos) {
  if (active_ || pressed == nullptr) return;
  active_ = true;
  source_ = pressed;
  qApp->installEventFilter(this);
  if (PointerIsGlobal()) pressed->grabMouse();
  shape_ = Qt::ForbiddenCursor;
  QGuiApplication::setOverrideCursor(QCursor(shape_));
  testAt(ControlAt(pressed, pressed->mapFromGlobal(globalPos), globalPos));
}

void DragTracker::cancel() {
  if (!active_) return;
  stop();
  emit finished(false);
}

bool DragTracker::isActive() const { return active_; }

QWidget* DragTracker::target() const { return target_; }

QWidget* DragTracker::source() const { return source_; }

DragTracker::Hit DragTracker::ControlAt(QWidget* receiver, QPoint local, QPoint globalPos) {
  if (PointerIsGlobal()) {
    QWidget* control = QApplication::widgetAt(globalPos);
    return {control, control != nullptr ? control->mapFromGlobal(globalPos) : QPoint()};
  }
  // The pointer in the receiving window's coordinates: outside it, nothing
  // of ours can be told to be under it.
  QWidget* window = receiver->window();
  const QPoint inWindow = receiver->mapTo(window, local);
  if (!window->rect().contains(inWindow)) return {};
  QWidget* control = window->childAt(inWindow);
  if (control == nullptr) control = window;
  return {control, control->mapFrom(window, inWindow)};
}

bool DragTracker::testAt(Hit hit) {
  QWidget* control = hit.control;
  target_ = control;
  targetLocal_ = control != nullptr ? hit.local : QPoint();
  const bool accepted = control != nullptr && accepts_ && accepts_(control, targetLocal_);
  const Qt::CursorShape shape = accepted ? Qt::DragCopyCursor : Qt::ForbiddenCursor;
  if (active_ && shape != shape_) {
    shape_ = shape;
    QGuiApplication::changeOverrideCursor(QCursor(shape_));
  }
  return accepted;
}

void DragTracker::stop() {
  if (!active_) return;
  active_ = false;
  qApp->removeEventFilter(this);
  // A no-op when someone else has taken the grab meanwhile.
  if (source_ != nullptr) source_->releaseMouse();
  source_ = nullptr;
  QGuiApplication::restoreOverrideCursor();
}

bool DragTracker::eventFilter(QObject* watched, QEvent* event) {
  if (!active_) return false;

  if (isModalOpening(watched, event)) {
    cancel();
    return false;
  }

  // A mouse-made context menu request belongs to the press we swallowed.
  if (event->type() == QEvent::ContextMenu)
    return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse;

  // Pointer events reach the window (QWindow) first and are then handed to a
  // widget, the grabbing one while we hold the grab. They are swallowed at the
  // widget: swallowing them at the window would skip Qt's bookkeeping of the
  // pressed widget (hover would go to the wrong widget after the drag) and hide
  // them from those who watch the windows, such as the hint tracker.
  if (!isPointerEvent(event->type()) || !watched->isWidgetType()) return false;
  event->accept();
  if (event->type() == QEvent::Wheel) return true;

  const auto* mouse = static_cast<QMouseEvent*>(event);
  auto* widget = static_cast<QWidget*>(watched);
  const QPoint pixel = PointerPixel(widget, mouse->position());
  const Hit hit = ControlAt(widget, pixel, widget->mapToGlobal(pixel));
  if (mouse->type() != QEvent::MouseButtonRelease || mouse->button() != Qt::LeftButton) {
    testAt(hit);
    return true;
  }

  const bool dropped = testAt(hit);
  QWidget* const control = target_;
  const QPoint local = targetLocal_;
  stop();
  const QPointer<DragTracker> alive(this);
  if (dropped && drop_) drop_(control, local);
  if (alive) emit finished(dropped);
  return true;
}

void DragTracker::onApplicationStateChanged(Qt::ApplicationState state) {
  // Another program may have taken the system grab while we were inactive;
  // take it back so movement outside the window reaches the drag again.
  if (!active_ || state != Qt::ApplicationActive || source_ == nullptr || !PointerIsGlobal())
    return;
  QWidget* const grabber = QWidget::mouseGrabber();
  if (grabber == nullptr || grabber == source_) source_->grabMouse();
}

}  // namespace widgets
