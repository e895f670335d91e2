// Every dialog the window opens, behind one small interface: the program uses
// the real Qt dialogs (QtDialogs), tests answer them without a person.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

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

class QtDialogs final : public Dialogs {
 public:
  std::optional<QString> SaveFileName(QWidget* parent, const QString& preset,
                                      const QString& folder) override;
  std::optional<QString> OpenFileName(QWidget* parent, const QString& preset,
                                      const QString& folder) override;
  std::optional<QColor> Color(QWidget* parent, const QColor& initial) override;
  Answer Confirm(QWidget* parent, const QString& text) override;
  void ShowError(QWidget* parent, const QString& title, const QString& text) override;
};

}  // namespace widgets
