// Every dialog the window opens, behind one small interface: the program uses
// the real Qt dialogs (QtDialogs), tests answer them without a person.
#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <optional>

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
  virtual std::optional<QString> OpenFileName(QWidget* parent, const QString& preset,
                                              const QString& folder) = 0;
  // The colour dialog preset with initial; nullopt when cancelled.
  virtual std::optional<QColor> Color(QWidget* parent, const QColor& initial) = 0;
  // The "Confirm" question with Yes, No and Cancel.
  virtual Answer Confirm(QWidget* parent, const QString& text) = 0;
  // The error box: stop icon, OK button, plain text.
  virtual void ShowError(QWidget* parent, const QString& title, const QString& text) = 0;
};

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
  std::optional<QString> OpenFileName(QWidget* parent, const QString& preset,
                                      const QString& folder) override;
  std::optional<QColor> Color(QWidget* parent, const QColor& initial) override;
  Answer Confirm(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& title, const QString& text) override;

 private:
  void UseRunSettings();

  std::unique_ptr<QTemporaryDir> settings_;
};

}  // namespace widgets
