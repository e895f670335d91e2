// Undo and redo driven as a user drives them: every action is one step (the
// digits typed into one box, one press of the arrows or a spinner, a dialog,
// a drop, a paste, a load, a selection that recolours), undone with Ctrl+Z and
// redone with Ctrl+Shift+Z or Ctrl+Y from whichever area has the focus.
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include "ArrowSteps.h"
#include "WindowFixture.h"
#include "scheme/ColorValue.h"
#include "scheme/HintText.h"
#include "widgets/ArrowPair.h"

namespace {

// Upper and lower halves of a 21-pixel-high arrow pair.
const QPoint kUpper(6, 4);
const QPoint kLower(6, 16);

// A press of one of the window's keys: "undo" (Ctrl+Z), "redo" (Ctrl+Shift+Z)
// or "redo-y" (Ctrl+Y), into the widget that has the focus.
void PressKey(QWidget* target, const QString& key) {
  const Qt::KeyboardModifiers modifiers =
      key == QLatin1String("redo") ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier;
  QTest::keyClick(target, key == QLatin1String("redo-y") ? Qt::Key_Y : Qt::Key_Z, modifiers);
}

void Hold(QWidget* pair, const QString& half, int repeats) {
  auto* timer = pair->findChild<QTimer*>(QString::fromLatin1(widgets::ArrowPair::kRepeatTimerName));
  const test_support::ArrowHalves halves{kUpper, kLower, QPoint(-5, -5)};
  test_support::RunArrowStep(pair, halves, timer, QStringLiteral("press ") + half);
  for (int i = 0; i < repeats; ++i) {
    test_support::RunArrowStep(pair, halves, timer, QStringLiteral("fire"));
  }
  test_support::RunArrowStep(pair, halves, timer, QStringLiteral("release ") + half);
}

scheme::ColorValue ParseComponents(const QString& bgr) {
  const QStringList c = bgr.split(QLatin1Char(' '));
  return scheme::Compose(c.value(0).toInt(), c.value(1).toInt(), c.value(2).toInt());
}

// One user action, as a line of words:
//   type N DIGITS         select all of box N (1 blue, 2 green, 3 red), type DIGITS
//   key N up|down [R]     the Up or Down key in box N, then R auto-repeats of it
//   arrow N up|down [R]   press box N's up-down there, R repeats, release
//   spin N up|down [R]    the same with box N's spinner
//   dialog R G B          the colour dialog, confirmed with that colour
//   drop FROM TO          press on FROM, release over TO
//   click NAME            press and release on NAME
//   paste TEXT            TEXT on the clipboard, Ctrl+V in the diagram
//   load FILE             Load, answered with a fixture, "missing" (no such file)
//                         or "folder" (a folder: the read is refused)
//   save                  Save as saved.ini in folder
//   undo, redo            the key in the box that has the focus
//   set NAME B G R        recolour NAME without the panel: no change is marked
void Act(Window& w, const QString& action, const QString& folder) {
  const QStringList word = action.split(QLatin1Char(' '));
  const QString& verb = word[0];
  const auto box = [&] { return w.Box(word.value(1).toInt()); };
  if (verb == QLatin1String("type")) {
    box()->setFocus();
    box()->selectAll();
    QTest::keyClicks(box(), word.value(2));
  } else if (verb == QLatin1String("key")) {
    const Qt::Key key = word.value(2) == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down;
    box()->setFocus();
    QTest::keyClick(box(), key);
    for (int i = 0; i < word.value(3).toInt(); ++i) {
      QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
      QApplication::sendEvent(box(), &repeat);
    }
  } else if (verb == QLatin1String("arrow") || verb == QLatin1String("spin")) {
    const QString pair = verb == QLatin1String("arrow") ? QStringLiteral("UpDown")
                                                        : QStringLiteral("SpinButton");
    const QString name = pair + word.value(1);
    Hold(w.Find(qPrintable(name)), word.value(2), word.value(3).toInt());
  } else if (verb == QLatin1String("dialog")) {
    w.dialogs.colorAnswers.push_back(
        QColor(word.value(1).toInt(), word.value(2).toInt(), word.value(3).toInt()));
    QTest::mouseClick(w.Find("Button4"), Qt::LeftButton);
  } else if (verb == QLatin1String("drop")) {
    w.Press(qPrintable(word.value(1)));
    w.Release(w.Diagram(), w.Centre(qPrintable(word.value(2))));
  } else if (verb == QLatin1String("click")) {
    w.Click(qPrintable(word.value(1)));
  } else if (verb == QLatin1String("paste")) {
    QApplication::clipboard()->setText(word.value(1));
    w.Diagram()->setFocus();
    QTest::keyClick(w.Diagram(), Qt::Key_V, Qt::ControlModifier);
  } else if (verb == QLatin1String("load")) {
    const QString& file = word.value(1);
    QString path = QStringLiteral(VELORIN_FIXTURES "/") + file;
    if (file == QLatin1String("missing")) {
      path = QDir(folder).filePath(QStringLiteral("missing.ini"));
    }
    if (file == QLatin1String("folder")) {
      path = QDir(folder).filePath(QStringLiteral("folder.ini"));
      QVERIFY(QDir().mkpath(path));
    }
    w.Load(path);
  } else if (verb == QLatin1String("save")) {
    w.Save(QDir(folder).filePath(QStringLiteral("saved.ini")));
  } else if (verb == QLatin1String("undo") || verb == QLatin1String("redo")) {
    PressKey(QApplication::focusWidget(), verb);
  } else if (verb == QLatin1String("set")) {
    w.SetColor(qPrintable(word.value(1)), ParseComponents(word.mid(2).join(QLatin1Char(' '))));
  } else {
    QFAIL(qPrintable(QStringLiteral("unknown action: ") + action));
  }
}

// The colours and hints only: what undo gives back.
bool SameScheme(const scheme::ElementList& a, const scheme::ElementList& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].color != b[i].color || a[i].hint != b[i].hint) return false;
  }
  return true;
}

