#include "widgets/WindowShortcut.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace widgets {
namespace {

// Lets the key's override request pass by every widget of the window unclaimed,
// so that the shortcut map, which asks first, then fires the shortcut.
class OverrideRefusal : public QObject {
 public:
  OverrideRefusal(const QKeySequence& key, QWidget* window, QObject* parent)
      : QObject(parent), key_(key), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != window_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (QKeySequence(key->keyCombination()) != key_) return false;
    event->ignore();
    return true;
  }

 private:
  QKeySequence key_;
  QWidget* window_;
};

}  // namespace

QShortcut* WindowShortcut(const QKeySequence& key, QWidget* window) {
  auto* shortcut = new QShortcut(key, window);
  // Installed on the application, so that boxes made later are covered too;
  // removed with the shortcut.
  qApp->installEventFilter(new OverrideRefusal(key, window, shortcut));
  return shortcut;
}

}  // namespace widgets
