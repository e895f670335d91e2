// The keyboard: the window's shortcuts from any control, F6 between the
// colour panel and the diagram, the arrow keys, Home and End in the diagram
// (a selection without a drag and without a change), Ctrl+C / Ctrl+V of a
// figure's colour, and the focus mark that leaves the figure's pixels alone.
#include <QClipboard>
#include <QImage>
#include <deque>
#include <map>

#include "Unit2.h"
#include "WindowFixture.h"
#include "scheme/Navigation.h"

using scheme::Direction;

namespace {

// The keys that walk from Kether to the element, by the diagram's own rule.
QList<Qt::Key> KeysTo(const scheme::ElementList& elements, std::size_t target) {
  std::map<std::size_t, QList<Qt::Key>> paths{{scheme::kKether, {}}};
  std::deque<std::size_t> todo{scheme::kKether};
  const std::pair<Direction, Qt::Key> moves[] = {{Direction::Left, Qt::Key_Left},
                                                 {Direction::Right, Qt::Key_Right},
                                                 {Direction::Up, Qt::Key_Up},
                                                 {Direction::Down, Qt::Key_Down}};
  while (!todo.empty() && !paths.count(target)) {
    const std::size_t at = todo.front();
    todo.pop_front();
    for (const auto& [direction, key] : moves) {
      const auto next = scheme::NearestInDirection(elements, at, direction);
      if (next && !paths.count(*next)) {
        paths[*next] = paths[at] + QList<Qt::Key>{key};
        todo.push_back(*next);
      }
    }
  }
  return paths.at(target);
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void shortcuts_data();
  void shortcuts();
  void boxesKeepTheirKeys();
  void f6SwitchesAreasAndKeepsTabOrder();
  void arrowsMoveToNearest_data();
  void arrowsMoveToNearest();
  void keySelectionIsNoDragAndNoChange();
  void copyAndPaste();
  void pasteOfHexCodeAndOfOtherText_data();
  void pasteOfHexCodeAndOfOtherText();
  void pasteTakesTheNewestClipboardText_data();
  void pasteTakesTheNewestClipboardText();
  void keypadArrowsMoveToo_data();
  void keypadArrowsMoveToo();
  void focusMarkLeavesFigureAlone();
};

void KeyboardTest::shortcuts_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("effect");
  for (const char* focus : {"Edit1", "PathColorHex", "Panel1"}) {
    const auto row = [focus](const char* what, Qt::Key key, Qt::KeyboardModifiers mods,
                             const char* effect) {
      QTest::addRow("%s in %s", what, focus)
          << QString::fromLatin1(focus) << int(key) << int(mods) << QString::fromLatin1(effect);
    };
    row("Ctrl+S", Qt::Key_S, Qt::ControlModifier, "save");
    row("Ctrl+O", Qt::Key_O, Qt::ControlModifier, "load");
    row("F1", Qt::Key_F1, Qt::NoModifier, "help");
    row("Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, "close");
    row("Ctrl+W", Qt::Key_W, Qt::ControlModifier, "close");
  }
}

void KeyboardTest::shortcuts() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, effect);
  Window w;
  TForm2 help;
  w.form->SetHelpWindow(&help);
  w.Click("Hod");  // a change, so that closing asks
  QWidget* target = w.Find(focus.toLatin1().constData());
  if (target == w.Diagram()) {
    QTest::keyClick(w.Box(1), Qt::Key_F6);
  } else {
    target->setFocus(Qt::TabFocusReason);
  }
  QCOMPARE(QApplication::focusWidget(), target);
  QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(w.dialogs.savePresets.size(), effect == "save" ? 1 : 0);
  QCOMPARE(w.dialogs.openPresets.size(), effect == "load" ? 1 : 0);
  QCOMPARE(help.isVisible(), effect == "help");
  // Closing asks first; the answer (Cancel) keeps the window.
  QCOMPARE(w.dialogs.confirmTexts,
           effect == "close" ? QStringList{"Save changes?"} : QStringList{});
  QVERIFY(w.form->isVisible());
}