// A random action of every kind a user has, on random elements and boxes.
QString RandomAction(QRandomGenerator& random) {
  const scheme::ElementList& all = scheme::DefaultElements();
  const auto name = [&] {
    return QString::fromStdString(all[random.bounded(static_cast<int>(all.size()))].name);
  };
  const auto n = [&] { return QString::number(random.bounded(1, 4)); };
  const auto half = [&] {
    return random.bounded(2) ? QStringLiteral("up") : QStringLiteral("down");
  };
  const auto repeats = [&] { return QString::number(random.bounded(4)); };
  const auto component = [&] { return QString::number(random.bounded(256)); };
  switch (random.bounded(12)) {
    case 0:
    case 1: {
      QString digits;
      for (int i = random.bounded(1, 4); i > 0; --i) digits += QChar(u'0' + random.bounded(10));
      return QStringLiteral("type %1 %2").arg(n(), digits);
    }
    case 2: return QStringLiteral("key %1 %2 %3").arg(n(), half(), repeats());
    case 3: return QStringLiteral("arrow %1 %2 %3").arg(n(), half(), repeats());
    case 4: return QStringLiteral("spin %1 %2 %3").arg(n(), half(), repeats());
    case 5: return QStringLiteral("dialog %1 %2 %3").arg(component(), component(), component());
    case 6:
    case 7: return QStringLiteral("drop %1 %2").arg(name(), name());
    case 8: return QStringLiteral("click %1").arg(name());
    case 9:
      return QStringLiteral("paste #%1").arg(random.bounded(0x1000000), 6, 16, QLatin1Char('0'));
    default: {
      static const char* const files[] = {"small.ini", "malformed.ini", "wide-kether.ini",
                                          "missing", "folder"};
      return QStringLiteral("load ") + QString::fromLatin1(files[random.bounded(5)]);
    }
  }
}

}  // namespace

class UndoTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }

  void userScripts_data();
  void userScripts();
  void mergeRules_data();
  void mergeRules();
  void randomActionsUndoAndRedoAll_data();
  void randomActionsUndoAndRedoAll();
  void accessibleViewFollows();
  void oldestStepsGoFirst_data();
  void oldestStepsGoFirst();

 private:
  QTemporaryDir dir_;
};

