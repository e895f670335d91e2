// TForm1's construction: the controls built area by area (CreateControls),
// the start-up state (FormCreate), the layout on every resize, the placement
// on the screen (showEvent, event, FitOnScreen) and the guard every handler
// runs through. The handlers live in the Unit1_*.cpp files, one per area.
#include "Unit1.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoStack>
#include <QWindow>

#include "Unit1_ChangeKind.h"
#include "scheme/ColorValue.h"
#include "widgets/Accessibility.h"
#include "widgets/BackgroundJob.h"
#include "widgets/CopyIcon.h"
#include "widgets/DragTracker.h"
#include "widgets/ErrorBox.h"
#include "widgets/HexBox.h"
#include "widgets/HintTracker.h"
#include "widgets/LabelSize.h"
#include "widgets/MaskEdit.h"
#include "widgets/Panel.h"
#include "widgets/ReadOnlyColors.h"
#include "widgets/ScrollBarColors.h"
#include "widgets/SpinButton.h"
#include "widgets/Text.h"
#include "widgets/ToolTipStyle.h"
#include "widgets/TreeDiagram.h"
#include "widgets/UpDown.h"
#include "widgets/WindowPlacement.h"
#include "widgets/WindowFont.h"
#include "widgets/WindowShortcut.h"

using widgets::ToBytes;
using widgets::ToQString;
using widgets::WindowFont;

namespace {

constexpr int kClientWidth = 451;
constexpr int kClientHeight = 610;
constexpr int kStatusBarHeight = 19;
constexpr int kDiagramWidth = 241;
constexpr int kColorPanelHeight = 129;

// The classic outer frame around the client area, for the moment before the
// window system has told the real one.
constexpr QMargins kAssumedFrame(4, 27, 4, 4);

// Steps kept for undo; the oldest go first.
constexpr int kUndoLimit = 1000;

}  // namespace

TForm1::TForm1(widgets::Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), dialogs_(dialogs), elements_(scheme::DefaultElements()) {
  history_ = new QUndoStack(this);
  history_->setUndoLimit(kUndoLimit);
  // Before any control exists: a new application style repolishes every widget.
  widgets::UseToolTipTiming();
  CreateControls();
  FormCreate();
}

TForm1::~TForm1() = default;

template <typename Result, typename... Args>
auto TForm1::Guarded(Result (TForm1::*handler)(Args...)) {
  return [this, handler](Args... args) { Guard([&] { (this->*handler)(args...); }); };
}

void TForm1::CreateControls() {
  SetUpWindow();
  CreatePanels();
  CreateHintMemo();
  CreateElementCaption();
  CreateColorRows();
  CreateHexRows();
  CreateButtons();
  CreateTabOrder();
  SetToolTipDurations();
  ConnectHandlers();
  CreateShortcuts();
  NameForAssistiveTechnology();
  LayoutControls();
  Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::SetUpWindow() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Velorin"));
  setFont(WindowFont(11));
  setBackgroundRole(QPalette::Dark);
  setAutoFillBackground(true);
  move(386, 216);
  resize(kClientWidth, kClientHeight);
}

