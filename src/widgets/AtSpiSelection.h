// The Selection interface of the diagram's list on the AT-SPI bus. Qt 6.4's
// bridge exports none for any widget, so a screen reader could not choose a
// figure through the list (selectChild). Once the bridge is up, its D-Bus
// object for the accessible tree is wrapped: calls of the Selection interface
// on the diagram's list, and the list's question for its interfaces, are
// answered here; every other call goes on to Qt's object unchanged.
//
// Selecting a child selects the figure as the arrow keys do; a figure is
// always selected, so nothing can be deselected.
#pragma once

namespace widgets {

class TreeDiagram;

// Exports the list's Selection interface whenever Qt's AT-SPI bridge becomes
// active; does nothing where the bridge never starts.
void ExportListSelection(TreeDiagram* diagram);

}  // namespace widgets
