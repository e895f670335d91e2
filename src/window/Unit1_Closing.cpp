// TForm1's help and closing: the help window (Button3Click), the question
// before an unsaved scheme is closed (FormCloseQuery, closeEvent) and the end
// of the desktop session (SessionMayEnd, eventFilter).
#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>

#include "Unit2.h"
#include "widgets/Dialogs.h"
#include "widgets/DragTracker.h"

void TForm1::Button3Click() {
  if (help_ == nullptr) return;
  help_->show();
  help_->raise();
  help_->activateWindow();
}

bool TForm1::FormCloseQuery() {
  if (!modified_) return true;
  // The question is modal: a running drag ends here without a drop.
  drag_->cancel();
  switch (dialogs_.Confirm(this, QStringLiteral("Save changes?"))) {
    case widgets::Answer::No:
      return true;
    case widgets::Answer::Cancel:
      return false;
    case widgets::Answer::Yes: {
      // Only a save that happened lets the window close: a cancelled file
      // dialog or a failed write keeps the unsaved scheme.
      bool saved = false;
      Guard([&] { saved = ToolbarButton971Click(); });
      return saved;
    }
  }
  return false;
}

bool TForm1::SessionMayEnd(bool mayInteract) {
  // Without leave to interact nothing can be asked; the session ends as it will.
  bool mayEnd = !mayInteract;
  if (mayInteract) Guard([&] { mayEnd = FormCloseQuery(); });
  // Only the quit that ends the session skips the question: if another program
  // stops the log-off, a close of the user's own asks as ever.
  if (mayEnd) {
    qApp->installEventFilter(this);
  } else {
    qApp->removeEventFilter(this);
  }
  return mayEnd;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == qApp && event->type() == QEvent::Quit) sessionEnding_ = true;
  return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool mayClose = sessionEnding_;
  if (!mayClose) Guard([&] { mayClose = FormCloseQuery(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  event->accept();
  emit closed();
}
