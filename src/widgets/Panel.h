// A plain panel with the classic two-ring bevel: an outer and an inner ring,
// each raised, lowered or absent, one pixel wide, drawn from palette roles so
// that a dark desktop theme stays readable.
#pragma once

#include <QPalette>
#include <QWidget>

namespace widgets {

enum class Bevel { None, Raised, Lowered };

// Draws one ring of the bevel around rect and returns the rect inside it.
QRect DrawBevelRing(QPainter& painter, const QRect& rect, const QPalette& palette, Bevel bevel);

class Panel : public QWidget {
  Q_OBJECT
 public:
  Panel(QPalette::ColorRole background, Bevel outer, Bevel inner, QWidget* parent = nullptr);

  // The area inside the bevel rings.
  [[nodiscard]] QRect InnerRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Bevel outer_;
  Bevel inner_;
};

}  // namespace widgets
