#include "widgets/BoxText.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace widgets {
namespace {

// QLineEdit keeps this many pixels between its contents rectangle (less the
// text margins) and the text, on the left and on the right.
constexpr int kLineEditSideGap = 2;
constexpr int kSideRoom = 2;
constexpr int kTopRoom = 2;

// The option QLineEdit paints its frame and lays out its text with.
QStyleOptionFrame FrameOption(const QLineEdit& box) {
  QStyleOptionFrame option;
  option.initFrom(&box);
  option.rect = box.contentsRect();
  option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  if (box.isReadOnly()) option.state |= QStyle::State_ReadOnly;
  option.features = QStyleOptionFrame::None;
  return option;
}

void FitMargins(QLineEdit* box) {
  const QStyleOptionFrame option = FrameOption(*box);
  const QRect outer = box->rect();
  const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
  if (!contents.isValid() || outer.isEmpty()) return;
  const QMargins margins(kSideRoom - kLineEditSideGap - (contents.left() - outer.left()),
                         kTopRoom - (contents.top() - outer.top()),
                         kSideRoom - kLineEditSideGap - (outer.right() - contents.right()),
                         kTopRoom - (outer.bottom() - contents.bottom()));
  if (margins != box->textMargins()) box->setTextMargins(margins);
}

class MarginKeeper final : public QObject {
 public:
  explicit MarginKeeper(QLineEdit* box) : QObject(box) { box->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::StyleChange:
      case QEvent::FontChange:
      case QEvent::Resize:
      case QEvent::Polish:
        FitMargins(static_cast<QLineEdit*>(watched));
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

void KeepTextInBox(QLineEdit* box) {
  new MarginKeeper(box);
  FitMargins(box);
}

}  // namespace widgets
