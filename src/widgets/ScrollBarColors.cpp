#include "widgets/ScrollBarColors.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace widgets {

void KeepScrollBarColors(QAbstractScrollArea* area,
                         std::initializer_list<QPalette::ColorRole> roles) {
  for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
    QPalette own = bar->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      // Setting a colour marks it as the bar's own, even the one it has.
      for (const QPalette::ColorRole role : roles) own.setColor(group, role, own.color(group, role));
    }
    bar->setPalette(own);
  }
}

}  // namespace widgets
