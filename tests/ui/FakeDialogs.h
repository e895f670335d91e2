// Answers the window's dialogs in tests: each call takes the next scripted
// answer (cancel when none is left) and is recorded, so a test can check
// which dialogs opened and what they were preset with.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "widgets/Dialogs.h"

class FakeDialogs final : public widgets::Dialogs {
 public:
  std::deque<std::optional<QString>> saveAnswers;
  std::deque<std::optional<QString>> openAnswers;
  std::deque<std::optional<QString>> exportAnswers;
  std::deque<std::optional<QColor>> colorAnswers;
  std::deque<widgets::Answer> confirmAnswers;

  QStringList savePresets;
  QStringList saveFolders;
  QStringList openPresets;
  QStringList openFolders;
  QStringList exportFolders;
  QList<QColor> colorPresets;
  QStringList confirmTexts;
  QStringList errorTitles;
  QStringList errors;

  std::optional<QString> SaveFileName(QWidget*, const QString& preset,
                                      const QString& folder) override {
    savePresets << preset;
    saveFolders << folder;
    return Take(saveAnswers);
  }
  std::optional<QString> ExportFileName(QWidget*, const QString& folder) override {
    exportFolders << folder;
    return Take(exportAnswers);
  }
  std::optional<QString> OpenFileName(QWidget*, const QString& preset,
                                      const QString& folder) override {
    openPresets << preset;
    openFolders << folder;
    return Take(openAnswers);
  }
  std::optional<QColor> Color(QWidget*, const QColor& initial) override {
    colorPresets << initial;
    return Take(colorAnswers);
  }
  widgets::Answer Confirm(QWidget*, const QString& text) override {
    confirmTexts << text;
    if (confirmAnswers.empty()) return widgets::Answer::Cancel;
    const widgets::Answer answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
  }
  void ShowError(QWidget*, const QString& title, const QString& text) override {
    errorTitles << title;
    errors << text;
  }

 private:
  template <typename T>
  static std::optional<T> Take(std::deque<std::optional<T>>& answers) {
    if (answers.empty() || !answers.front().has_value()) {
      if (!answers.empty()) answers.pop_front();
      return std::nullopt;
    }
    T answer = *answers.front();
    answers.pop_front();
    return answer;
  }
};
