#include "widgets/LabelSize.h"

#include <QLabel>

namespace widgets {

void FitToText(QLabel* label) {
  label->ensurePolished();  // the style may set the font it is measured in
  const bool plainLine = label->textFormat() == Qt::PlainText && !label->wordWrap() &&
                         label->frameWidth() == 0 && label->margin() == 0 &&
                         label->indent() <= 0 && label->contentsMargins().isNull() &&
                         !label->text().isEmpty() && !label->text().contains(QLatin1Char('\n'));
  if (!plainLine) {
    label->adjustSize();
    return;
  }
  // QLabel's own measure of plain text: left-aligned in a 2000-pixel box.
  const QSize text = label->fontMetrics()
                         .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, label->text())
                         .size();
  label->resize(text.expandedTo(label->minimumSize()).boundedTo(label->maximumSize()));
}

}  // namespace widgets
