// TForm2, the help window: fixed text in a read-only memo. Created hidden at
// start; "?" shows it, closing it only hides it, so size, place and scroll
// position stay for the next time. Its memo and text are made when it is
// first shown (or asked for), not at start, where nothing shows them.
#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

class TForm2 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  // The help text, one entry a line.
  [[nodiscard]] static QStringList HelpLines();

  // The memo with the help text, made on the first call.
  QPlainTextEdit* Memo();

  void setVisible(bool visible) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPlainTextEdit* Memo1 = nullptr;
};