void TForm1::CreatePanels() {
  // The diagram on the left; on the right the colour panel above the hint display.
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(true);

  Panel1 = new widgets::TreeDiagram(elements_, this);
  Panel1->setObjectName(QStringLiteral("Panel1"));

  Panel2 = new widgets::Panel(QPalette::Button, widgets::Bevel::None, widgets::Bevel::None, this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel4 = new widgets::Panel(QPalette::Button, widgets::Bevel::Raised, widgets::Bevel::Lowered,
                              Panel2);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel3 = new widgets::Panel(QPalette::Button, widgets::Bevel::Raised, widgets::Bevel::None,
                              Panel2);
  Panel3->setObjectName(QStringLiteral("Panel3"));
}

void TForm1::CreateHintMemo() {
  HintMemo = new QPlainTextEdit(Panel3);
  HintMemo->setObjectName(QStringLiteral("HintMemo"));
  HintMemo->setFrameShape(QFrame::NoFrame);
  HintMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  HintMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  HintMemo->setFocusPolicy(Qt::ClickFocus);
  HintMemo->setTabChangesFocus(true);
  HintMemo->setPlainText(QStringLiteral("HintMemo"));
  // Its colours change with every selection (PaintPreview); its scroll bars' do not.
  widgets::KeepScrollBarColors(HintMemo, {QPalette::Base, QPalette::Text});
}

void TForm1::CreateElementCaption() {
  // The selected element's name, and the frame around its colour rows.
  PathName = new QLabel(Panel4);
  PathName->setObjectName(QStringLiteral("PathName"));
  PathName->setFont(WindowFont(13, true));
  PathName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  PathName->setTextFormat(Qt::PlainText);

  Bevel1 = new QFrame(Panel4);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Bevel1->setGeometry(4, 20, 201, 77);
}

void TForm1::CreateColorRows() {
  // One row per component: its box, arrows (steps of 1), spinner (steps of 10) and caption.
  struct Row {
    widgets::MaskEdit*& edit;
    widgets::UpDown*& upDown;
    widgets::SpinButton*& spin;
    QLabel*& label;
    int n;
    int top;
    const char* caption;
    const char* hint;
    void (TForm1::*spinUp)();
    void (TForm1::*spinDown)();
  };
  const Row rows[] = {
      {Edit1, UpDown1, SpinButton1, Label1, 1, 24, "Blue", "Blue value",
       &TForm1::SpinButton1UpClick, &TForm1::SpinButton1DownClick},
      {Edit2, UpDown2, SpinButton2, Label2, 2, 48, "Green", "Green value",
       &TForm1::SpinButton2UpClick, &TForm1::SpinButton2DownClick},
      {Edit3, UpDown3, SpinButton3, Label3, 3, 72, "Red", "Red value",
       &TForm1::SpinButton3UpClick, &TForm1::SpinButton3DownClick},
  };
  for (const Row& row : rows) {
    const QString n = QString::number(row.n);
    row.edit = new widgets::MaskEdit(Panel4);
    row.edit->setObjectName(QStringLiteral("Edit") + n);
    row.edit->setGeometry(8, row.top, 33, 21);
    widgets::SetHint(row.edit, row.hint);

    row.upDown = new widgets::UpDown(Panel4);
    row.upDown->setObjectName(QStringLiteral("UpDown") + n);
    row.upDown->setGeometry(41, row.top, 12, 21);
    row.upDown->setBuddy(row.edit);
    connect(row.upDown, &widgets::UpDown::clicked, this, Guarded(&TForm1::UpDown1Click));

    row.spin = new widgets::SpinButton(Panel4);
    row.spin->setObjectName(QStringLiteral("SpinButton") + n);
    row.spin->setGeometry(56, row.top, 15, 21);
    connect(row.spin, &widgets::SpinButton::upClick, this, Guarded(row.spinUp));
    connect(row.spin, &widgets::SpinButton::downClick, this, Guarded(row.spinDown));
    // What one press of the arrows does is one step.
    for (widgets::ArrowPair* arrows :
         std::initializer_list<widgets::ArrowPair*>{row.upDown, row.spin}) {
      connect(arrows, &widgets::ArrowPair::pressStarted, this, [this] { ++run_; });
    }

    row.label = new QLabel(QString::fromLatin1(row.caption), Panel4);
    row.label->setObjectName(QStringLiteral("Label") + n);
    row.label->move(80, row.top + 4);
    row.label->setTextFormat(Qt::PlainText);
    widgets::FitToText(row.label);
  }
}

void TForm1::CreateHexRows() {
  // The hex code and its inverse: a read-only box each, with a copy button.
  const QIcon copyIcon = widgets::CopyIcon();
  const auto makeRow = [this, &copyIcon](QLineEdit*& box, const char* boxName, int top,
                                         const char* boxHint, QToolButton*& button,
                                         const char* buttonName, const char* buttonHint,
                                         void (TForm1::*copy)()) {
    box = new widgets::HexBox(Panel4);
    box->setObjectName(QString::fromLatin1(boxName));
    box->setGeometry(120, top, 57, 21);
    widgets::UseReadOnlyColors(box);
    widgets::SetHint(box, boxHint);

    button = new QToolButton(Panel4);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(copyIcon);
    button->setGeometry(180, top, 23, 23);
    widgets::SetHint(button, buttonHint);
    connect(button, &QToolButton::clicked, this, Guarded(copy));
  };
  makeRow(PathColorHex, "PathColorHex", 36, "HTML color value", SpeedButton1, "SpeedButton1",
          "Copy color to clipboard", &TForm1::SpeedButton1Click);
  makeRow(InvertedColor, "InvertedColor", 64, "Inverted HTML color value", SpeedButton2,
          "SpeedButton2", "Copy inverted color to clipboard", &TForm1::SpeedButton2Click);
}

void TForm1::CreateButtons() {
  const auto makeButton = [this](QPushButton*& button, const char* name, int left, int width,
                                 const char* caption, const char* hint, auto handler) {
    button = new QPushButton(QString::fromLatin1(caption), Panel4);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 100, width, 23);
    button->setAutoDefault(false);
    widgets::SetHint(button, hint);
    connect(button, &QPushButton::clicked, this, Guarded(handler));
  };
  makeButton(Button1, "Button1", 4, 55, "Save", "Save colors", &TForm1::ToolbarButton971Click);
  makeButton(Button2, "Button2", 60, 55, "Load", "Load colors", &TForm1::ToolbarButton972Click);
  makeButton(Button4, "Button4", 116, 55, "Color...", "Color dialog", &TForm1::Button4Click);
  makeButton(Button3, "Button3", 172, 33, "?", "Hints", &TForm1::Button3Click);
}

