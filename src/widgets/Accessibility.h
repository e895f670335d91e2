// What assistive technology sees of the widgets that draw several things in
// one: the tree diagram as a list of its 32 elements (in list order, each
// with its name, the short part of its hint as plain text, its hex colour as
// its text, whether it is selected or focused, and press and focus actions
// that select it as the arrow keys do), and each arrow pair as its two buttons.
// Every other control is a standard Qt widget with a plain-text accessible
// name and description set by the window.
#pragma once

#include <QString>
#include <cstddef>
#include <string_view>

namespace widgets {

class ArrowPair;
class TreeDiagram;

// Registers the interfaces with Qt's accessibility; calling it again does nothing.
void InstallAccessibility();

// Sends the change event of the element's colour text when it differs from
// the one last reported.
void NotifyElementColor(TreeDiagram* diagram, std::size_t index);

// The accessible names of an arrow pair's upper and lower half.
void SetArrowNames(ArrowPair* arrows, const QString& up, const QString& down);

// The short part of a hint (Windows-1252 bytes) as one line of plain text,
// its lines joined by ", ".
[[nodiscard]] QString AccessibleHint(std::string_view hint);

}  // namespace widgets
