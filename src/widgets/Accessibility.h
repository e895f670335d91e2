// What assistive technology sees of the widgets that draw several things in
// one: the tree diagram as a list of its 32 elements (in list order, each
// with its name, the short part of its hint as plain text, its hex colour and
// whether it is selected or focused), and each arrow pair as its two buttons.
// Every other control is a standard Qt widget with a plain-text accessible
// name and description set by the window.
#pragma once

#include <QString>
#include <string_view>

namespace widgets {

class ArrowPair;

// Registers the interfaces with Qt's accessibility; calling it again does nothing.
void InstallAccessibility();

// The accessible names of an arrow pair's upper and lower half.
void SetArrowNames(ArrowPair* arrows, const QString& up, const QString& down);

// The short part of a hint (Windows-1252 bytes) as one line of plain text,
// its lines joined by ", ".
[[nodiscard]] QString AccessibleHint(std::string_view hint);

}  // namespace widgets
