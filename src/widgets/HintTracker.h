// The application's current hint: the long part of the hint of the control
// under the pointer, or of its nearest enclosing control that has one, or
// empty. hintChanged() fires whenever that value changes, whatever the control.
// A control's hint is set with SetHint; a widget that shows several things
// (the tree diagram) answers for the point under the pointer through HintSource.
// Hints are the model's Windows-1252 bytes here: the tracker only compares
// them, and each becomes a QString only where it is shown.
#pragma once

#include <QObject>
#include <QPoint>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace widgets {

class HintSource {
 public:
  virtual ~HintSource() = default;
  // The whole hint at that point of the widget, or nullopt where it has none.
  [[nodiscard]] virtual std::optional<std::string> HintAt(QPoint local) const = 0;
};

// The hint of a plain control; its tooltip becomes the hint's short part.
void SetHint(QWidget* control, std::string_view hint);
[[nodiscard]] std::optional<std::string> HintOf(const QWidget* control, QPoint local);

class HintTracker : public QObject {
  Q_OBJECT
 public:
  explicit HintTracker(QObject* parent = nullptr);
  ~HintTracker() override;

  // The hint under a global pointer position (nullptr widget: outside the program).
  void Evaluate(QWidget* under, QPoint globalPos);

 signals:
  void hintChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::string current_;
};

}  // namespace widgets
