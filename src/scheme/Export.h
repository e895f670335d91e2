// Exporting a scheme for other programs: a style sheet, a web page, a vector
// drawing of the diagram and a GIMP palette, each as the bytes of a file. The
// raster image is drawn by the window's painter (widgets/DiagramPainter).
//
// Colours are what the diagram paints: the low three bytes of each value.
// Hints are Windows-1252 bytes and come out as UTF-8, escaped for the format
// they land in, so that nothing a scheme file holds can become markup, script
// or the end of a comment. The scheme name is UTF-8 (a file name); invalid
// sequences and control characters are replaced.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "scheme/TreeElement.h"

namespace scheme {

enum class ExportFormat { Css, Html, Svg, Png, Gpl };

struct ExportFormatRow {
  ExportFormat format;
  std::string_view suffix;       // the one a dialog adds and messages list
  std::string_view alsoSuffix;   // another spelling that names it too, or empty
  std::string_view description;  // what a file dialog calls it
};

// Every format, in the order the export dialog and the messages list them.
// Everything else about the formats' names is derived from this table.
inline constexpr std::array<ExportFormatRow, 5> kExportFormats{{
    {ExportFormat::Css, ".css", "", "Style sheet"},
    {ExportFormat::Html, ".html", ".htm", "Web page"},
    {ExportFormat::Svg, ".svg", "", "SVG drawing"},
    {ExportFormat::Png, ".png", "", "PNG image"},
    {ExportFormat::Gpl, ".gpl", "", "GIMP palette"},
}};

// The format named by the path's suffix (any letter case), or none.
[[nodiscard]] std::optional<ExportFormat> ExportFormatFor(std::string_view path);

// The table's suffixes joined by ", ", for messages.
[[nodiscard]] std::string_view ExportSuffixList();

// The drawing's size: the diagram panel's width, and down to the lowest
// figure with the same margin below it as above the highest.
inline constexpr int kDrawingWidth = 241;
inline constexpr int kDrawingHeight = 589;

// Behind the figures of a drawing: the classic application-workspace grey.
inline constexpr Rgb kWorkspaceRgb{171, 171, 171};

// "#RRGGBB" of the colour as painted.
[[nodiscard]] std::string PaintedHex(ColorValue v);

// One UTF-8 character per byte of Windows-1252 text; bytes with no character
// there (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+FFFD.
[[nodiscard]] std::string Utf8FromWindows1252(std::string_view bytes);

[[nodiscard]] std::string ExportCss(const ElementList& elements, std::string_view name);
[[nodiscard]] std::string ExportHtml(const ElementList& elements, std::string_view name);
[[nodiscard]] std::string ExportSvg(const ElementList& elements, std::string_view name);
[[nodiscard]] std::string ExportGpl(const ElementList& elements, std::string_view name);

}  // namespace scheme
