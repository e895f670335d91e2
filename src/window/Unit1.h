// TForm1, the main window: the tree diagram on the left, the colour panel and
// the hint display on the right, a status bar below. It owns the scheme (the
// 32 elements) and the two pieces of window state, CurrentShape and Modified.
// Every colour change passes through ShowCurrentColor (colour to panel) and
// ApplyColorValues (panel to colour). Every handler runs through one guard
// that shows a failure in the error box and keeps the program running. Each
// change the user makes is a step on the window's undo stack (Commands.h).
// The class is defined in one file per area, as the private part's sections
// name them.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "Commands.h"
#include "scheme/TreeElement.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class QFrame;
class QUndoStack;

namespace widgets {
class BackgroundJob;
class Dialogs;
class DragTracker;
class HintTracker;
class MaskEdit;
class Panel;
class SpinButton;
class TreeDiagram;
class UpDown;
}  // namespace widgets

class TForm2;

class TForm1 : public QWidget, private history::Target {
  Q_OBJECT
 public:
  // dialogs answers every dialog the window opens; it must outlive the window.
  explicit TForm1(widgets::Dialogs& dialogs, QWidget* parent = nullptr);
  ~TForm1() override;

  void SetHelpWindow(TForm2* help) { help_ = help; }

  [[nodiscard]] const scheme::ElementList& Elements() const { return elements_; }
  [[nodiscard]] std::size_t CurrentShape() const { return currentShape_; }
  [[nodiscard]] bool Modified() const { return modified_; }
  // Recolours one element and repaints it; Modified is the caller's to set.
  void SetElementColor(std::size_t index, scheme::ColorValue color);

  // Asked before the window closes and before the desktop session ends:
  // false keeps the program running.
  [[nodiscard]] bool FormCloseQuery();

  // The desktop session is about to end (log-off or shut-down). Where the
  // session manager lets the program interact, asks as closing does; false
  // refuses the end. Once the end is allowed, the session's quit closes the
  // window without asking again: one answer per log-off.
  [[nodiscard]] bool SessionMayEnd(bool mayInteract);

  // The session manager's commit-data request (Manager is QSessionManager).
  // A refusal is a cancel alone, never after a release, as in Qt's own
  // example: the release would end the interaction without the refusal.
  template <typename Manager>
  void CommitData(Manager& manager) {
    if (SessionMayEnd(manager.allowsInteraction())) {
      manager.release();
    } else {
      manager.cancel();
    }
  }

  // The folder of the example schemes shipped with the program, or empty.
  [[nodiscard]] static QString ExampleSchemeFolder();

  // Load once its dialog has given path: the scheme, the caption and the
  // folders of the next dialogs. Throws as a handler does (the model's errors
  // naming path as given); run it through widgets::RunGuarded.
  void LoadSchemeFile(const QString& path);

 signals:
  // The window has closed for good: the program ends.
  void closed();

 protected:
  // closeEvent and eventFilter are the closing's (Unit1_Closing.cpp), the others Unit1.cpp's.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // --- Construction, layout, placement and the guard (Unit1.cpp) ---
  // The window's construction, area by area, in the order CreateControls runs them.
  void CreateControls();
  void SetUpWindow();
  void CreatePanels();
  void CreateHintMemo();
  void CreateElementCaption();
  void CreateColorRows();
  void CreateHexRows();
  void CreateButtons();
  void CreateTabOrder();
  void SetToolTipDurations();
  void ConnectHandlers();
  void CreateShortcuts();
  void NameForAssistiveTechnology();
  void FormCreate();
  void LayoutControls();
  void FitOnScreen();
  [[nodiscard]] QMargins FrameMargins() const;

  bool Guard(const std::function<void()>& handler);
  // A slot that runs a member function (of any result; the slot takes its
  // parameters) through Guard.
  template <typename Result, typename... Args>
  auto Guarded(Result (TForm1::*handler)(Args...));

  // --- The colour panel and the hint display (Unit1_ColorPanel.cpp) ---
  void ShowCurrentHint();
  void ShowCurrentColor();
  void ApplyColorValues();
  void PaintPreview();

  void Edit1Change();
  void UpDown1Click();
  void LargeStep(widgets::MaskEdit* box, int delta);
  void SpinButton1UpClick();
  void SpinButton1DownClick();
  void SpinButton2UpClick();
  void SpinButton2DownClick();
  void SpinButton3UpClick();
  void SpinButton3DownClick();
  void Button4Click();
  void SpeedButton1Click();
  void SpeedButton2Click();

  // --- The diagram: selection, drag and drop, the keyboard (Unit1_Diagram.cpp) ---
  void KeterMouseDown(std::size_t element, QPoint globalPos);
  [[nodiscard]] bool KetherDragOver(QWidget* control, QPoint local) const;
  void KetherDragDrop(QWidget* control, QPoint local);
  // A press's selection steps up to the hint display, shared with the keyboard's.
  void SelectShape(std::size_t element);
  // A drop's steps once the target is known, shared with paste.
  void DropColor(std::size_t target, scheme::ColorValue color);

