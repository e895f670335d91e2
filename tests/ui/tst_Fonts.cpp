// The windows' font where "MS Sans Serif" is missing: the stand-in chosen for
// its widths is the one used, each help line that fits the memo's width is one
// row, and an eight-digit hex code fits inside its 57-pixel box. The
// application starts as the program's does, with fontconfig's configuration
// read on its own thread while the application object is made.
#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>

#include <optional>

#include "Unit2.h"
#include "WindowFixture.h"
#include "widgets/FontconfigStart.h"
#include "widgets/WindowFont.h"

namespace {

// The width a line edit lays its text out in: its contents rectangle less the
// text margins and the two pixels QLineEdit keeps on each side.
int TextWidth(const QLineEdit* box) {
  QStyleOptionFrame option;
  option.initFrom(box);
  option.rect = box->rect();
  option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
  const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
  const QMargins margins = box->textMargins();
  return contents.width() - margins.left() - margins.right() - 2 * 2;
}

std::optional<widgets::FontconfigStart>& FontconfigAtStart() {
  static std::optional<widgets::FontconfigStart> start;
  return start;
}

QString WithoutTrailingBlanks(QString line) {
  while (line.endsWith(QLatin1Char(' '))) line.chop(1);
  return line;
}

}  // namespace

class FontsTest : public QObject {
  Q_OBJECT

 public:
  // Before the application object, as the program starts it.
  static void initMain() { FontconfigAtStart().emplace(); }

 private slots:
  void initTestCase() { FontconfigAtStart().reset(); }
  void chosenFontIsUsed_data();
  void chosenFontIsUsed();
  void helpLinesAreOneRowEach();
  void eightDigitHexFitsItsBox_data();
  void eightDigitHexFitsItsBox();
  void windowFontIsDefaultOnlyWhileScoped();
};

void FontsTest::chosenFontIsUsed_data() {
  QTest::addColumn<QString>("window");
  QTest::newRow("main window") << "Form1";
  QTest::newRow("help window") << "Form2";
}

void FontsTest::chosenFontIsUsed() {
  QFETCH(QString, window);
  if (QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family() == QLatin1String("MS Sans Serif")) {
    QSKIP("MS Sans Serif itself is installed");
  }
  Window w;
  TForm2 help;
  const QWidget* shown = window == "Form1" ? static_cast<QWidget*>(w.form.get()) : &help;
  const QFontInfo info(shown->font());
  QCOMPARE(info.family(), QStringLiteral("FreeSans"));
  QCOMPARE(info.pixelSize(), 11);
}

void FontsTest::helpLinesAreOneRowEach() {
  TForm2 help;
  help.show();
  QVERIFY(QTest::qWaitForWindowExposed(&help));
  auto* memo = help.findChild<QPlainTextEdit*>("Memo1");
  QVERIFY(memo != nullptr);
  const QFontMetrics metrics(memo->font());
  const int room = memo->viewport()->width() - 2 * int(memo->document()->documentMargin());
  const QStringList lines = TForm2::HelpLines();
  QCOMPARE(memo->document()->blockCount(), lines.size());
  int fitting = 0;
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
    memo->document()->documentLayout()->blockBoundingRect(block);  // lays the block out
    const QString line = lines.at(block.blockNumber());
    // Blanks at a line's end may run past the edge without a break.
    if (metrics.horizontalAdvance(WithoutTrailingBlanks(line)) > room) continue;
    ++fitting;
    QVERIFY2(block.layout()->lineCount() == 1, qPrintable(line));
  }
  // With the chosen font every line fits; with DejaVu Sans 12 of 27 broke.
  QCOMPARE(fitting, lines.size());
  QVERIFY(!memo->horizontalScrollBar()->isVisible());
}

void FontsTest::eightDigitHexFitsItsBox_data() {
  QTest::addColumn<QString>("box");
  QTest::newRow("colour") << "PathColorHex";
  QTest::newRow("inverse") << "InvertedColor";
}

void FontsTest::eightDigitHexFitsItsBox() {
  QFETCH(QString, box);
  Window w;
  w.Box(1)->setFocus();
  w.Box(1)->selectAll();
  QTest::keyClicks(w.Box(1), "999");
  auto* hex = w.Find<QLineEdit>(qPrintable(box));
  QCOMPARE(hex->width(), 57);
  QCOMPARE(w.Hex(), QStringLiteral("#FFFF3E7"));
  // The caret after the last digit must not scroll the text either.
  const int advance = QFontMetrics(hex->font()).horizontalAdvance(hex->text());
  QVERIFY2(advance < TextWidth(hex),
           qPrintable(QStringLiteral("%1 px of text in %2 px").arg(advance).arg(TextWidth(hex))));
}

void FontsTest::windowFontIsDefaultOnlyWhileScoped() {
  const QFont before = QApplication::font();
  {
    const widgets::WindowFontAsDefault scope(11);
    QCOMPARE(QApplication::font(), widgets::WindowFont(11));
  }
  QCOMPARE(QApplication::font(), before);
  QCOMPARE(QFontInfo(QApplication::font()).family(), QFontInfo(before).family());
}

QTEST_MAIN(FontsTest)
#include "tst_Fonts.moc"