void TForm1::CreateTabOrder() {
  QWidget* tabOrder[] = {Edit1, Edit2, Edit3, PathColorHex, InvertedColor,
                         Button1, Button2, Button4, Button3};
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }
}

void TForm1::SetToolTipDurations() {
  for (QWidget* control : findChildren<QWidget*>()) {
    control->setToolTipDuration(widgets::kToolTipDisplayMs);
  }
}

void TForm1::ConnectHandlers() {
  // The diagram's handlers, each through the guard; the panel's controls are
  // connected where they are built.
  connect(Panel1, &widgets::TreeDiagram::elementPressed, this, Guarded(&TForm1::KeterMouseDown));
  connect(Panel1, &widgets::TreeDiagram::elementStepped, this,
          Guarded(&TForm1::DiagramKeySelect));
  connect(Panel1, &widgets::TreeDiagram::copyRequested, this, Guarded(&TForm1::DiagramCopy));
  connect(Panel1, &widgets::TreeDiagram::pasteRequested, this, Guarded(&TForm1::DiagramPaste));
  drag_ = std::make_unique<widgets::DragTracker>(std::bind_front(&TForm1::KetherDragOver, this),
                                                 Guarded(&TForm1::KetherDragDrop), this);
  exports_ = std::make_unique<widgets::BackgroundJob>();
  connect(exports_.get(), &widgets::BackgroundJob::finished, this, [this](std::exception_ptr error) {
    if (error) Guard([&] { std::rethrow_exception(error); });
  });
  // F6 returns to the control of the colour panel that had the focus last.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && Panel4->isAncestorOf(now)) lastPanelFocus_ = now;
  });
}

