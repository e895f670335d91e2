// Where a one-line box of the colour panel puts its text: two pixels in from
// each edge, inside a Windows box's two-pixel border, whatever frame and
// padding the Qt style draws. Styles with a wide frame (Adwaita) would otherwise leave too
// little room in the fixed 33 and 57 pixel boxes for three digits or an
// eight-digit code; the frame is still drawn, the text just reaches over the
// style's padding.
#pragma once

class QLineEdit;

namespace widgets {

// Sets the box's text margins now and again whenever its style, font or size
// changes.
void KeepTextInBox(QLineEdit* box);

}  // namespace widgets
