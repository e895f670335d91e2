// The tree diagram as it paints and answers the pointer: fills, outlines,
// circle corners that show what lies beneath, stacking after a partial
// repaint, and tooltips that show the short part of an element's hint as text.
#include <QHelpEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTextDocument>
#include <QToolTip>
#include <QtTest>

#include "FractionalMouse.h"
#include "scheme/TreeElement.h"
#include "widgets/Text.h"
#include "widgets/TreeDiagram.h"

using scheme::ColorValue;

namespace {

constexpr ColorValue kRed = 255;
constexpr ColorValue kGreen = 255 << 8;
constexpr ColorValue kBlue = 255 << 16;

std::size_t IndexOf(const scheme::ElementList& elements, const char* name) {
  return scheme::FindElement(elements, name).value();
}

// What a tooltip shows, once its text is laid out as Qt lays it out.
QString Rendered(const QString& toolTip) {
  QTextDocument doc;
  doc.setHtml(toolTip);
  return doc.toPlainText();
}

}  // namespace

class TreeDiagramTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    elements_ = scheme::DefaultElements();
    diagram_ = std::make_unique<widgets::TreeDiagram>(elements_);
    diagram_->resize(241, 591);
    diagram_->show();
    QVERIFY(QTest::qWaitForWindowExposed(diagram_.get()));
  }
  void cleanup() {
    QToolTip::hideText();
    diagram_.reset();
  }

  void paintsPixels_data();
  void paintsPixels();
  void partialRepaintKeepsStacking();
  void toolTipShowsShortPartAsText_data();
  void toolTipShowsShortPartAsText();
  void bareDiagramHasNoHintOrToolTip();
  void noToolTipWithoutShortPart_data();
  void noToolTipWithoutShortPart();
  void toolTipStaysOnScreen_data();
  void toolTipStaysOnScreen();
  void toolTipCutKeepsAsManyLinesAsFit_data();
  void toolTipCutKeepsAsManyLinesAsFit();
  void fractionalPositionHitsThePixelItLiesIn_data();
  void fractionalPositionHitsThePixelItLiesIn();

 private:
  void Color(const char* name, ColorValue value) {
    elements_[IndexOf(elements_, name)].color = value;
  }
  QColor PanelBackground() const { return diagram_->palette().color(QPalette::Dark); }

  scheme::ElementList elements_;
  std::unique_ptr<widgets::TreeDiagram> diagram_;
};

void TreeDiagramTest::paintsPixels_data() {
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<QString>("expected");  // "panel", "black" or an element name

  // Path25 is red, Path19 green, Geburah blue, Kether blue, Path20 red.
  QTest::newRow("bar filled with its colour") << QPoint(120, 380) << "Path25";
  QTest::newRow("bar outline on its left edge") << QPoint(112, 380) << "black";
  QTest::newRow("bar outline on its last column") << QPoint(128, 380) << "black";
  QTest::newRow("right of a bar's bounds is the panel") << QPoint(130, 380) << "panel";
  QTest::newRow("bar outline on its last row") << QPoint(100, 236) << "black";
  QTest::newRow("circle centre filled") << QPoint(120, 36) << "Kether";
  QTest::newRow("circle corner shows the panel") << QPoint(86, 6) << "panel";
  QTest::newRow("circle corner shows an earlier bar") << QPoint(74, 228) << "Path19";
  QTest::newRow("circle inside its centred square") << QPoint(40, 228) << "Geburah";
  QTest::newRow("later ellipse covers an earlier circle") << QPoint(170, 255) << "Path20";
  // Just inside the bounds, outside the figure: a square or a rectangle would cover them.
  QTest::newRow("circle's square corner shows the panel") << QPoint(89, 5) << "panel";
  QTest::newRow("ellipse's bounds corner shows the panel") << QPoint(141, 253) << "panel";
}

void TreeDiagramTest::paintsPixels() {
  QFETCH(QPoint, point);
  QFETCH(QString, expected);
  Color("Path25", kRed);
  Color("Path19", kGreen);
  Color("Geburah", kBlue);
  Color("Kether", kBlue);
  Color("Path20", kRed | 0x7F000000);  // bits 24-31 do not change the paint
  Color("Chesed", kGreen);

  const QImage image = diagram_->grab().toImage();
  QColor want;
  if (expected == "panel") {
    want = PanelBackground();
  } else if (expected == "black") {
    want = Qt::black;
  } else {
    want = widgets::PaintColor(elements_[IndexOf(elements_, qPrintable(expected))].color);
  }
  QCOMPARE(image.pixelColor(point).rgb(), want.rgb());
}

