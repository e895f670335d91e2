// Every dialog the window opens, behind one small interface: the program uses
// the real Qt dialogs (QtDialogs), tests answer them without a person.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace widgets {

enum class Answer { Yes, No, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The save-file dialog, its name field preset; nullopt when cancelled.
  virtual std::optional<QString> SaveFileName(QWidget* parent, const QString& preset) = 0;
  // The "Export" save dialog, one filter per export format, opening in folder;
  // a name without a suffix gets the chosen filter's. nullopt when cancelled.
  virtual std::optional<QString> ExportFileName(QWidget* parent, const QString& folder) = 0;
  // The open-file dialog, its name field preset, opening in folder when preset is empty.
  virtual std::optional<QString> OpenFileName(QWidget* parent, const QString& preset,
                                              const QString& folder) = 0;
  // The colour dialog preset with initial; nullopt when cancelled.
  virtual std::optional<QColor> Color(QWidget* parent, const QColor& initial) = 0;
  // The "Confirm" question with Yes, No and Cancel.
  virtual Answer Confirm(QWidget* parent, const QString& text) = 0;
  // The error box: stop icon, OK button, plain text.
  virtual void ShowError(QWidget* parent, const QString& title, const QString& text) = 0;
};

// The export dialog's filters, one per format, as "Description (*.suffix)".
[[nodiscard]] QStringList ExportFilters();
// The name with the filter's suffix added when it has none.
[[nodiscard]] QString WithFilterSuffix(const QString& name, const QString& filter);

class QtDialogs final : public Dialogs {
 public:
  std::optional<QString> SaveFileName(QWidget* parent, const QString& preset) override;
  std::optional<QString> ExportFileName(QWidget* parent, const QString& folder) override;
  std::optional<QString> OpenFileName(QWidget* parent, const QString& preset,
                                      const QString& folder) override;
  std::optional<QColor> Color(QWidget* parent, const QColor& initial) override;
  Answer Confirm(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace widgets