  // The keyboard in the diagram and between the two halves of the window.
  void DiagramKeySelect(std::size_t element);
  void DiagramCopy();
  void DiagramPaste();
  void SwitchFocusArea();

  // --- Scheme files: Save, Load, the export and their folders (Unit1_SchemeFiles.cpp) ---
  // Save returns whether the scheme was written.
  bool ToolbarButton971Click();
  void ToolbarButton972Click();
  void SetSchemeCaption(const QString& path);
  // Where the save dialog opens: never a folder the user cannot write to.
  [[nodiscard]] std::pair<QString, QString> SaveDialogStart() const;
  // Ctrl+E: writes the scheme as the window holds it to an export file.
  void ExportShortcutActivated();

  // --- The scheme's changes, undo and redo (Unit1_History.cpp) ---
  // Every change of the scheme by the user: one element's colour, or a load's whole list
  // (replaced: the caption before the load). The only writers of the elements besides the
  // tests' SetElementColor and undo's restores; each records its step for undo.
  void Recolor(std::size_t index, scheme::ColorValue color);
  void ReplaceScheme(const scheme::ElementList& elements, const history::Caption& replaced);
  // The one writer of Modified = true.
  void MarkModified();

  // Undo and redo (Ctrl+Z; Ctrl+Shift+Z, Ctrl+Y) and what they give back.
  void EditUndo();
  void EditRedo();
  void RestoreColor(std::size_t index, scheme::ColorValue color) override;
  void RestoreScheme(const scheme::ElementList& elements, const history::Caption& caption,
                     std::size_t current) override;
  // Runs put, then shows the current element as a step's end, recording nothing.
  void Replay(const std::function<void()>& put);
  // What the change made now comes from; the outermost handler's naming holds.
  [[nodiscard]] history::Origin OriginNow() const;
  // Names the kind of the changes a handler makes, for as long as it runs
  // (defined in Unit1_ChangeKind.h for the files whose handlers name one).
  class ChangeKind;

  // --- Help, the close question and the session's end (Unit1_Closing.cpp) ---
  void Button3Click();

  // --- The window's state and controls, shared by every area ---
  widgets::Dialogs& dialogs_;
  scheme::ElementList elements_;
  std::size_t currentShape_ = scheme::kKether;
  bool modified_ = false;
  bool sessionEnding_ = false;  // the allowed session end's quit has come
  std::optional<std::size_t> dragSource_;
  QString lastSavePath_;
  QString lastOpenPath_;
  QString lastSchemeFolder_;  // of the scheme last loaded or saved
  QString schemeName_;        // as the caption shows it; empty before the first load or save
  std::optional<scheme::ColorValue> copiedColor_;
  QString copiedText_;
  QPointer<QWidget> lastPanelFocus_;
  bool placed_ = false;
  bool frameCounted_ = false;  // placed again once the real frame was known
  TForm2* help_ = nullptr;

  QStatusBar* StatusBar1 = nullptr;
  widgets::TreeDiagram* Panel1 = nullptr;
  widgets::Panel* Panel2 = nullptr;
  widgets::Panel* Panel3 = nullptr;
  widgets::Panel* Panel4 = nullptr;
  QPlainTextEdit* HintMemo = nullptr;
  QLabel* PathName = nullptr;
  QFrame* Bevel1 = nullptr;
  widgets::MaskEdit* Edit1 = nullptr;
  widgets::MaskEdit* Edit2 = nullptr;
  widgets::MaskEdit* Edit3 = nullptr;
  widgets::UpDown* UpDown1 = nullptr;
  widgets::UpDown* UpDown2 = nullptr;
  widgets::UpDown* UpDown3 = nullptr;
  widgets::SpinButton* SpinButton1 = nullptr;
  widgets::SpinButton* SpinButton2 = nullptr;
  widgets::SpinButton* SpinButton3 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* PathColorHex = nullptr;
  QLineEdit* InvertedColor = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;

  QUndoStack* history_ = nullptr;
  std::optional<std::pair<history::Kind, const void*>> changeKind_;
  std::uint64_t action_ = 0;  // counts the handler runs from the event loop
  int guardDepth_ = 0;
  std::uint64_t run_ = 0;     // a new selection, press of the arrows, undo or redo ends a run
  bool replaying_ = false;    // an undo's or redo's refresh changes no element

  std::unique_ptr<widgets::HintTracker> hints_;
  std::unique_ptr<widgets::DragTracker> drag_;
  std::unique_ptr<widgets::BackgroundJob> exports_;  // written off the GUI thread
};
