// A main window on the offscreen platform with its dialogs answered by
// FakeDialogs, and short ways to reach its controls by name and to act on
// them as a user would.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QtTest>
#include <memory>

#include "FakeDialogs.h"
#include "Unit1.h"
#include "scheme/TreeElement.h"
#include "widgets/MaskEdit.h"
#include "widgets/TreeDiagram.h"
#include "widgets/Text.h"

struct Window {
  FakeDialogs dialogs;
  std::unique_ptr<TForm1> form;

  Window() : form(std::make_unique<TForm1>(dialogs)) {
    form->show();
    QApplication::setActiveWindow(form.get());
    if (!QTest::qWaitForWindowExposed(form.get())) qFatal("window not exposed");
  }
  ~Window() {
    // Close without the question: the tests that check it call close() themselves.
    form->hide();
  }

  template <typename T = QWidget>
  T* Find(const char* name) const {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) qFatal("no control %s", name);
    return found;
  }
  widgets::MaskEdit* Box(int n) const {
    return Find<widgets::MaskEdit>(n == 1 ? "Edit1" : n == 2 ? "Edit2" : "Edit3");
  }
  widgets::TreeDiagram* Diagram() const { return Find<widgets::TreeDiagram>("Panel1"); }
  QPlainTextEdit* Memo() const { return Find<QPlainTextEdit>("HintMemo"); }
  QStatusBar* Status() const { return Find<QStatusBar>("StatusBar1"); }
  QString Hex() const { return Find<QLineEdit>("PathColorHex")->text(); }
  QString InverseHex() const { return Find<QLineEdit>("InvertedColor")->text(); }
  QString Name() const { return Find<QLabel>("PathName")->text(); }
  QStringList Boxes() const { return {Box(1)->text(), Box(2)->text(), Box(3)->text()}; }

  std::size_t Index(const char* name) const {
    return scheme::FindElement(form->Elements(), name).value();
  }
  scheme::ColorValue ColorOf(const char* name) const {
    return form->Elements()[Index(name)].color;
  }
  // A point of the diagram that hits the element: its centre where no later
  // element covers it, otherwise the first such point of its bounds.
  QPoint Centre(const char* name) const {
    const std::size_t index = Index(name);
    const QRect bounds = widgets::TreeDiagram::ElementRect(form->Elements()[index]);
    const auto hits = [&](QPoint p) {
      return scheme::HitTest(form->Elements(), p.x(), p.y()) == index;
    };
    if (hits(bounds.center())) return bounds.center();
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
      for (int x = bounds.left(); x <= bounds.right(); ++x) {
        if (hits({x, y})) return {x, y};
      }
    }
    qFatal("element %s is covered everywhere", name);
  }
  // Recolours an element without the panel: no change is marked.
  void SetColor(const char* name, scheme::ColorValue color) const {
    form->SetElementColor(Index(name), color);
  }
  QColor MemoBase() const { return Memo()->palette().color(QPalette::Base); }
  QColor MemoText() const { return Memo()->palette().color(QPalette::Text); }

  void Press(const char* name, Qt::MouseButton button = Qt::LeftButton) const {
    QTest::mousePress(Diagram(), button, Qt::NoModifier, Centre(name));
  }
  void Release(QWidget* over, QPoint at, Qt::MouseButton button = Qt::LeftButton) const {
    QTest::mouseMove(over, at);
    QTest::mouseRelease(over, button, Qt::NoModifier, at);
  }
  // Load and Save as a user does: the button, then the file dialog answered
  // with path (nullopt: cancelled).
  void Load(const std::optional<QString>& path) {
    dialogs.openAnswers.push_back(path);
    QTest::mouseClick(Find("Button2"), Qt::LeftButton);
  }
  void Save(const std::optional<QString>& path) {
    dialogs.saveAnswers.push_back(path);
    QTest::mouseClick(Find("Button1"), Qt::LeftButton);
  }
  void Click(const char* name) const {
    Press(name);
    Release(Diagram(), Centre(name));
  }
};

inline QString DisplayText(const std::string& hint) {
  return widgets::ToQString(scheme::DisplayForm(hint));
}
