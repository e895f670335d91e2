// Writing the export of a scheme to a file, from the window (Ctrl+E) and from
// the command line `velorin --export OUTPUT [SCHEME] [--scale N] [--background]`,
// which needs no display: it makes no GUI application and draws into an image.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <string>

#include "scheme/TreeElement.h"

struct ExportOptions {
  int scale = 2;            // image pixels per diagram pixel (.png only)
  bool background = false;  // the workspace grey behind the figures (.png only)
};

// The bytes of the export in the format that path's suffix names. Throws
// widgets::MessageError for an unknown suffix, listing the known ones.
[[nodiscard]] std::string ExportBytes(const QString& path, const scheme::ElementList& elements,
                                      const QString& name, const ExportOptions& options);

// Writes the export atomically, as a scheme save replaces its file; throws
// widgets::MessageError("Unable to write to <path>") when refused.
void WriteExport(const QString& path, const scheme::ElementList& elements, const QString& name,
                 const ExportOptions& options);

// Whether the command line asks for an export. Looked at before any
// application object exists, since an export must not need a display.
[[nodiscard]] bool IsExportCommand(int argc, char** argv);

// --export OUTPUT, --scale N and --background, for the program's --help too.
[[nodiscard]] QList<QCommandLineOption> ExportCommandOptions();

// The export command: parses the arguments, writes the file and returns the
// exit status: 0, or 1 after a one-line message on standard error.
[[nodiscard]] int RunExportCommand(int argc, char** argv);

// The export command once its arguments are parsed; an empty scheme path
// exports the built-in scheme.
struct ExportRequest {
  QString output;
  QString scheme;
  ExportOptions options;
};
[[nodiscard]] int ExportScheme(const ExportRequest& request);
