#include "widgets/Dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>

#include "scheme/Export.h"

namespace widgets {
namespace {

std::optional<QString> RunFileDialog(QFileDialog& dialog, const QString& preset,
                                     const QString& folder) {
  // The preset is the full path confirmed last time; it fills the name field.
  // The folder is always set: otherwise Qt's dialog opens in the folder that
  // any file dialog of this process (or its saved state) visited last.
  if (!preset.isEmpty()) {
    const QFileInfo info(preset);
    dialog.setDirectory(info.absolutePath());
    dialog.selectFile(info.fileName());
  } else {
    dialog.setDirectory(folder.isEmpty() ? QDir::homePath() : folder);
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.front();
}

}  // namespace

QtDialogs::QtDialogs() = default;

QtDialogs::~QtDialogs() = default;

void QtDialogs::UseRunSettings() {
  // Once, before the first dialog: a start-up that opens none makes no folder.
  if (settings_) return;
  settings_ = std::make_unique<QTemporaryDir>();
  // Without a temporary folder, one that can be neither read nor made.
  const QString path =
      settings_->isValid() ? settings_->path() : QStringLiteral("/dev/null/velorin");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
      QSettings::setPath(format, scope, path);
    }
  }
}

std::unique_ptr<QFileDialog> QtDialogs::MakeFileDialog(QWidget* parent, const QString& title) {
  UseRunSettings();
  return std::make_unique<QFileDialog>(parent, title);
}

std::optional<QString> QtDialogs::SaveFileName(QWidget* parent, const QString& preset,
                                               const QString& folder) {
  const auto dialog = MakeFileDialog(parent);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("*.ini"));
  dialog->setDefaultSuffix(QStringLiteral("ini"));
  // No overwrite question: a save updates the scheme's keys in place.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setOption(QFileDialog::ReadOnly, false);
  return RunFileDialog(*dialog, preset, folder);
}

QStringList ExportFilters() {
  QStringList filters;
  for (const scheme::ExportFormatRow& row : scheme::kExportFormats) {
    filters << QStringLiteral("%1 (*%2)").arg(QString::fromLatin1(row.description),
                                               QString::fromLatin1(row.suffix));
  }
  return filters;
}

namespace {
QString FilterSuffix(const QString& filter) {
  const qsizetype star = filter.lastIndexOf(QStringLiteral("*."));
  const qsizetype close = filter.indexOf(QLatin1Char(')'), star);
  if (star < 0 || close < 0) return {};
  return filter.mid(star + 2, close - star - 2);
}
}  // namespace

QString WithFilterSuffix(const QString& name, const QString& filter) {
  const QString suffix = FilterSuffix(filter);
  if (suffix.isEmpty() || !QFileInfo(name).suffix().isEmpty()) return name;
  return name + QLatin1Char('.') + suffix;
}

std::optional<QString> QtDialogs::ExportFileName(QWidget* parent, const QString& folder) {
  const auto dialog = MakeFileDialog(parent, QStringLiteral("Export"));
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  const QStringList filters = ExportFilters();
  dialog->setNameFilters(filters);
  dialog->setDefaultSuffix(FilterSuffix(filters.front()));
  QFileDialog* const d = dialog.get();
  QObject::connect(d, &QFileDialog::filterSelected, d,
                   [d](const QString& filter) { d->setDefaultSuffix(FilterSuffix(filter)); });
  const auto file = RunFileDialog(*dialog, QString(), folder);
  if (!file) return std::nullopt;
  // A desktop's own dialog may ignore the default suffix.
  return WithFilterSuffix(*file, dialog->selectedNameFilter());
}

std::optional<QString> QtDialogs::OpenFileName(QWidget* parent, const QString& preset,
                                               const QString& folder) {
  const auto dialog = MakeFileDialog(parent);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // AnyFile: a name typed for a missing file is accepted and loads as an empty scheme.
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("Ini Files (*.ini)"));
  return RunFileDialog(*dialog, preset, folder);
}

std::optional<QColor> QtDialogs::Color(QWidget* parent, const QColor& initial) {
  // Qt keeps the 16 custom colours from one opening to the next during the run.
  UseRunSettings();
  const QColor chosen = QColorDialog::getColor(initial, parent);
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

Answer QtDialogs::Confirm(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::NoButton,
                  parent);
  box.setTextFormat(Qt::PlainText);
  // Action roles keep the buttons in this order on every desktop style.
  QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::ActionRole);
  QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::ActionRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::ActionRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);
  box.adjustSize();
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
    box.move(screen->geometry().center() - box.rect().center());
  }
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  if (box.clickedButton() == no) return Answer::No;
  return Answer::Cancel;
}

void QtDialogs::ShowError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  // The message comes from files and users: never markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace widgets