void TreeDiagramTest::partialRepaintKeepsStacking() {
  // Repaint only Chesed's bounds, as a recolouring does: the panel first, then
  // every element reaching into them in list order, so Path20 stays on top.
  Color("Path20", kRed);
  Color("Chesed", kBlue);
  const std::size_t chesed = IndexOf(elements_, "Chesed");
  const QRect dirty = widgets::TreeDiagram::ElementRect(elements_[chesed]);
  const QImage image = diagram_->grab(dirty).toImage();
  const auto at = [&](int x, int y) { return image.pixelColor(QPoint(x, y) - dirty.topLeft()).rgb(); };

  QCOMPARE(at(200, 228), QColor(Qt::blue).rgb());    // Chesed's new fill
  QCOMPARE(at(170, 255), QColor(Qt::red).rgb());     // Path20 still above it
  QCOMPARE(at(166, 198), PanelBackground().rgb());   // the corner: panel again
}

void TreeDiagramTest::toolTipShowsShortPartAsText_data() {
  QTest::addColumn<QPoint>("point");
  QTest::addColumn<QByteArray>("hint");
  QTest::addColumn<QString>("shown");

  QTest::newRow("built-in path hint, three lines")
      << QPoint(120, 380) << QByteArray() << "25-Samekh\nProp\nS - 60";
  QTest::newRow("hint that looks like markup stays text")
      << QPoint(120, 380) << QByteArray("<b>bold</b>\r<img src=x>|long") << "<b>bold</b>\n<img src=x>";
  QTest::newRow("hint without bar shows it whole")
      << QPoint(120, 380) << QByteArray("just this") << "just this";
  QTest::newRow("overlap: later element's hint")
      << QPoint(120, 66) << QByteArray() << "1-Kether\nCrown";
  QTest::newRow("corner of a circle's bounds still its hint")
      << QPoint(85, 5) << QByteArray() << "1-Kether\nCrown";
  QTest::newRow("Windows-1252 byte shown as its character")
      << QPoint(120, 380) << QByteArray("\xC6on|x") << QString::fromUtf8("Æon");
}

void TreeDiagramTest::toolTipShowsShortPartAsText() {
  QFETCH(QPoint, point);
  QFETCH(QByteArray, hint);
  QFETCH(QString, shown);
  if (!hint.isEmpty()) elements_[IndexOf(elements_, "Path25")].hint = hint.toStdString();

  QHelpEvent event(QEvent::ToolTip, point, diagram_->mapToGlobal(point));
  QApplication::sendEvent(diagram_.get(), &event);
  QVERIFY(QToolTip::isVisible());
  QCOMPARE(Rendered(QToolTip::text()), shown);
}

void TreeDiagramTest::bareDiagramHasNoHintOrToolTip() {
  const QPoint bare(20, 20);
  QVERIFY(!diagram_->HintAt(bare).has_value());
  QHelpEvent event(QEvent::ToolTip, bare, diagram_->mapToGlobal(bare));
  QApplication::sendEvent(diagram_.get(), &event);
  QVERIFY(!QToolTip::isVisible());
}

void TreeDiagramTest::noToolTipWithoutShortPart_data() {
  QTest::addColumn<QByteArray>("hint");
  QTest::newRow("empty hint") << QByteArray("");
  QTest::newRow("bar first: long part only") << QByteArray("|the long part");
}

void TreeDiagramTest::noToolTipWithoutShortPart() {
  QFETCH(QByteArray, hint);
  elements_[IndexOf(elements_, "Path25")].hint = hint.toStdString();
  const QPoint point(120, 380);
  QHelpEvent event(QEvent::ToolTip, point, diagram_->mapToGlobal(point));
  QApplication::sendEvent(diagram_.get(), &event);
  QVERIFY(!QToolTip::isVisible());
}

void TreeDiagramTest::toolTipStaysOnScreen_data() {
  QTest::addColumn<QByteArray>("hint");
  QTest::addColumn<QString>("firstLine");
  // 1023 bytes, as many as a scheme file's value holds, read back with "^" as line breaks.
  QTest::newRow("1023 line breaks") << QByteArray(1023, '\r') << "";
  QTest::newRow("300 lines of text")
      << QByteArray("line\r").repeated(300) << "line";
  QTest::newRow("one line of 1023 letters") << QByteArray(1023, 'W') << "WWW";
}