void UndoTest::userScripts_data() {
  QTest::addColumn<QStringList>("script");
  QTest::addColumn<QString>("area");  // the control with the focus for the keys
  QTest::addColumn<QStringList>("keys");
  QTest::addColumn<QStringList>("colors");  // NAME=B G R
  QTest::addColumn<QStringList>("hints");   // NAME=file form, or NAME=default
  QTest::addColumn<QString>("current");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("modified");

  const QStringList white{"Kether=255 255 255"};
  const QStringList undo{"undo"};
  QTest::newRow("dialog, undone in the blue box")
      << QStringList{"dialog 10 20 30"} << "Edit1" << undo << white << QStringList{} << "Kether"
      << "Velorin" << true;
  const QStringList undoTwiceRedo{"undo", "undo", "redo"};
  QTest::newRow("dialog, redone from the hex box")
      << QStringList{"dialog 10 20 30", "type 2 9"} << "PathColorHex" << undoTwiceRedo
      << QStringList{"Kether=30 20 10"} << QStringList{} << "Kether" << "Velorin" << true;
  QTest::newRow("dialog, redone with Ctrl+Y from the inverse box")
      << QStringList{"dialog 10 20 30", "type 2 9"} << "InvertedColor"
      << QStringList{"undo", "undo", "redo-y"}
      << QStringList{"Kether=30 20 10"} << QStringList{} << "Kether" << "Velorin" << true;
  QTest::newRow("drop, undone in the diagram")
      << QStringList{"set Malkuth 0 0 0", "drop Kether Malkuth"} << "Panel1" << undo
      << QStringList{"Malkuth=0 0 0", "Kether=255 255 255"} << QStringList{} << "Malkuth"
      << "Velorin" << true;
  QTest::newRow("drop, then another selection: undo selects the element dropped on")
      << QStringList{"set Malkuth 0 0 0", "drop Kether Malkuth", "click Hod"} << "HintMemo" << undo
      << QStringList{"Malkuth=0 0 0"} << QStringList{} << "Malkuth" << "Velorin" << true;
  QTest::newRow("drop on the same colour is no step")
      << QStringList{"type 1 0", "click Malkuth"} << "Edit2" << undo
      << QStringList{"Kether=255 255 255", "Malkuth=255 255 255"} << QStringList{} << "Kether"
      << "Velorin" << true;
  QTest::newRow("paste in the diagram, undone")
      << QStringList{"paste #102030"} << "Panel1" << undo << white << QStringList{} << "Kether"
      << "Velorin" << true;
  QTest::newRow("paste in the diagram, redone")
      << QStringList{"paste #102030", "type 2 9"} << "Panel1" << undoTwiceRedo
      << QStringList{"Kether=48 32 16"} << QStringList{} << "Kether" << "Velorin" << true;
  QTest::newRow("two up-down clicks, one undone")
      << QStringList{"arrow 2 down", "arrow 2 down"} << "Edit2" << undo
      << QStringList{"Kether=255 254 255"} << QStringList{} << "Kether" << "Velorin" << true;
  QTest::newRow("held spinner, undone from the diagram")
      << QStringList{"spin 3 down 4", "click Hod"} << "Panel1" << undo << white << QStringList{}
      << "Kether" << "Velorin" << true;
  QTest::newRow("typed digits, undone after another selection: their element selected again")
      << QStringList{"type 3 12", "click Hod"} << "Edit3" << undo
      << QStringList{"Kether=255 255 255", "Hod=255 255 255"} << QStringList{} << "Kether"
      << "Velorin" << true;
  QTest::newRow("two spinner clicks, one undone from a button")
      << QStringList{"spin 1 down", "spin 1 down"} << "Button1" << undo
      << QStringList{"Kether=245 255 255"} << QStringList{} << "Kether" << "Velorin" << true;
  QTest::newRow("load, undone: colours, hints, caption and the selection from before")
      << QStringList{"click Malkuth", "load small.ini"} << "Edit3" << undo
      << QStringList{"Kether=255 255 255", "Malkuth=255 255 255", "Hod=255 255 255"}
      << QStringList{"Kether=default"} << "Malkuth" << "Velorin" << true;
  QTest::newRow("load, redone: the loaded scheme and name again")
      << QStringList{"click Malkuth", "load small.ini", "type 2 9"} << "Edit3" << undoTwiceRedo
      << QStringList{"Kether=0 0 255", "Malkuth=0 255 0", "Hod=0 0 0"}
      << QStringList{"Kether=1-Kether^Crown|Edited by hand"} << "Malkuth" << "Velorin - small" << true;
  QTest::newRow("load after a save: undo gives back the saved name")
      << QStringList{"save", "load small.ini"} << "Edit1" << undo << white
      << QStringList{"Kether=default"} << "Kether" << "Velorin - saved" << true;
  QTest::newRow("load stopped midway: what it changed is one step")
      << QStringList{"load malformed.ini"} << "Edit1" << undo
      << QStringList{"Kether=255 255 255", "Path13=255 255 255"} << QStringList{"Kether=default"}
      << "Kether" << "Velorin" << true;
  QTest::newRow("load stopped midway, redone")
      << QStringList{"load malformed.ini", "type 2 9"} << "Panel1" << undoTwiceRedo
      << QStringList{"Kether=0 0 255", "Path13=0 0 0", "Malkuth=255 255 255"} << QStringList{}
      << "Kether" << "Velorin - malformed" << true;
  QTest::newRow("load of a missing file: all black in one step")
      << QStringList{"type 1 0", "load missing"} << "Edit1" << undo
      << QStringList{"Kether=0 255 255", "Malkuth=255 255 255"} << QStringList{"Malkuth=default"}
      << "Kether" << "Velorin" << true;
  QTest::newRow("load refused before any change adds no step")
      << QStringList{"type 1 0", "load folder"} << "Edit1" << undo << white << QStringList{}
      << "Kether" << "Velorin - folder" << true;
  QTest::newRow("load whose colour the panel cuts: one step with the load")
      << QStringList{"load wide-kether.ini"} << "Edit1" << undo
      << QStringList{"Kether=255 255 255", "Malkuth=255 255 255"} << QStringList{"Malkuth=default"}
      << "Kether" << "Velorin" << true;
  QTest::newRow("load whose colour the panel cuts, redone")
      << QStringList{"load wide-kether.ini", "type 2 9"} << "Edit1" << undoTwiceRedo
      << QStringList{"Kether=100 0 0", "Malkuth=0 0 255"}
      << QStringList{"Malkuth=10-Malkuth^Kingdom|Edited by hand"} << "Kether" << "Velorin - wide-kether"
      << true;
  QTest::newRow("selection that recolours, undone: the colour as it was")
      << QStringList{"set Path25 1234 0 0", "click Path25"} << "Panel1" << undo
      << QStringList{"Path25=1234 0 0"} << QStringList{} << "Path25" << "Velorin" << true;
  QTest::newRow("selection that recolours, redone")
      << QStringList{"set Path25 1234 0 0", "click Path25", "type 2 9"} << "Panel1" << undoTwiceRedo
      << QStringList{"Path25=123 0 0"} << QStringList{} << "Path25" << "Velorin" << true;
  QTest::newRow("the history survives a save; the undo is a change to save")
      << QStringList{"type 1 0", "save"} << "Edit1" << undo << white << QStringList{} << "Kether"
      << "Velorin - saved" << true;
  QTest::newRow("a new change drops what could be redone")
      << QStringList{"type 1 0", "undo", "type 2 0"} << "Edit2" << QStringList{"redo"}
      << QStringList{"Kether=255 0 255"} << QStringList{} << "Kether" << "Velorin" << true;
  QTest::newRow("typing after an undo is a step of its own")
      << QStringList{"type 1 0", "type 2 0", "undo", "type 1 5"} << "Edit1" << undo
      << QStringList{"Kether=0 255 255"} << QStringList{} << "Kether" << "Velorin" << true;
  QTest::newRow("nothing to undo: nothing changes")
      << QStringList{} << "Edit1" << undo << white << QStringList{} << "Kether" << "Velorin" << false;
}

