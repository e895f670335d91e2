// The window as assistive technology reads it through QAccessible: the
// diagram's 32 elements with their names, hints, colours and states, the
// plain-text names of the colour panel's controls, and no markup anywhere.
#include <QAccessible>
#include <functional>

#include "WindowFixture.h"
#include "scheme/ColorValue.h"

namespace {

QAccessibleInterface* Of(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  if (iface == nullptr) qFatal("no accessible interface");
  return iface;
}

void Walk(QAccessibleInterface* iface, const std::function<void(QAccessibleInterface*)>& visit) {
  visit(iface);
  for (int i = 0; i < iface->childCount(); ++i) {
    if (QAccessibleInterface* child = iface->child(i)) Walk(child, visit);
  }
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void diagramListsTheElementsInOrder();
  void valueFollowsTheColour();
  void statesFollowSelectionAndFocus();
  void childAtFindsTheElementUnderAPoint();
  void controlNames_data();
  void controlNames();
  void noDescriptionCarriesMarkup();
  void tooltipsStayAsTheyWere();
  void itemActionsChooseAsTheKeysDo_data();
  void itemActionsChooseAsTheKeysDo();
};

void AccessibilityTest::diagramListsTheElementsInOrder() {
  Window w;
  QAccessibleInterface* diagram = Of(w.Diagram());
  QCOMPARE(diagram->role(), QAccessible::List);
  QCOMPARE(diagram->childCount(), 32);
  const scheme::ElementList& elements = w.form->Elements();
  for (int i = 0; i < 32; ++i) {
    QAccessibleInterface* child = diagram->child(i);
    QVERIFY(child != nullptr && child->isValid());
    QCOMPARE(child->role(), QAccessible::ListItem);
    QCOMPARE(child->text(QAccessible::Name), QString::fromStdString(elements[i].name));
    QCOMPARE(child->text(QAccessible::Value), QStringLiteral("#FFFFFF"));
    QCOMPARE(child->parent(), diagram);
    QCOMPARE(diagram->indexOfChild(child), i);
    QCOMPARE(diagram->child(i), child);  // the same interface every time
  }
  // The short part of the hint, its lines joined.
  QCOMPARE(diagram->child(0)->text(QAccessible::Description), QStringLiteral("13-Gimel, Camel, G - 3"));
  QCOMPARE(diagram->child(static_cast<int>(scheme::kKether))->text(QAccessible::Description),
           QStringLiteral("1-Kether, Crown"));
}

void AccessibilityTest::valueFollowsTheColour() {
  Window w;
  QAccessibleInterface* kether = Of(w.Diagram())->child(static_cast<int>(scheme::kKether));
  QTest::keyClicks(w.Box(3), "12");  // Red box of Kether
  QCOMPARE(kether->text(QAccessible::Value), w.Hex());
  QVERIFY(kether->text(QAccessible::Value) != QStringLiteral("#FFFFFF"));
  w.SetColor("Kether", scheme::Compose(0x12, 0x34, 0x56));
  QCOMPARE(kether->text(QAccessible::Value), QStringLiteral("#563412"));
}

void AccessibilityTest::statesFollowSelectionAndFocus() {
  Window w;
  QAccessibleInterface* diagram = Of(w.Diagram());
  const auto selected = [&] {
    QList<int> rows;
    for (int i = 0; i < 32; ++i) {
      if (diagram->child(i)->state().selected) rows << i;
    }
    return rows;
  };
  QCOMPARE(selected(), QList<int>{static_cast<int>(scheme::kKether)});
  QVERIFY(!diagram->child(static_cast<int>(scheme::kKether))->state().focused);
  QCOMPARE(diagram->focusChild(), nullptr);

  QTest::keyClick(w.Box(1), Qt::Key_F6);
  QTest::keyClick(w.Diagram(), Qt::Key_Down);
  const int path14 = static_cast<int>(w.Index("Path14"));
  QCOMPARE(selected(), QList<int>{path14});
  QVERIFY(diagram->child(path14)->state().focused);
  QCOMPARE(diagram->focusChild(), diagram->child(path14));

  w.Press("Malkuth");
  w.Release(w.Diagram(), w.Centre("Malkuth"));
  QCOMPARE(selected(), QList<int>{static_cast<int>(w.Index("Malkuth"))});
}

void AccessibilityTest::childAtFindsTheElementUnderAPoint() {
  Window w;
  QAccessibleInterface* diagram = Of(w.Diagram());
  for (const char* name : {"Kether", "Path25", "Path27", "Malkuth"}) {
    const QPoint global = w.Diagram()->mapToGlobal(w.Centre(name));
    QAccessibleInterface* hit = diagram->childAt(global.x(), global.y());
    QVERIFY(hit != nullptr);
    QCOMPARE(hit->text(QAccessible::Name), QString::fromLatin1(name));
    QVERIFY(hit->rect().contains(global));
  }
}

void AccessibilityTest::controlNames_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<int>("child");  // -1: the control itself
  QTest::addColumn<QString>("name");
  const auto row = [](const char* control, int child, const char* name) {
    QTest::newRow(name) << QString::fromLatin1(control) << child << QString::fromLatin1(name);
  };
  row("Edit1", -1, "Blue value");
  row("Edit2", -1, "Green value");
  row("Edit3", -1, "Red value");
  row("PathColorHex", -1, "HTML color value");
  row("InvertedColor", -1, "Inverted HTML color value");
  row("SpeedButton1", -1, "Copy color to clipboard");
  row("SpeedButton2", -1, "Copy inverted color to clipboard");
  row("UpDown1", 0, "Blue up");
  row("UpDown1", 1, "Blue down");
  row("UpDown3", 0, "Red up");
  row("UpDown2", 1, "Green down");
  row("SpinButton1", 0, "Blue up by ten");
  row("SpinButton2", 1, "Green down by ten");
  row("SpinButton3", 0, "Red up by ten");
  row("UpDown2", -1, "Green arrows");
  row("SpinButton3", -1, "Red spinner");
  row("HintMemo", -1, "Hint");
  row("StatusBar1", -1, "Status");
  row("Panel1", -1, "Tree of Life");
  row("Button1", -1, "Save");
}

