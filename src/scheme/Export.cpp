#include "scheme/Export.h"

#include <cstdio>

#include "scheme/ProfileEncoding.h"

namespace scheme {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Replaces each byte that starts no character with U+FFFD and keeps the rest.
std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const profile::Utf8Sequence sequence = profile::DecodeUtf8Sequence(text, i);
    if (sequence.code) {
      out.append(text.substr(i, sequence.width));
      i += sequence.width;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

// Characters that markup cannot carry, even as references: the C0 controls
// other than tab, line feed and carriage return.
bool IsForbiddenControl(unsigned char c) { return c < 0x20 && c != '\t' && c != '\n' && c != '\r'; }

std::string_view Entity(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    default: return {};
  }
}

// Text for XML and HTML content and attribute values: the five markup
// characters as references, line breaks as line feeds, forbidden controls as U+FFFD.
std::string EscapeMarkup(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 16);
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (const std::string_view entity = Entity(c); !entity.empty()) {
      out += entity;
    } else if (c == '\r') {
      out += '\n';
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
    } else if (IsForbiddenControl(static_cast<unsigned char>(c))) {
      out += kReplacement;
    } else {
      out += c;
    }
  }
  return out;
}

// Text on one line: every control character becomes a space.
std::string OneLine(std::string_view utf8) {
  std::string out(utf8);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') c = ' ';
  }
  return out;
}

// Text inside a CSS comment: on one line, and no "*/" that would end it.
std::string CssCommentText(std::string_view utf8) {
  const std::string line = OneLine(utf8);
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    if (c == '/' && !out.empty() && out.back() == '*') out += ' ';
    out += c;
  }
  return out;
}

std::string ShortLines(const TreeElement& element, std::string_view separator) {
  const std::string utf8 = Utf8FromWindows1252(ShortPart(element.hint));
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8[i] == '\r') {
      out += separator;
      if (i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;  // CR LF is one break too
    } else {
      out += utf8[i];
    }
  }
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string Number(int n) { return std::to_string(n); }

// A coordinate that is a whole or a half pixel.
std::string Half(int twice) {
  std::string out = std::to_string(twice / 2);
  if (twice % 2 != 0) out += ".5";
  return out;
}

// The drawing: the workspace behind, then every figure in list order, each
// with its one-pixel outline inside its bounds, as the window paints it.
std::string SvgDrawing(const ElementList& elements, std::string_view name) {
  const std::string w = Number(kDrawingWidth);
  const std::string h = Number(kDrawingHeight);
  const Rgb ws = kWorkspaceRgb;
  const ColorValue workspace = ws.red | (ws.green << 8) | (ws.blue << 16);
  std::string out;
  out.reserve(8192);
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
  out += "<title>" + EscapeMarkup(ValidUtf8(name)) + "</title>\n";
  out +=
      "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + PaintedHex(workspace) + "\"/>\n";
  for (const TreeElement& element : elements) {
    const Bounds f = FigureBounds(element.kind, element.bounds);
    const std::string paint =
        " fill=\"" + PaintedHex(element.color) + "\" stroke=\"#000000\" stroke-width=\"1\"/>";
    out += "<g id=\"" + element.name + "\"><title>" + EscapeMarkup(ShortLines(element, "\n")) +
           "</title>";
    if (element.kind == Kind::Rectangle) {
      out += "<rect x=\"" + Half(2 * f.left + 1) + "\" y=\"" + Half(2 * f.top + 1) + "\" width=\"" +
             Number(f.width - 1) + "\" height=\"" + Number(f.height - 1) + "\"" + paint;
    } else {
      out += "<ellipse cx=\"" + Half(2 * f.left + f.width) + "\" cy=\"" +
             Half(2 * f.top + f.height) + "\" rx=\"" + Half(f.width - 1) + "\" ry=\"" +
             Half(f.height - 1) + "\"" + paint;
    }
    out += "</g>\n";
  }
  out += "</svg>\n";
  return out;
}

}  // namespace

