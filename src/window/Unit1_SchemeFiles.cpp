// TForm1's scheme files: Save (ToolbarButton971Click), Load
// (ToolbarButton972Click, LoadSchemeFile), the export (ExportShortcutActivated),
// the caption that names the scheme (SetSchemeCaption) and the folders the
// dialogs open in (SaveDialogStart, ExampleSchemeFolder).
#include "Unit1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Unit1_ChangeKind.h"
#include "scheme/SchemeFile.h"
#include "widgets/BackgroundJob.h"
#include "widgets/Dialogs.h"
#include "widgets/ErrorBox.h"
#include "widgets/ExportFile.h"
#include "widgets/Text.h"

using widgets::NativePath;

namespace {

// A folder the user may create files in. Permission bits count even for root,
// as a save refuses a file without write permission even for root.
bool FolderIsWritable(const QString& folder) {
  if (folder.isEmpty()) return false;
  const std::string path = NativePath(folder);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK | X_OK) == 0;
}

QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

}  // namespace

void TForm1::SetSchemeCaption(const QString& path) {
  schemeName_ = QString::fromStdString(scheme::SchemeName(path.toStdString()));
  setWindowTitle(QStringLiteral("Velorin - ") + schemeName_);
}

bool TForm1::ToolbarButton971Click() {
  const auto [preset, folder] = SaveDialogStart();
  const auto path = dialogs_.SaveFileName(this, preset, folder);
  if (!path) return false;
  lastSavePath_ = *path;
  lastSchemeFolder_ = QFileInfo(*path).absolutePath();
  SetSchemeCaption(*path);
  // A failed save keeps Modified, so the next close still asks.
  widgets::WithPathAsTyped(*path, [&] { scheme::SaveScheme(NativePath(*path), elements_); });
  modified_ = false;
  return true;
}

void TForm1::ToolbarButton972Click() {
  const auto path = dialogs_.OpenFileName(this, lastOpenPath_, ExampleSchemeFolder());
  if (path) LoadSchemeFile(*path);
}

void TForm1::LoadSchemeFile(const QString& path) {
  const ChangeKind kind(*this, history::Kind::Load);
  ++run_;
  const history::Caption replaced{windowTitle(), schemeName_};
  lastOpenPath_ = path;
  lastSchemeFolder_ = QFileInfo(path).absolutePath();
  SetSchemeCaption(path);
  scheme::ElementList loaded = elements_;
  try {
    widgets::WithPathAsTyped(path, [&] { scheme::LoadScheme(NativePath(path), loaded); });
  } catch (const widgets::MessageError&) {
    // A read refused before any element changed: the window keeps its
    // scheme, its selection and Modified.
    throw;
  } catch (...) {
    // Stopped midway (a malformed colour): the elements before it hold loaded
    // colours, a scheme that no file holds, so closing must ask.
    ReplaceScheme(loaded, replaced);
    throw;
  }
  ReplaceScheme(loaded, replaced);
  currentShape_ = scheme::kKether;
  ShowCurrentColor();
  ApplyColorValues();
  modified_ = false;
}

std::pair<QString, QString> TForm1::SaveDialogStart() const {
  const QString folder =
      FolderIsWritable(lastSchemeFolder_) ? lastSchemeFolder_ : DocumentsFolder();
  if (lastSavePath_.isEmpty()) return {QString(), folder};
  // The path confirmed last time stays in the name field; if its folder has
  // become read-only, the name moves to a folder that takes it.
  const QFileInfo last(lastSavePath_);
  if (FolderIsWritable(last.absolutePath())) return {lastSavePath_, folder};
  return {QDir(folder).filePath(last.fileName()), folder};
}

void TForm1::ExportShortcutActivated() {
  // The save dialog's folder; the scheme's name as the caption shows it, or the program's.
  const auto path = dialogs_.ExportFileName(this, SaveDialogStart().second);
  if (!path) return;
  // An image takes longer to encode than a frame lasts: written off the GUI
  // thread, from a copy of the scheme as it is now.
  exports_->Start([path = *path, elements = elements_,
                   name = schemeName_.isEmpty() ? windowTitle() : schemeName_] {
    widgets::WriteExport(path, elements, name, widgets::ExportOptions{});
  });
}

QString TForm1::ExampleSchemeFolder() {
  const QDir programDir(QCoreApplication::applicationDirPath());
  QStringList candidates{programDir.filePath(QStringLiteral("../share/velorin/schemes"))};
#ifdef VELORIN_SOURCE_SCHEMES
  candidates << QStringLiteral(VELORIN_SOURCE_SCHEMES);
#endif
  for (const QString& candidate : candidates) {
    const QFileInfo info(candidate);
    if (info.isDir()) return info.canonicalFilePath();
  }
  return {};
}
