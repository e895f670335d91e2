// Every dialog the window opens, behind one small interface: the program uses
// the real Qt dialogs (QtDialogs), tests answer them without a person.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QFileDialog;
class QTemporaryDir;
class QWidget;

namespace widgets {

enum class Answer { Yes, No, Cancel };

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The file dialogs: each opens in the folder of preset (its name field
  // holding the whole path) or, when preset is empty, in folder; nullopt when
  // cancelled. Neither takes a folder from the other or from an earlier run.
  virtual std::optional<QString> SaveFileName(QWidget* parent, const QString& preset,
                                              const QString& folder) = 0;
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

// The real Qt dialogs. Qt's own dialogs keep their state (the colour dialog's
// custom colours, the file dialogs' history and view) in the user's Qt
// settings; here they get a settings folder of their own, made before the
// first dialog opens and removed with this object, so they start unset and
// nothing of them outlives the run or reaches another Qt program.
class QtDialogs final : public Dialogs {
 public:
  QtDialogs();
  ~QtDialogs() override;
  QtDialogs(const QtDialogs&) = delete;
  QtDialogs& operator=(const QtDialogs&) = delete;

  std::optional<QString> SaveFileName(QWidget* parent, const QString& preset,
                                      const QString& folder) override;
  std::optional<QString> ExportFileName(QWidget* parent, const QString& folder) override;
  std::optional<QString> OpenFileName(QWidget* parent, const QString& preset,
                                      const QString& folder) override;
  std::optional<QColor> Color(QWidget* parent, const QColor& initial) override;
  Answer Confirm(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& title, const QString& text) override;

 private:
  void UseRunSettings();
  // Every file dialog is made here, once the run's settings are in place:
  // Qt's dialog reads its saved state when it is made and writes it when it goes.
  std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title = {});

  std::unique_ptr<QTemporaryDir> settings_;
};

}  // namespace widgets
