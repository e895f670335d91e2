#include "widgets/HintTracker.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include "scheme/HintText.h"
#include "widgets/Accessibility.h"
#include "widgets/PointerPixel.h"
#include "widgets/Text.h"

namespace widgets {
namespace {

constexpr char kHintProperty[] = "velorinHint";

}  // namespace

void SetHint(QWidget* control, std::string_view hint) {
  control->setProperty(kHintProperty,
                       QByteArray(hint.data(), static_cast<qsizetype>(hint.size())));
  control->setToolTip(PlainToolTip(ToQString(scheme::ShortPart(hint))));
  // Qt would describe the control by its tooltip, which is rich text.
  control->setAccessibleDescription(AccessibleHint(hint));
}

std::optional<std::string> HintOf(const QWidget* control, QPoint local) {
  if (const auto* source = dynamic_cast<const HintSource*>(control)) return source->HintAt(local);
  const QVariant hint = control->property(kHintProperty);
  if (!hint.isValid()) return std::nullopt;
  return hint.toByteArray().toStdString();
}

HintTracker::HintTracker(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }

HintTracker::~HintTracker() { qApp->removeEventFilter(this); }

void HintTracker::Evaluate(QWidget* under, QPoint globalPos) {
  std::string hint;
  for (QWidget* w = under; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
    if (const auto found = HintOf(w, w->mapFromGlobal(globalPos))) {
      hint = scheme::LongPart(*found);
      break;
    }
  }
  if (hint == current_) return;
  current_ = hint;
  emit hintChanged();
}

bool HintTracker::eventFilter(QObject* watched, QEvent* event) {
  // Window-level events see every pointer movement, tracked or not, grabbed or not.
  if (qobject_cast<QWindow*>(watched) == nullptr) return false;
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::Enter: {
      const auto* pointer = static_cast<QSinglePointEvent*>(event);
      const QPoint global = PixelAt(pointer->globalPosition());
      Evaluate(QApplication::widgetAt(global), global);
      break;
    }
    case QEvent::Leave:
      Evaluate(nullptr, {});
      break;
    default:
      break;
  }
  return false;
}

}  // namespace widgets
