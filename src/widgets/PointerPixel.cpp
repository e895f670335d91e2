#include "widgets/PointerPixel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <optional>

namespace widgets {
namespace {

class ExactPointer : public QObject {
 public:
  using QObject::QObject;
  std::optional<QPointF> global;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The window sees the event before the widget Qt hands it to.
    if (qobject_cast<QWindow*>(watched) == nullptr) return false;
    switch (event->type()) {
      case QEvent::MouseMove:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        global = static_cast<QMouseEvent*>(event)->globalPosition();
        break;
      default:
        break;
    }
    return false;
  }
};

QPointer<ExactPointer> tracker;

}  // namespace

QPoint PixelAt(QPointF position) {
  return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

void TrackExactPointer() {
  if (tracker) return;
  tracker = new ExactPointer(qApp);
  qApp->installEventFilter(tracker);
}

QPoint PointerPixel(const QWidget* widget, QPointF local) {
  const QPoint rounded = local.toPoint();
  if (tracker && tracker->global && local == QPointF(rounded)) {
    const QPointF exact = widget->mapFromGlobal(*tracker->global);
    if (exact.toPoint() == rounded) return PixelAt(exact);
  }
  return PixelAt(local);
}

}  // namespace widgets
