#include "Unit2.h"

#include <QPlainTextEdit>

#include "widgets/ReadOnlyColors.h"
#include "widgets/WindowFont.h"

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Help"));
  setFont(widgets::WindowFont(11));
  move(26, 44);
  resize(212, 271);
}

QPlainTextEdit* TForm2::Memo() {
  if (Memo1 != nullptr) return Memo1;
  // Made, like the windows, with their font as the default, so that the
  // memo's first layout loads no other font.
  const widgets::WindowFontAsDefault windowFont(11);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Word wrap leaves nothing to scroll sideways; only a line's trailing blanks
  // would reach past the edge and call up a horizontal bar.
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  widgets::UseReadOnlyColors(Memo1);
  // A pixel between frame and text, as a Windows memo keeps, not Qt's four:
  // the help lines were broken for that width.
  Memo1->document()->setDocumentMargin(1);
  Memo1->setPlainText(HelpLines().join(QLatin1Char('\n')));
  Memo1->setGeometry(rect());
  return Memo1;
}

void TForm2::setVisible(bool visible) {
  // Before the window shows, so that the memo is polished and shown with it.
  if (visible) Memo();
  QWidget::setVisible(visible);
}

QStringList TForm2::HelpLines() {
  return {
      QStringLiteral("Velorin version 1.0"),
      QString(),
      QStringLiteral("Hints:"),
      QString(),
      QStringLiteral("Load King Scale.ini for an example."),
      QString(),
      QStringLiteral("You can drag Colors from one object to "),
      QStringLiteral("another."),
      QString(),
      QStringLiteral("Click on an object to view its color "),
      QStringLiteral("settings."),
      QString(),
      QStringLiteral("Key into value, or use the spinners or the "),
      QStringLiteral("Color Common Dialog to set colors. The "),
      QStringLiteral("larger Spinners step by ten."),
      QString(),
      QStringLiteral("You can use the HTML Hex color codes "),
      QStringLiteral("to create Qabalisticly color coded Web "),
      QStringLiteral("pages. :)"),
      QString(),
      QStringLiteral("If you edit the .ini files for a particular "),
      QStringLiteral("scheme you can customize the Hint data "),
      QStringLiteral("that displays for each object.  This "),
      QStringLiteral("information is loaded when you load an "),
      QStringLiteral(".ini file.  Saving a new .ini file scheme "),
      QStringLiteral("saves the default Hint data with the "),
      QStringLiteral("scheme."),
  };
}

void TForm2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Memo1 != nullptr) Memo1->setGeometry(rect());
}
