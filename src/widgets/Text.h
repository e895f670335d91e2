// The one crossing point between the model and Qt's own types: the model's
// Windows-1252 bytes and Qt's Unicode strings (hints and file contents stay
// bytes everywhere else), and a ColorValue and the QColor that shows it.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <string>
#include <string_view>

#include "scheme/ColorValue.h"

namespace widgets {

// Every byte maps to a character (0x81, 0x8D ... map to the C1 control of that number).
[[nodiscard]] QString ToQString(std::string_view bytes);

// Characters outside Windows-1252 become "?".
[[nodiscard]] std::string ToBytes(const QString& text);

// File names as text and back, byte for byte. A Linux file name is any bytes;
// each byte that is no part of valid UTF-8 becomes a lone surrogate
// U+DC80-U+DCFF, which no valid UTF-8 decodes to, and turns back into that
// byte, so that any name the shell gives reaches the file system unchanged.
// NativePath is the path as the model takes it.
[[nodiscard]] QString PathFromBytes(std::string_view bytes);
[[nodiscard]] std::string NativePath(const QString& path);

// The display form as a multi-line box shows it: CR LF breaks the line, a lone
// CR (a "^" of the long part read back) breaks nothing and shows as nothing.
// A QPlainTextEdit would take every CR for a paragraph break.
[[nodiscard]] QString MemoText(const QString& display);

// The hint text as a tooltip: plain text (never markup), its CR-separated lines kept.
// Empty text gives an empty tooltip, which Qt does not show at all.
[[nodiscard]] QString PlainToolTip(const QString& text);

// The same, cut to fit the available area of the screen at globalPos: lines too
// wide end in an ellipsis, and where there are too many lines the last one
// that fits is an ellipsis.
[[nodiscard]] QString ScreenToolTip(const QString& text, QPoint globalPos);

// The colour as painted: bits 24-31 of a colour from a scheme file are ignored.
[[nodiscard]] QColor PaintColor(scheme::ColorValue value);

// The colour a QColor shows (as the colour dialog returns it), bits 24-31 zero.
[[nodiscard]] scheme::ColorValue ColorValueOf(const QColor& color);

}  // namespace widgets
