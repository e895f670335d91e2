// The application's current hint: the long part of the hint of the control
// under the pointer, or of its nearest enclosing control that has one, or
// empty. hintChanged() fires whenever that value changes, whatever the control.
// A control's hint is set with SetHint; a widget that shows several things
// (the tree diagram) answers for the point under the pointer through HintSource.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

namespace widgets {

class HintSource {
 public:
  virtual ~HintSource() = default;
  // The whole hint at that point of the widget, or nullopt where it has none.
  [[nodiscard]] virtual std::optional<QString> HintAt(QPoint local) const = 0;
};

// The hint of a plain control; its tooltip becomes the hint's short part.
void SetHint(QWidget* control, const QString& hint);
[[nodiscard]] std::optional<QString> HintOf(const QWidget* control, QPoint local);

// The short part ("|" and after removed) and the long part of a hint.
[[nodiscard]] QString ShortHint(const QString& hint);
[[nodiscard]] QString LongHint(const QString& hint);

class HintTracker : public QObject {
  Q_OBJECT
 public:
  explicit HintTracker(QObject* parent = nullptr);
  ~HintTracker() override;

  [[nodiscard]] const QString& CurrentHint() const { return current_; }

  // The hint under a global pointer position (nullptr widget: outside the program).
  void Evaluate(QWidget* under, QPoint globalPos);

 signals:
  void hintChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString current_;
};

}  // namespace widgets