void TForm1::CreateShortcuts() {
  // Window shortcuts: none of these keys means anything to the boxes.
  const auto add = [this](const QKeySequence& keys, auto action) {
    auto* shortcut = new QShortcut(keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  add(QKeySequence(Qt::CTRL | Qt::Key_S), Guarded(&TForm1::ToolbarButton971Click));
  add(QKeySequence(Qt::CTRL | Qt::Key_O), Guarded(&TForm1::ToolbarButton972Click));
  add(QKeySequence(Qt::Key_F1), Guarded(&TForm1::Button3Click));
  add(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
  add(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
  add(QKeySequence(Qt::Key_F6), [this] { SwitchFocusArea(); });
  add(QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { SwitchFocusArea(); });
  // Ctrl+E, unlike these, is a key that a line edit takes for itself.
  connect(widgets::WindowShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this),
          &QShortcut::activated, this, Guarded(&TForm1::ExportShortcutActivated));
  // So are undo and redo, which the boxes refuse for themselves.
  connect(widgets::WindowShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this),
          &QShortcut::activated, this, Guarded(&TForm1::EditUndo));
  for (const QKeySequence& redo : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                   QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
    connect(widgets::WindowShortcut(redo, this), &QShortcut::activated, this,
            Guarded(&TForm1::EditRedo));
  }
}

void TForm1::NameForAssistiveTechnology() {
  widgets::InstallAccessibility();
  // Plain-text names; the descriptions come with the hints (SetHint).
  for (QWidget* control : std::initializer_list<QWidget*>{Edit1, Edit2, Edit3, PathColorHex,
                                                          InvertedColor, SpeedButton1,
                                                          SpeedButton2}) {
    control->setAccessibleName(ToQString(widgets::HintOf(control, QPoint()).value_or("")));
  }
  const struct {
    widgets::UpDown* upDown;
    widgets::SpinButton* spin;
    const char* colour;
  } arrows[] = {{UpDown1, SpinButton1, "Blue"}, {UpDown2, SpinButton2, "Green"},
                {UpDown3, SpinButton3, "Red"}};
  for (const auto& a : arrows) {
    const QString colour = QString::fromLatin1(a.colour);
    a.upDown->setAccessibleName(colour + QStringLiteral(" arrows"));
    widgets::SetArrowNames(a.upDown, colour + QStringLiteral(" up"),
                           colour + QStringLiteral(" down"));
    a.spin->setAccessibleName(colour + QStringLiteral(" spinner"));
    widgets::SetArrowNames(a.spin, colour + QStringLiteral(" up by ten"),
                           colour + QStringLiteral(" down by ten"));
  }
  Panel1->setAccessibleName(QStringLiteral("Tree of Life"));
  HintMemo->setAccessibleName(QStringLiteral("Hint"));
  HintMemo->verticalScrollBar()->setAccessibleName(QStringLiteral("Hint scroll bar"));
  StatusBar1->setAccessibleName(QStringLiteral("Status"));
}

void TForm1::FormCreate() {
  hints_ = std::make_unique<widgets::HintTracker>();
  // Any change of the application's hint refreshes the display with the
  // selected element's hint; the hint that changed is deliberately not shown.
  connect(hints_.get(), &widgets::HintTracker::hintChanged, this,
          Guarded(&TForm1::ShowCurrentHint));
  currentShape_ = scheme::kKether;
  QPalette memo = HintMemo->palette();
  memo.setColor(QPalette::Text, Qt::black);
  HintMemo->setPalette(memo);

  // Start-up steps of the colour panel; the boxes get their change handler only now.
  ShowCurrentColor();
  for (auto [box, upDown] : {std::pair{Edit1, UpDown1}, {Edit2, UpDown2}, {Edit3, UpDown3}}) {
    upDown->setPosition(scheme::ParseIntOr(ToBytes(box->text()), 0));
    // A box changes as the user types into it, or as its arrows step it.
    connect(box, &QLineEdit::textChanged, this, [this, box = box, upDown = upDown] {
      const ChangeKind kind(
          *this, upDown->stepping() ? history::Kind::Arrows : history::Kind::Typing, box);
      Guard([this] { Edit1Change(); });
    });
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!placed_ && !event->spontaneous()) {
    placed_ = true;
    FitOnScreen();
  }
}

bool TForm1::event(QEvent* event) {
  const bool handled = QWidget::event(event);
  // A window manager tells its frame only once it has taken the window on;
  // by the first activation it has. Fit once more with the real frame then,
  // so that a taller one stays on the screen too. (Moves before that can
  // see the frame half made, while the window is put into it.)
  if (event->type() == QEvent::WindowActivate && placed_ && !frameCounted_ &&
      !FrameMargins().isNull()) {
    frameCounted_ = true;
    FitOnScreen();
  }
  return handled;
}

QMargins TForm1::FrameMargins() const {
  // The window's own view of its frame: the widget's may lag behind it. A
  // frame with a negative side is one caught half made: none yet.
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  const bool whole = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 &&
                     frame.bottom() >= 0;
  return whole ? frame : QMargins();
}

void TForm1::FitOnScreen() {
  const QScreen* where = screen();
  if (where == nullptr) return;
  // Until the window system tells the real frame, reckon with the classic one.
  QMargins margins = FrameMargins();
  if (margins.isNull()) margins = kAssumedFrame;
  // The client area is placed, not the frame: a frame not known yet would
  // otherwise count as none, and the title bar end up above the screen.
  const QRect client = geometry();
  const QRect outer = widgets::FitOnScreen(client.marginsAdded(margins), where->availableGeometry());
  const QRect placed = outer.marginsRemoved(margins);
  if (placed != client) setGeometry(placed);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void TForm1::LayoutControls() {
  const int w = width();
  const int above = std::max(0, height() - kStatusBarHeight);
  StatusBar1->setGeometry(0, above, w, kStatusBarHeight);
  Panel1->setGeometry(0, 0, kDiagramWidth, above);
  const int rightWidth = std::max(0, w - kDiagramWidth);
  Panel2->setGeometry(kDiagramWidth, 0, rightWidth, above);
  Panel4->setGeometry(0, 0, rightWidth, kColorPanelHeight);
  Panel3->setGeometry(0, kColorPanelHeight, rightWidth, std::max(0, above - kColorPanelHeight));
  HintMemo->setGeometry(Panel3->InnerRect());
  PathName->setGeometry(2, 2, std::max(0, rightWidth - 4), 16);
}

bool TForm1::Guard(const std::function<void()>& handler) {
  // A handler run from the event loop is one user action; the handlers it sets off belong to it.
  if (guardDepth_ == 0) ++action_;
  const QScopedValueRollback depth(guardDepth_, guardDepth_ + 1);
  return widgets::RunGuarded(dialogs_, this, handler);
}