std::optional<ExportFormat> ExportFormatFor(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string suffix = Lower(file.substr(dot));
  for (const ExportFormatRow& row : kExportFormats) {
    if (suffix == row.suffix || (!row.alsoSuffix.empty() && suffix == row.alsoSuffix)) {
      return row.format;
    }
  }
  return std::nullopt;
}

std::string_view ExportSuffixList() {
  static const std::string list = [] {
    std::string out;
    for (const ExportFormatRow& row : kExportFormats) {
      if (!out.empty()) out += ", ";
      out += row.suffix;
    }
    return out;
  }();
  return list;
}

std::string PaintedHex(ColorValue v) {
  const Rgb rgb = PaintedRgb(v);
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text;
}

std::string Utf8FromWindows1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The profile text layer's table; the five unassigned bytes, which it
    // keeps as C1 controls, have no place in a page or a drawing.
    const char32_t cp = profile::ToUnicode(bytes[i]);
    if (cp >= 0x80 && cp < 0xA0) {
      out += kReplacement;
    } else {
      profile::AppendEncoded(out, bytes.substr(i, 1), profile::Encoding::Utf8);
    }
  }
  return out;
}

std::string ExportCss(const ElementList& elements, std::string_view name) {
  std::string out = "@charset \"UTF-8\";\n/* " + CssCommentText(ValidUtf8(name)) + " */\n";
  out += ":root {\n";
  for (const TreeElement& element : elements) {
    out += "  --" + Lower(element.name) + ": " + PaintedHex(element.color) + "; /* " +
           CssCommentText(ShortLines(element, " / ")) + " */\n";
  }
  out += "}\n";
  for (const TreeElement& element : elements) {
    const std::string id = Lower(element.name);
    out += "." + id + " { background-color: var(--" + id +
           "); color: " + PaintedHex(Inverse(element.color)) + "; }\n";
  }
  return out;
}

std::string ExportSvg(const ElementList& elements, std::string_view name) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + SvgDrawing(elements, name);
}

std::string ExportHtml(const ElementList& elements, std::string_view name) {
  const std::string title = EscapeMarkup(ValidUtf8(name));
  std::string out;
  out.reserve(32768);
  out += "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n";
  out += "<head>\n<meta charset=\"utf-8\"/>\n<title>" + title + "</title>\n";
  out +=
      "<style>\n"
      "body { font-family: sans-serif; color: #000000; background: #FFFFFF; }\n"
      "table { border-collapse: collapse; margin-top: 1em; }\n"
      "th, td { border: 1px solid #808080; padding: 2px 6px; text-align: left; }\n"
      "td { vertical-align: top; }\n"
      "td.hint { white-space: pre-line; }\n"
      "td.swatch { width: 2em; }\n"
      "</style>\n"
      "</head>\n";
  out += "<body>\n<h1>" + title + "</h1>\n";
  out += SvgDrawing(elements, name);
  out +=
      "<table>\n"
      "<thead><tr><th>Color</th><th>Name</th><th>Hint</th><th>Long hint</th><th>Hex</th>"
      "<th>Decimal</th></tr></thead>\n"
      "<tbody>\n";
  for (const TreeElement& element : elements) {
    out += "<tr><td class=\"swatch\" style=\"background-color: " + PaintedHex(element.color) +
           "\"></td><td>" + element.name + "</td><td class=\"hint\">" +
           EscapeMarkup(ShortLines(element, "\n")) + "</td><td class=\"hint\">" +
           EscapeMarkup(Utf8FromWindows1252(LongPart(element.hint))) + "</td><td>" +
           HexForm(element.color) + "</td><td>" + DecimalForm(element.color) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</body>\n</html>\n";
  return out;
}

std::string ExportGpl(const ElementList& elements, std::string_view name) {
  std::string out = "GIMP Palette\nName: " + OneLine(ValidUtf8(name)) + "\nColumns: 4\n#\n";
  for (const TreeElement& element : elements) {
    const Rgb rgb = PaintedRgb(element.color);
    char line[32];
    std::snprintf(line, sizeof line, "%3d %3d %3d\t", rgb.red, rgb.green, rgb.blue);
    out += line + element.name + "\n";
  }
  return out;
}

}  // namespace scheme