void UndoTest::userScripts() {
  QFETCH(QStringList, script);
  QFETCH(QString, area);
  QFETCH(QStringList, keys);
  QFETCH(QStringList, colors);
  QFETCH(QStringList, hints);
  QFETCH(QString, current);
  QFETCH(QString, caption);
  QFETCH(bool, modified);
  Window w;
  for (const QString& action : script) Act(w, action, dir_.path());

  QWidget* target = w.Find(qPrintable(area));
  target->setFocus();
  QCOMPARE(QApplication::focusWidget(), target);
  for (const QString& key : keys) PressKey(target, key);

  for (const QString& entry : colors) {
    const QStringList parts = entry.split(QLatin1Char('='));
    QCOMPARE(w.ColorOf(qPrintable(parts[0])), ParseComponents(parts[1]));
  }
  for (const QString& entry : hints) {
    const QStringList parts = entry.split(QLatin1Char('='));
    const std::size_t index = w.Index(qPrintable(parts[0]));
    const std::string expected = parts[1] == QLatin1String("default")
                                     ? scheme::DefaultElements()[index].hint
                                     : scheme::DecodeHint(parts[1].toStdString());
    QCOMPARE(QString::fromStdString(w.form->Elements()[index].hint), QString::fromStdString(expected));
  }
  QCOMPARE(QString::fromStdString(w.form->Elements()[w.form->CurrentShape()].name), current);
  QCOMPARE(w.Name(), current);
  QCOMPARE(w.Hex(), widgets::ToQString(scheme::HexForm(w.form->Elements()[w.form->CurrentShape()].color)));
  QCOMPARE(w.form->windowTitle(), caption);
  QCOMPARE(w.form->Modified(), modified);
  // Closing asks exactly when the scheme is modified (the question is cancelled here).
  w.form->close();
  QCOMPARE(w.dialogs.confirmTexts.size(), modified ? 1 : 0);
}