void KeyboardTest::boxesKeepTheirKeys() {
  Window w;
  // The Up key steps the box; copying in a hex box copies its selection.
  w.Box(1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(w.Box(1), Qt::Key_End);
  QTest::keyClick(w.Box(1), Qt::Key_Down);
  QCOMPARE(w.Box(1)->number(), 254);
  auto* hex = w.Find<QLineEdit>("PathColorHex");
  hex->setFocus(Qt::TabFocusReason);
  QApplication::clipboard()->clear();
  QTest::keyClick(hex, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), hex->text());
  QVERIFY(w.dialogs.savePresets.isEmpty());
}

void KeyboardTest::f6SwitchesAreasAndKeepsTabOrder() {
  Window w;
  QWidget* edit2 = w.Box(2);
  edit2->setFocus(Qt::TabFocusReason);
  QTest::keyClick(edit2, Qt::Key_F6);
  QCOMPARE(QApplication::focusWidget(), w.Diagram());
  // Back to where the panel had the focus, by either key.
  QTest::keyClick(w.Diagram(), Qt::Key_F6, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), edit2);
  QTest::keyClick(edit2, Qt::Key_F6, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget(), w.Diagram());
  QTest::keyClick(w.Diagram(), Qt::Key_F6);
  QCOMPARE(QApplication::focusWidget(), edit2);

  // The diagram is no Tab stop: Tab from the buttons wraps to Edit1 as before.
  QCOMPARE(w.Diagram()->focusPolicy(), Qt::NoFocus);
  QStringList order;
  w.Box(1)->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 10; ++i) {
    order << QApplication::focusWidget()->objectName();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QCOMPARE(order, (QStringList{"Edit1", "Edit2", "Edit3", "PathColorHex", "InvertedColor",
                               "Button1", "Button2", "Button4", "Button3", "Edit1"}));
}

void KeyboardTest::arrowsMoveToNearest_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("expected");
  const auto row = [](const char* start, Qt::Key key, const char* name, const char* expected) {
    QTest::addRow("%s %s", start, name) << QString::fromLatin1(start) << int(key)
                                        << QString::fromLatin1(expected);
  };
  row("Kether", Qt::Key_Down, "Down", "Path14");
  row("Kether", Qt::Key_Left, "Left", "Path12");
  row("Kether", Qt::Key_Right, "Right", "Path11");
  row("Kether", Qt::Key_Up, "Up (edge)", "Kether");
  row("Tiphareth", Qt::Key_Up, "Up", "Path19");
  row("Tiphareth", Qt::Key_Down, "Down", "Path25");
  row("Tiphareth", Qt::Key_Left, "Left", "Path23");
  row("Tiphareth", Qt::Key_Right, "Right", "Path21");
  row("Path25", Qt::Key_Right, "Right (crossing bar)", "Path27");
  row("Yesod", Qt::Key_Down, "Down", "Path32");
  row("Malkuth", Qt::Key_Up, "Up", "Path32");
  row("Malkuth", Qt::Key_Down, "Down (edge)", "Malkuth");
  row("Binah", Qt::Key_Left, "Left (edge)", "Binah");
  row("Chokmah", Qt::Key_Left, "Left", "Path14");
  row("Hod", Qt::Key_Right, "Right", "Path25");
  row("Yesod", Qt::Key_Home, "Home", "Kether");
  row("Kether", Qt::Key_End, "End", "Malkuth");
  row("Kether", Qt::Key_Home, "Home (at the top)", "Kether");
  row("Malkuth", Qt::Key_End, "End (at the foot)", "Malkuth");
  row("Path13", Qt::Key_End, "End", "Malkuth");
}

void KeyboardTest::arrowsMoveToNearest() {
  QFETCH(QString, start);
  QFETCH(int, key);
  QFETCH(QString, expected);
  Window w;
  QTest::keyClick(w.Box(1), Qt::Key_F6);
  for (Qt::Key step : KeysTo(w.form->Elements(), w.Index(start.toLatin1().constData()))) {
    QTest::keyClick(w.Diagram(), step);
  }
  QCOMPARE(w.Name(), start);
  QTest::keyClick(w.Diagram(), Qt::Key(key));
  QCOMPARE(w.Name(), expected);
  QCOMPARE(w.form->CurrentShape(), w.Index(expected.toLatin1().constData()));
  QCOMPARE(w.Diagram()->Current(), w.form->CurrentShape());
}