void TreeDiagramTest::toolTipStaysOnScreen() {
  QFETCH(QByteArray, hint);
  QFETCH(QString, firstLine);
  elements_[IndexOf(elements_, "Path25")].hint = hint.toStdString();
  const QPoint point(120, 380);
  QHelpEvent event(QEvent::ToolTip, point, diagram_->mapToGlobal(point));
  QApplication::sendEvent(diagram_.get(), &event);
  QVERIFY(QToolTip::isVisible());
  QWidget* tip = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
  }
  QVERIFY(tip != nullptr);
  const QRect room = diagram_->screen()->availableGeometry();
  QVERIFY2(room.contains(tip->frameGeometry()),
           qPrintable(QStringLiteral("tooltip %1x%2 at %3,%4")
                          .arg(tip->width()).arg(tip->height()).arg(tip->x()).arg(tip->y())));
  const QStringList shown = Rendered(QToolTip::text()).split(QLatin1Char('\n'));
  QVERIFY(shown.front().startsWith(firstLine));
  QVERIFY(shown.back().endsWith(QChar(0x2026)));  // an ellipsis says that more was cut
}

// A text cut for the screen keeps as many lines, its ellipsis included, as a
// text may have and still be shown whole: no fewer, and none more.
void TreeDiagramTest::toolTipCutKeepsAsManyLinesAsFit_data() {
  QTest::addColumn<QString>("line");  // %1: the line's number
  QTest::newRow("numbered lines") << "line %1";
  QTest::newRow("empty lines") << "";
}

void TreeDiagramTest::toolTipCutKeepsAsManyLinesAsFit() {
  QFETCH(QString, line);
  const QPoint at = diagram_->mapToGlobal(QPoint(120, 380));
  const auto text = [&](int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QString(line).replace(QLatin1String("%1"), QString::number(i));
    return lines.join(QLatin1Char('\r'));
  };
  const auto shown = [&](int count) {
    return Rendered(widgets::ScreenToolTip(text(count), at)).split(QLatin1Char('\n'));
  };
  const QString ellipsis(QChar(0x2026));
  const int fit = int(shown(1000).size());
  QCOMPARE(shown(1000).back(), ellipsis);
  QVERIFY(fit > 10);
  QCOMPARE(shown(fit), text(fit).split(QLatin1Char('\r')));  // whole
  const QStringList cut = shown(fit + 1);
  QCOMPARE(cut.size(), fit);
  QCOMPARE(cut.back(), ellipsis);
  QCOMPARE(cut.mid(0, fit - 1), text(fit - 1).split(QLatin1Char('\r')));
}

// At a fractional scale factor the pointer lies between logical pixels
// (device column 235 at 1.5 is 156.67). Kether spans columns 84-156, rows 4-68.
void TreeDiagramTest::fractionalPositionHitsThePixelItLiesIn_data() {
  QTest::addColumn<QPointF>("point");
  QTest::addColumn<bool>("kether");
  QTest::newRow("last column") << QPointF(156.67, 36) << true;
  QTest::newRow("last row") << QPointF(120, 68.67) << true;
  QTest::newRow("last pixel") << QPointF(156.9, 68.9) << true;
  QTest::newRow("left of the first column") << QPointF(83.67, 36) << false;
  QTest::newRow("above the first row") << QPointF(100, 3.67) << false;
}

void TreeDiagramTest::fractionalPositionHitsThePixelItLiesIn() {
  QFETCH(QPointF, point);
  QFETCH(bool, kether);
  const std::size_t index = IndexOf(elements_, "Kether");
  QWindow* window = diagram_->windowHandle();

  QSignalSpy pressed(diagram_.get(), &widgets::TreeDiagram::elementPressed);
  FractionalMouse(window, QEvent::MouseButtonPress, point);
  FractionalMouse(window, QEvent::MouseButtonRelease, point);
  const bool pressedKether = !pressed.isEmpty() && pressed.front().front().value<std::size_t>() == index;
  QCOMPARE(pressedKether, kether);

  // Qt's tooltip event comes at the last move's position, rounded.
  FractionalMouse(window, QEvent::MouseMove, point);
  QHelpEvent help(QEvent::ToolTip, point.toPoint(), diagram_->mapToGlobal(point.toPoint()));
  QApplication::sendEvent(diagram_.get(), &help);
  const bool showsKether = QToolTip::isVisible() && Rendered(QToolTip::text()) == "1-Kether\nCrown";
  QCOMPARE(showsKether, kether);
}

QTEST_MAIN(TreeDiagramTest)
#include "tst_TreeDiagram.moc"
