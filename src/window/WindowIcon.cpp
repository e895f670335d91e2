#include "WindowIcon.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include "WindowIconPixels.h"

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
  // The pixels are those of the PNG files, converted when the program was
  // built: decoding them here cost more than the rest of setting the icon.
  QIcon icon;
  for (const WindowIconImage& size : WindowIconImages()) {
    const QImage image(reinterpret_cast<const uchar*>(size.pixels), size.side, size.side,
                       size.side * qsizetype{sizeof(std::uint32_t)},
                       QImage::Format_ARGB32_Premultiplied);
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

void SetWindowIconAfterFirstPaint(QWidget& first) { new AfterFirstPaint(first); }