void KeyboardTest::keySelectionIsNoDragAndNoChange() {
  Window w;
  w.SetColor("Path14", scheme::Compose(10, 20, 30));
  QTest::keyClick(w.Box(1), Qt::Key_F6);
  QTest::keyClick(w.Diagram(), Qt::Key_Down);
  // As a press selects: panel, memo, status bar and preview.
  const QString hint = DisplayText(w.form->Elements()[w.Index("Path14")].hint);
  QCOMPARE(w.Name(), QStringLiteral("Path14"));
  QCOMPARE(w.Boxes(), (QStringList{"10 ", "20 ", "30 "}));
  QCOMPARE(w.Memo()->toPlainText(), QString(hint).replace("\r\n", "\n"));
  QCOMPARE(w.Status()->currentMessage(), hint);
  QCOMPARE(w.MemoBase(), QColor(30, 20, 10));
  QVERIFY(!w.form->Modified());
  // No drag runs: a left release over another element drops nothing.
  w.Release(w.Diagram(), w.Centre("Malkuth"));
  QCOMPARE(w.ColorOf("Malkuth"), scheme::kWhite);
  QCOMPARE(w.Name(), QStringLiteral("Path14"));
  QVERIFY(!w.form->Modified());
}

void KeyboardTest::copyAndPaste() {
  Window w;
  w.SetColor("Kether", scheme::Compose(0, 0, 255));
  QTest::keyClick(w.Box(1), Qt::Key_F6);
  QTest::keyClick(w.Diagram(), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#FF0000"));
  QVERIFY(!w.form->Modified());
  QTest::keyClick(w.Diagram(), Qt::Key_Down);
  QTest::keyClick(w.Diagram(), Qt::Key_V, Qt::ControlModifier);
  // As a drop: the colour, the selection, the panel, Modified.
  QCOMPARE(w.ColorOf("Path14"), scheme::Compose(0, 0, 255));
  QCOMPARE(w.Name(), QStringLiteral("Path14"));
  QCOMPARE(w.Hex(), QStringLiteral("#FF0000"));
  QCOMPARE(w.Boxes(), (QStringList{"0  ", "0  ", "255"}));
  QVERIFY(w.form->Modified());
}

void KeyboardTest::pasteOfHexCodeAndOfOtherText_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<bool>("pasted");
  QTest::addColumn<int>("color");
  QTest::newRow("hex code") << "#00FF80" << true << scheme::Compose(128, 255, 0);
  QTest::newRow("hex code in lower case") << "#0a0b0c" << true << scheme::Compose(12, 11, 10);
  QTest::newRow("hex code without #") << "F7A8C8" << true << scheme::Compose(0xC8, 0xA8, 0xF7);
  QTest::newRow("short hex code") << "#FAC" << true << scheme::Compose(0xCC, 0xAA, 0xFF);
  QTest::newRow("rgb()") << "rgb(247, 168, 200)" << true << scheme::Compose(200, 168, 247);
  QTest::newRow("style-sheet line") << "  background-color: #f7a8c8;\n" << true
                                    << scheme::Compose(0xC8, 0xA8, 0xF7);
  QTest::newRow("white pasted onto white is still a drop") << "#FFF" << true << scheme::kWhite;
  QTest::newRow("colour name") << "red" << false << scheme::kWhite;
  QTest::newRow("words") << "not a colour" << false << scheme::kWhite;
  QTest::newRow("empty") << "" << false << scheme::kWhite;
}

