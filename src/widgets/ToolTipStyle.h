// Tooltip timing of the whole application: a tooltip appears after the pointer
// has rested 300 ms on a control and stays 10 s. Qt reads the delay from the
// style, so the application's style is wrapped once; the display time is each
// control's own (QWidget::setToolTipDuration, or given with QToolTip::showText).
#pragma once

#include <QProxyStyle>

namespace widgets {

inline constexpr int kToolTipDelayMs = 300;
inline constexpr int kToolTipDisplayMs = 10000;

class ToolTipStyle : public QProxyStyle {
  Q_OBJECT
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

// Wraps the application's style in ToolTipStyle unless it is already.
void UseToolTipTiming();

}  // namespace widgets
