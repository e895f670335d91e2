#include "widgets/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <array>
#include <utility>

#include "scheme/ColorValue.h"
#include "scheme/HintText.h"
#include "widgets/ArrowPair.h"
#include "widgets/Text.h"
#include "widgets/TreeDiagram.h"

namespace widgets {
namespace {

constexpr const char* kUpNameProperty = "velorinUpName";
constexpr const char* kDownNameProperty = "velorinDownName";

QRect GlobalRect(const QWidget* widget, const QRect& local) {
  if (widget == nullptr) return {};
  return {widget->mapToGlobal(local.topLeft()), local.size()};
}

QString ElementColorText(const TreeDiagram& diagram, std::size_t index) {
  return ToQString(scheme::HexForm(diagram.Elements()[index].color));
}

// A part of a widget without an object of its own: an element of the
// diagram, a half of an arrow pair. It lives as long as its parent's interface.
class PartAccessible : public QAccessibleInterface {
 public:
  PartAccessible(QWidget* widget, int index) : widget_(widget), index_(index) {}

  [[nodiscard]] bool isValid() const override { return !widget_.isNull(); }
  [[nodiscard]] QObject* object() const override { return nullptr; }
  [[nodiscard]] QWindow* window() const override {
    return widget_ ? widget_->window()->windowHandle() : nullptr;
  }
  [[nodiscard]] QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(widget_.data());
  }
  [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
  [[nodiscard]] int childCount() const override { return 0; }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  QPointer<QWidget> widget_;
  int index_;
};

// An element of the diagram: a list item whose text is its hex colour (Qt's
// AT-SPI bridge exports a Text interface but not the Value text), with a press
// action that selects it as the arrow keys do and a focus action that also
// moves the keyboard focus to the diagram.
class ElementAccessible final : public PartAccessible,
                                public QAccessibleTextInterface,
                                public QAccessibleActionInterface {
 public:
  using PartAccessible::PartAccessible;

  [[nodiscard]] void* interface_cast(QAccessible::InterfaceType type) override {
    switch (type) {
      case QAccessible::TextInterface: return static_cast<QAccessibleTextInterface*>(this);
      case QAccessible::ActionInterface: return static_cast<QAccessibleActionInterface*>(this);
      default: return nullptr;
    }
  }

  [[nodiscard]] QString text(QAccessible::Text t) const override {
    const TreeDiagram* diagram = Diagram();
    if (diagram == nullptr) return {};
    const scheme::TreeElement& element = diagram->Elements()[static_cast<std::size_t>(index_)];
    switch (t) {
      case QAccessible::Name:
        return ToQString(element.name);
      case QAccessible::Description:
        return AccessibleHint(element.hint);
      case QAccessible::Value:
        return ElementColorText(*diagram, static_cast<std::size_t>(index_));
      default:
        return {};
    }
  }
  [[nodiscard]] QRect rect() const override {
    const TreeDiagram* diagram = Diagram();
    if (diagram == nullptr) return {};
    return GlobalRect(diagram, TreeDiagram::ElementRect(
                                   diagram->Elements()[static_cast<std::size_t>(index_)]));
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ListItem; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    const TreeDiagram* diagram = Diagram();
    if (diagram == nullptr) {
      s.invalid = true;
      return s;
    }
    const bool current = diagram->Current() == static_cast<std::size_t>(index_);
    s.selectable = true;
    s.focusable = true;
    s.selected = current;
    s.focused = current && diagram->hasFocus();
    s.invisible = !diagram->isVisible();
    s.readOnly = true;
    return s;
  }

  // The text: "#RRGGBB", read-only, without selection or caret.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  [[nodiscard]] int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  [[nodiscard]] int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  [[nodiscard]] QString text(int start, int end) const override {
    const QString all = text(QAccessible::Value);
    if (start < 0 || end > all.size() || start > end) return {};
    return all.mid(start, end - start);
  }
  [[nodiscard]] int characterCount() const override {
    return static_cast<int>(text(QAccessible::Value).size());
  }
  [[nodiscard]] QRect characterRect(int) const override { return {}; }
  [[nodiscard]] int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  [[nodiscard]] QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

  [[nodiscard]] QStringList actionNames() const override {
    return {pressAction(), setFocusAction()};
  }
  void doAction(const QString& name) override {
    TreeDiagram* diagram = Diagram();
    if (diagram == nullptr) return;
    if (name == setFocusAction()) {
      diagram->activateWindow();
      diagram->setFocus(Qt::OtherFocusReason);
    } else if (name != pressAction()) {
      return;
    }
    diagram->RequestElement(static_cast<std::size_t>(index_));
  }
  [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  [[nodiscard]] TreeDiagram* Diagram() const { return qobject_cast<TreeDiagram*>(widget_.data()); }
};

class ArrowHalfAccessible final : public PartAccessible {
 public:
  using PartAccessible::PartAccessible;