// Each row: the actions, and how many steps they make: so many presses of
// Ctrl+Z bring back the scheme at the start, one fewer does not.
void UndoTest::mergeRules_data() {
  QTest::addColumn<QStringList>("script");
  QTest::addColumn<int>("steps");
  QTest::newRow("three digits into one box: one step") << QStringList{"type 1 123"} << 1;
  QTest::newRow("digits into two boxes: two steps") << QStringList{"type 1 12", "type 2 34"} << 2;
  QTest::newRow("the same box after another selection: two steps")
      << QStringList{"type 1 1", "click Malkuth", "click Kether", "type 1 2"} << 2;
  QTest::newRow("the same box after a change of another kind: three steps")
      << QStringList{"type 1 1", "dialog 0 0 0", "type 1 2"} << 3;
  QTest::newRow("digits that give the colour back: no step of their own")
      << QStringList{"type 2 0", "type 1 255"} << 1;
  QTest::newRow("a held spinner: one step") << QStringList{"spin 1 down 3"} << 1;
  QTest::newRow("two clicks of a spinner: two steps") << QStringList{"spin 2 down", "spin 2 down"} << 2;
  QTest::newRow("a held up-down: one step") << QStringList{"arrow 3 down 4"} << 1;
  QTest::newRow("two clicks of an up-down: two steps") << QStringList{"arrow 3 down", "arrow 3 down"} << 2;
  QTest::newRow("a held Down key: one step") << QStringList{"key 3 down 4"} << 1;
  QTest::newRow("two presses of the Down key: two steps") << QStringList{"key 3 down", "key 3 down"} << 2;
  QTest::newRow("typing, then the arrows of the same box: two steps")
      << QStringList{"type 2 200", "arrow 2 up"} << 2;
}

void UndoTest::mergeRules() {
  QFETCH(QStringList, script);
  QFETCH(int, steps);
  Window w;
  const scheme::ElementList start = w.form->Elements();
  for (const QString& action : script) Act(w, action, dir_.path());
  const scheme::ElementList end = w.form->Elements();
  QWidget* box = w.Box(1);
  box->setFocus();
  for (int i = 0; i < steps; ++i) {
    QVERIFY2(!SameScheme(w.form->Elements(), start), qPrintable(QStringLiteral("back after %1 undos").arg(i)));
    PressKey(box, QStringLiteral("undo"));
  }
  QVERIFY(SameScheme(w.form->Elements(), start));
  for (int i = 0; i < steps; ++i) PressKey(box, QStringLiteral("redo"));
  QVERIFY(SameScheme(w.form->Elements(), end));
}

