#include "widgets/ReadOnlyColors.h"

#include <QPalette>
#include <QWidget>

namespace widgets {

void UseReadOnlyColors(QWidget* control) {
  QPalette palette = control->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  palette.setColor(QPalette::Text, palette.color(QPalette::ButtonText));
  control->setPalette(palette);
}

}  // namespace widgets