void KeyboardTest::pasteOfHexCodeAndOfOtherText() {
  QFETCH(QString, clipboard);
  QFETCH(bool, pasted);
  QFETCH(int, color);
  Window w;
  QApplication::clipboard()->setText(clipboard);
  QTest::keyClick(w.Box(1), Qt::Key_F6);
  QTest::keyClick(w.Diagram(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(w.ColorOf("Kether"), color);
  QCOMPARE(w.form->Modified(), pasted);
}

// Ctrl+C in the diagram keeps the exact colour for Ctrl+V, but only while the
// clipboard still holds the text it put there.
void KeyboardTest::pasteTakesTheNewestClipboardText_data() {
  QTest::addColumn<int>("copied");     // Kether's colour when copied
  QTest::addColumn<QString>("since");  // what another program copied since; null: nothing
  QTest::addColumn<int>("pasted");     // Path14's colour after the paste
  QTest::newRow("own copy, blue above 255 kept exactly") << 999 * 65536 << QString() << 999 * 65536;
  QTest::newRow("another program's hex code since")
      << 999 * 65536 << "#00FF80" << scheme::Compose(128, 255, 0);
  QTest::newRow("another program's copy of the same text") << scheme::Compose(0, 0, 255) << "#FF0000"
                                                           << scheme::Compose(0, 0, 255);
  QTest::newRow("another program's words since") << scheme::Compose(0, 0, 255) << "words" << scheme::kWhite;
}

void KeyboardTest::pasteTakesTheNewestClipboardText() {
  QFETCH(int, copied);
  QFETCH(QString, since);
  QFETCH(int, pasted);
  Window w;
  w.SetColor("Kether", copied);
  QTest::keyClick(w.Box(1), Qt::Key_F6);
  QTest::keyClick(w.Diagram(), Qt::Key_C, Qt::ControlModifier);
  if (!since.isNull()) QApplication::clipboard()->setText(since);
  QTest::keyClick(w.Diagram(), Qt::Key_Down);
  QCOMPARE(w.Name(), QStringLiteral("Path14"));
  QTest::keyClick(w.Diagram(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(w.ColorOf("Path14"), pasted);
}

// The arrows of the number pad, with Num Lock off, come with the keypad modifier.
void KeyboardTest::keypadArrowsMoveToo_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("direction");
  QTest::newRow("Left") << int(Qt::Key_Left) << int(Direction::Left);
  QTest::newRow("Right") << int(Qt::Key_Right) << int(Direction::Right);
  QTest::newRow("Up") << int(Qt::Key_Up) << int(Direction::Up);
  QTest::newRow("Down") << int(Qt::Key_Down) << int(Direction::Down);
}

void KeyboardTest::keypadArrowsMoveToo() {
  QFETCH(int, key);
  QFETCH(int, direction);
  Window w;
  const std::size_t tiphareth = w.Index("Tiphareth");
  QTest::keyClick(w.Box(1), Qt::Key_F6);
  for (Qt::Key step : KeysTo(w.form->Elements(), tiphareth)) QTest::keyClick(w.Diagram(), step);
  QCOMPARE(w.form->CurrentShape(), tiphareth);
  QTest::keyClick(w.Diagram(), Qt::Key(key), Qt::KeypadModifier);
  QCOMPARE(w.form->CurrentShape(),
           scheme::NearestInDirection(w.form->Elements(), tiphareth, Direction(direction)).value());
}

void KeyboardTest::focusMarkLeavesFigureAlone() {
  Window w;
  w.SetColor("Tiphareth", scheme::Compose(40, 80, 120));
  const std::size_t tiphareth = w.Index("Tiphareth");
  QTest::keyClick(w.Box(1), Qt::Key_F6);
  for (Qt::Key step : KeysTo(w.form->Elements(), tiphareth)) QTest::keyClick(w.Diagram(), step);
  const QImage focused = w.Diagram()->grab().toImage();
  QTest::keyClick(w.Diagram(), Qt::Key_F6);
  QVERIFY(!w.Diagram()->hasFocus());
  const QImage unfocused = w.Diagram()->grab().toImage();

  const scheme::TreeElement& e = w.form->Elements()[tiphareth];
  const scheme::Bounds f = scheme::FigureBounds(e.kind, e.bounds);
  const QRect figure(f.left, f.top, f.width, f.height);
  int changedOutside = 0;
  for (int y = 0; y < focused.height(); ++y) {
    for (int x = 0; x < focused.width(); ++x) {
      const bool differs = focused.pixel(x, y) != unfocused.pixel(x, y);
      if (figure.contains(x, y)) {
        QVERIFY2(!differs, qPrintable(QStringLiteral("pixel %1,%2 inside").arg(x).arg(y)));
      } else if (differs) {
        QVERIFY2(widgets::TreeDiagram::FocusMarkRect(e).contains(x, y),
                 qPrintable(QStringLiteral("pixel %1,%2 outside the mark").arg(x).arg(y)));
        ++changedOutside;
      }
    }
  }
  QVERIFY(changedOutside > 100);  // the mark is visible
}

QTEST_MAIN(KeyboardTest)
#include "tst_Keyboard.moc"