void UndoTest::randomActionsUndoAndRedoAll_data() {
  QTest::addColumn<quint32>("seed");
  QTest::newRow("seed 1") << quint32{1};
  QTest::newRow("seed 21") << quint32{21};
}

void UndoTest::randomActionsUndoAndRedoAll() {
  QFETCH(quint32, seed);
  QRandomGenerator random(seed);
  Window w;
  const scheme::ElementList start = w.form->Elements();
  QStringList actions;
  for (int i = 0; i < 300; ++i) {
    actions << RandomAction(random);
    Act(w, actions.last(), dir_.path());
  }
  const scheme::ElementList end = w.form->Elements();
  // No action makes more than one step; the keys come from areas in turn.
  const char* const areas[] = {"Edit1", "Edit2", "Edit3", "PathColorHex", "Panel1", "HintMemo"};
  for (qsizetype i = 0; i < actions.size(); ++i) {
    QWidget* area = w.Find(areas[i % std::size(areas)]);
    area->setFocus();
    PressKey(area, QStringLiteral("undo"));
  }
  QVERIFY2(SameScheme(w.form->Elements(), start), qPrintable(actions.join(QLatin1String("; "))));
  for (qsizetype i = 0; i < actions.size(); ++i) {
    QWidget* area = w.Find(areas[i % std::size(areas)]);
    area->setFocus();
    PressKey(area, i % 2 ? QStringLiteral("redo") : QStringLiteral("redo-y"));
  }
  QVERIFY2(SameScheme(w.form->Elements(), end), qPrintable(actions.join(QLatin1String("; "))));
}

void UndoTest::accessibleViewFollows() {
  Window w;
  QAccessibleInterface* diagram = QAccessible::queryAccessibleInterface(w.Diagram());
  QVERIFY(diagram != nullptr);
  const int malkuth = static_cast<int>(w.Index("Malkuth"));
  w.SetColor("Malkuth", scheme::kBlack);
  Act(w, QStringLiteral("drop Kether Malkuth"), dir_.path());
  Act(w, QStringLiteral("click Hod"), dir_.path());
  QCOMPARE(diagram->child(malkuth)->text(QAccessible::Value), QStringLiteral("#FFFFFF"));
  PressKey(w.Box(1), QStringLiteral("undo"));
  QCOMPARE(diagram->child(malkuth)->text(QAccessible::Value), QStringLiteral("#000000"));
  QVERIFY(diagram->child(malkuth)->state().selected);
  QVERIFY(!diagram->child(static_cast<int>(w.Index("Hod")))->state().selected);
}

// The history holds 1000 steps: undoing them all returns to the start only
// while no step has been dropped.
void UndoTest::oldestStepsGoFirst_data() {
  QTest::addColumn<int>("steps");
  QTest::addColumn<scheme::ColorValue>("first");  // Kether after undoing everything
  QTest::newRow("1000 steps: all kept") << 1000 << scheme::kWhite;
  QTest::newRow("1001 steps: the first is gone") << 1001 << scheme::Compose(7, 0, 1);
}

void UndoTest::oldestStepsGoFirst() {
  QFETCH(int, steps);
  QFETCH(scheme::ColorValue, first);
  Window w;
  for (int i = 1; i <= steps; ++i) {
    w.dialogs.colorAnswers.push_back(QColor(i % 256, i / 256, 7));
    QTest::mouseClick(w.Find("Button4"), Qt::LeftButton);
  }
  QWidget* box = w.Box(1);
  box->setFocus();
  for (int i = 0; i < steps; ++i) PressKey(box, QStringLiteral("undo"));
  QCOMPARE(w.ColorOf("Kether"), first);
}

QTEST_MAIN(UndoTest)
#include "tst_Undo.moc"
