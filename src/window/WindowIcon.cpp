#include "WindowIcon.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace {

class AfterFirstPaint : public QObject {
 public:
  explicit AfterFirstPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      // Once the paint is done and on the screen.
      QTimer::singleShot(0, this, [this] {
        QApplication::setWindowIcon(WindowIcon());
        deleteLater();
      });
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QIcon WindowIcon() {
  // Each size is read as PNG straight away: letting the reader guess the
  // format would load every image plugin at start-up.
  QIcon icon;
  const QDir sizes(QStringLiteral(":/icons"));
  for (const QString& size : sizes.entryList(QDir::Dirs)) {
    QImageReader reader(sizes.filePath(size + QStringLiteral("/apps/velorin.png")), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap pixmap = QPixmap::fromImageReader(&reader);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

void SetWindowIconAfterFirstPaint(QWidget& first) { new AfterFirstPaint(first); }
