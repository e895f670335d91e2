#include "widgets/CopyIcon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace widgets {
namespace {

class CopyIconEngine final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    const QPalette palette = QGuiApplication::palette();
    const QPalette::ColorGroup group =
        mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
    painter->save();
    // Drawn on a 16 x 16 grid, scaled to the requested size.
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / 16.0, rect.height() / 16.0);
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen ink(palette.color(group, QPalette::ButtonText), 1);
    ink.setJoinStyle(Qt::MiterJoin);
    painter->setPen(ink);
    painter->setBrush(palette.color(group, QPalette::Base));
    painter->drawRect(1, 1, 9, 10);
    painter->drawRect(5, 4, 9, 10);
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }

  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    QPixmap pixmap(size * scale);
    pixmap.fill(Qt::transparent);
    {
      QPainter painter(&pixmap);
      paint(&painter, pixmap.rect(), mode, state);
    }
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
  }

  [[nodiscard]] QIconEngine* clone() const override { return new CopyIconEngine; }
  [[nodiscard]] QString key() const override { return QStringLiteral("VelorinCopyIcon"); }
};

}  // namespace

QIcon CopyIcon() { return QIcon(new CopyIconEngine); }

}  // namespace widgets