void AccessibilityTest::controlNames() {
  QFETCH(QString, control);
  QFETCH(int, child);
  QFETCH(QString, name);
  Window w;
  QAccessibleInterface* iface = Of(w.Find(control.toLatin1().constData()));
  if (child >= 0) {
    QCOMPARE(iface->childCount(), 2);
    iface = iface->child(child);
    QVERIFY(iface != nullptr);
    QCOMPARE(iface->role(), QAccessible::PushButton);
  }
  QCOMPARE(iface->text(QAccessible::Name), name);
}

void AccessibilityTest::noDescriptionCarriesMarkup() {
  Window w;
  int described = 0;
  Walk(Of(w.form.get()), [&](QAccessibleInterface* iface) {
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description}) {
      const QString text = iface->text(t);
      QVERIFY2(!text.contains(QLatin1Char('<')) && !text.contains(QLatin1String("&nbsp;")),
               qPrintable(text));
    }
    if (!iface->text(QAccessible::Description).isEmpty()) ++described;
  });
  QVERIFY(described >= 32 + 11);  // the elements and every control with a hint
  QCOMPARE(Of(w.Box(1))->text(QAccessible::Description), QStringLiteral("Blue value"));
  QCOMPARE(Of(w.Find("Button4"))->text(QAccessible::Description), QStringLiteral("Color dialog"));
}

void AccessibilityTest::tooltipsStayAsTheyWere() {
  Window w;
  // The visible tooltips are still the hints shown as plain text.
  QCOMPARE(w.Box(1)->toolTip(), widgets::PlainToolTip(QStringLiteral("Blue value")));
  QCOMPARE(w.Find("SpeedButton2")->toolTip(),
           widgets::PlainToolTip(QStringLiteral("Copy inverted color to clipboard")));
}

void AccessibilityTest::itemActionsChooseAsTheKeysDo_data() {
  QTest::addColumn<QString>("element");
  QTest::addColumn<QString>("action");
  QTest::addColumn<bool>("focused");
  const QString press = QAccessibleActionInterface::pressAction();
  const QString focus = QAccessibleActionInterface::setFocusAction();
  QTest::newRow("press Path25") << "Path25" << press << false;
  QTest::newRow("press Malkuth") << "Malkuth" << press << false;
  QTest::newRow("focus Geburah") << "Geburah" << focus << true;
  QTest::newRow("focus Kether, already selected") << "Kether" << focus << true;
}

void AccessibilityTest::itemActionsChooseAsTheKeysDo() {
  QFETCH(QString, element);
  QFETCH(QString, action);
  QFETCH(bool, focused);
  Window w;
  w.SetColor("Path25", scheme::Compose(0x12, 0x34, 0x56));
  QAccessibleInterface* item =
      Of(w.Diagram())->child(static_cast<int>(w.Index(element.toLatin1().constData())));
  QAccessibleActionInterface* actions = item->actionInterface();
  QVERIFY(actions != nullptr);
  QVERIFY(actions->actionNames().contains(action));
  const scheme::ElementList before = w.form->Elements();
  actions->doAction(action);
  QCOMPARE(w.Name(), element);
  QVERIFY(item->state().selected);
  QCOMPARE(w.Diagram()->hasFocus(), focused);
  QCOMPARE(item->state().focused, focused);
  QCOMPARE(w.Hex(), item->textInterface()->text(0, item->textInterface()->characterCount()));
  // Choosing is neither a drag nor a change.
  QVERIFY(!w.form->Modified());
  for (std::size_t i = 0; i < before.size(); ++i) QCOMPARE(w.form->Elements()[i].color, before[i].color);
}

QTEST_MAIN(AccessibilityTest)
#include "tst_Accessibility.moc"
