// The tree diagram: paints the scheme's element list in list order and answers
// presses, tooltips and hints through the model's hit test. It keeps no copy
// of a colour or a hint; the window owns the list and calls RepaintElement
// when an element's colour changes. The window's current element carries a
// focus mark while the diagram has the keyboard focus; the arrow keys,
// Home/End and copy/paste act on it (the window decides what they mean).
#pragma once

#include <QWidget>
#include <cstddef>
#include <optional>

#include "scheme/TreeElement.h"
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

  [[nodiscard]] std::optional<std::string> HintAt(QPoint local) const override;

  // The window's current element: the one the focus mark and the keys act on.
  void SetCurrent(std::size_t index);
  [[nodiscard]] std::size_t Current() const { return current_; }
  [[nodiscard]] const scheme::ElementList& Elements() const { return elements_; }
  // Drawn outside the figure's own pixels: two pixels beyond its bounds.
  [[nodiscard]] static QRect FocusMarkRect(const scheme::TreeElement& element);

 signals:
  void elementPressed(std::size_t index, QPoint globalPos);
  // An arrow key, Home or End asks for another element.
  void elementStepped(std::size_t index);
  void copyRequested();
  void pasteRequested();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void DrawBevel(QPainter& painter) const;
  void DrawFocusMark(QPainter& painter) const;
  void NotifyAccessibleFocus() const;

  const scheme::ElementList& elements_;
  std::size_t current_ = scheme::kKether;
};

}  // namespace widgets
