// Writing a scheme's export to a file, for the window (Ctrl+E) and the
// command line alike: the format from the path's suffix, the model's bytes
// for the text formats, the raster image through DiagramPainter, and the same
// safe replace of the file as a scheme save.
#pragma once

#include <QString>
#include <string>

#include "scheme/Export.h"
#include "scheme/TreeElement.h"

namespace widgets {

struct ExportOptions {
  int scale = 2;            // image pixels per diagram pixel (.png only)
  bool background = false;  // the workspace grey behind the figures (.png only)
};

// The format the path's suffix names; throws MessageError for an unknown
// suffix, listing the known ones.
[[nodiscard]] scheme::ExportFormat ExportFormatOf(const QString& path);

// The bytes of the export in the format that path's suffix names. Throws
// MessageError for an unknown suffix, as ExportFormatOf.
[[nodiscard]] std::string ExportBytes(const QString& path, const scheme::ElementList& elements,
                                      const QString& name, const ExportOptions& options);

// Writes the export atomically, as a scheme save replaces its file; throws
// MessageError("Unable to write to <path>") when refused.
void WriteExport(const QString& path, const scheme::ElementList& elements, const QString& name,
                 const ExportOptions& options);

}  // namespace widgets