  [[nodiscard]] QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || widget_.isNull()) return {};
    return widget_->property(index_ == 0 ? kUpNameProperty : kDownNameProperty).toString();
  }
  [[nodiscard]] QRect rect() const override {
    if (widget_.isNull()) return {};
    return GlobalRect(widget_, ArrowHalfRect(widget_->size(),
                                             index_ == 0 ? ArrowHalf::Up : ArrowHalf::Down));
  }
  [[nodiscard]] QAccessible::Role role() const override { return QAccessible::PushButton; }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = widget_.isNull() || !widget_->isVisible();
    s.disabled = widget_.isNull() || !widget_->isEnabled();
    return s;
  }
};

// A widget whose accessible children are its parts, made once and kept.
template <typename Part, int Count>
class PartsAccessible : public QAccessibleWidget {
 public:
  PartsAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
  ~PartsAccessible() override {
    for (QAccessible::Id id : ids_) {
      if (id != 0) QAccessible::deleteAccessibleInterface(id);
    }
  }

  [[nodiscard]] int childCount() const override { return Count; }
  [[nodiscard]] QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= Count) return nullptr;
    QAccessible::Id& id = ids_[static_cast<std::size_t>(index)];
    if (id == 0) id = QAccessible::registerAccessibleInterface(new Part(widget(), index));
    return QAccessible::accessibleInterface(id);
  }
  [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < Count; ++i) {
      const QAccessible::Id id = ids_[static_cast<std::size_t>(i)];
      if (id != 0 && QAccessible::accessibleInterface(id) == child) return i;
    }
    return -1;
  }

 protected:
  mutable std::array<QAccessible::Id, Count> ids_{};
};

class DiagramAccessible final
    : public PartsAccessible<ElementAccessible, static_cast<int>(scheme::kElementCount)> {
 public:
  explicit DiagramAccessible(TreeDiagram* diagram) : PartsAccessible(diagram, QAccessible::List) {
    for (std::size_t i = 0; i < announced_.size(); ++i) announced_[i] = ElementColorText(*diagram, i);
  }

  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    const auto* diagram = static_cast<const TreeDiagram*>(widget());
    const auto index = diagram->ElementAt(diagram->mapFromGlobal(QPoint(x, y)));
    return index ? child(static_cast<int>(*index)) : nullptr;
  }
  [[nodiscard]] QAccessibleInterface* focusChild() const override {
    const auto* diagram = static_cast<const TreeDiagram*>(widget());
    if (!diagram->hasFocus()) return nullptr;
    return child(static_cast<int>(diagram->Current()));
  }
  [[nodiscard]] QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;  // through F6, though not a Tab stop
    return s;
  }

  // Reports the element's new colour text as a replacement of the last one
  // reported, the change event that goes with a Text interface.
  void ColorChanged(std::size_t index) {
    auto* diagram = static_cast<TreeDiagram*>(widget());
    QString now = ElementColorText(*diagram, index);
    if (now == announced_[index]) return;
    QAccessibleTextUpdateEvent changed(diagram, 0, announced_[index], now);
    changed.setChild(static_cast<int>(index));
    announced_[index] = std::move(now);
    QAccessible::updateAccessibility(&changed);
  }

 private:
  std::array<QString, scheme::kElementCount> announced_;
};

class ArrowPairAccessible final : public PartsAccessible<ArrowHalfAccessible, 2> {
 public:
  explicit ArrowPairAccessible(ArrowPair* arrows) : PartsAccessible(arrows, QAccessible::Grouping) {}

  [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
    switch (ArrowHalfAt(widget()->size(), local)) {
      case ArrowHalf::Up: return child(0);
      case ArrowHalf::Down: return child(1);
      case ArrowHalf::None: return nullptr;
    }
    return nullptr;
  }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  if (auto* diagram = qobject_cast<TreeDiagram*>(object)) return new DiagramAccessible(diagram);
  if (auto* arrows = qobject_cast<ArrowPair*>(object)) return new ArrowPairAccessible(arrows);
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

void NotifyElementColor(TreeDiagram* diagram, std::size_t index) {
  // Asked even while no assistive technology listens, so that the text last
  // reported is known when one starts listening.
  if (index >= scheme::kElementCount) return;
  if (auto* list = dynamic_cast<DiagramAccessible*>(QAccessible::queryAccessibleInterface(diagram)))
    list->ColorChanged(index);
}

void SetArrowNames(ArrowPair* arrows, const QString& up, const QString& down) {
  arrows->setProperty(kUpNameProperty, up);
  arrows->setProperty(kDownNameProperty, down);
}

QString AccessibleHint(std::string_view hint) {
  QString text = ToQString(scheme::ShortPart(hint));
  text.replace(QLatin1Char('\r'), QStringLiteral(", "));
  return text;
}

}  // namespace widgets
