// The command line `velorin --export OUTPUT [SCHEME] [--scale N] [--background]`,
// which needs no display: it makes no GUI application and draws into an image.
// The writing itself is the window's too (widgets/ExportFile).
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>

#include "widgets/ExportFile.h"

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
  widgets::ExportOptions options;
};
[[nodiscard]] int ExportScheme(const ExportRequest& request);
