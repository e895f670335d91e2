// The tree diagram: paints the scheme's element list in list order and answers
// presses, tooltips and hints through the model's hit test. It keeps no copy
// of a colour or a hint; the window owns the list and calls RepaintElement
// when an element's colour changes.
#pragma once

#include <QWidget>
#include <cstddef>
#include <optional>

#include "scheme/TreeElement.h"
#include "widgets/DiagramPainter.h"
#include "widgets/HintTracker.h"

class QPainter;

namespace widgets {

class TreeDiagram : public QWidget, public HintSource {
  Q_OBJECT
 public:
  explicit TreeDiagram(const scheme::ElementList& elements, QWidget* parent = nullptr);

  [[nodiscard]] std::optional<std::size_t> ElementAt(QPoint local) const;
  [[nodiscard]] static QRect ElementRect(const scheme::TreeElement& element);
  // Repaints the element's bounds: background first, then every element reaching in, in order.
  void RepaintElement(std::size_t index);

  [[nodiscard]] std::optional<QString> HintAt(QPoint local) const override;

  static constexpr int kToolTipDisplayMs = 10000;

 signals:
  void elementPressed(std::size_t index, QPoint globalPos);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void DrawBevel(QPainter& painter) const;

  const scheme::ElementList& elements_;
};

}  // namespace widgets
