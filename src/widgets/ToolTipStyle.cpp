#include "widgets/ToolTipStyle.h"

#include <QApplication>
#include <QStyleFactory>

namespace widgets {

int ToolTipStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const {
  if (hint == SH_ToolTip_WakeUpDelay) return kToolTipDelayMs;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void UseToolTipTiming() {
  if (qobject_cast<ToolTipStyle*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new ToolTipStyle(QStyleFactory::create(QApplication::style()->name())));
}

}  // namespace widgets
