// The real Qt dialogs of the program, each run offscreen as Qt's own
// (non-native) dialog: what the file dialogs offer and accept, the colour
// dialog's preset and custom colours, the question box and the error box; and
// that none of them reads or changes the user's Qt settings. Each dialog is
// found with activeModalWidget() from a zero timer once it runs, filled and
// closed there; the checks run after it has returned. The export dialog runs
// first, as a run whose first dialog is Ctrl+E; and each dialog runs once more
// alone in a process of its own (this binary, started again), since the first
// dialog of a process decides where Qt keeps its settings for the rest of it.
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "widgets/Dialogs.h"

namespace {

// The user's configuration folder for this run; Qt's settings would live there.
QTemporaryDir& ConfigHome() {
  static QTemporaryDir dir;
  return dir;
}

// What another Qt program left in the user's Qt settings.
const QByteArray kUserQtSettings =
    "[FileDialog]\nhistory=/elsewhere\nlastVisited=file:///elsewhere\n\n"
    "[Qt]\ncustomColors\\0=4278190335\ncustomColors\\1=4278255360\n";

// The folder's files and their bytes.
QMap<QString, QByteArray> Contents(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile f(it.next());
    files[f.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
  }
  return files;
}

// Runs act on the modal dialog once it is up; whatever act leaves open is
// rejected then, so a failed check cannot leave the test waiting.
void WhenModal(const std::function<void(QWidget*)>& act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    act(modal);
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (dialog == modal && dialog->isVisible()) dialog->reject();
    }
  });
}

// Closes, and names, any question a dialog asks while accepting.
void RefuseQuestions(QString* asked) {
  QTimer::singleShot(0, [asked] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      *asked = box->text();
      box->reject();
    }
  });
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Set in the process started again: the one dialog it opens.
constexpr char kAloneVariable[] = "VELORIN_TEST_DIALOG_ALONE";

// The process started again: opens the one dialog, cancels it, and ends.
int OpenAlone(const QByteArray& which) {
  widgets::QtDialogs dialogs;
  WhenModal([](QWidget*) {});
  const QString folder = QDir::tempPath();
  if (which == "save") {
    (void)dialogs.SaveFileName(nullptr, QString(), folder);
  } else if (which == "open") {
    (void)dialogs.OpenFileName(nullptr, QString(), folder);
  } else if (which == "export") {
    (void)dialogs.ExportFileName(nullptr, folder);
  } else if (which == "colour") {
    (void)dialogs.Color(nullptr, QColor(1, 2, 3));
  } else {
    return 2;
  }
  return 0;
}

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 public:
  static void initMain() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome().path()));
  }

 private slots:
  void initTestCase();
  void exportDialog();
  void saveDialog();
  void openDialogAcceptsMissingFile();
  void openDialogStartsInFolderOrPreset();
  void colorDialogStartsUnsetAndKeepsCustomColours();
  void question_data();
  void question();
  void errorBox();
  void userSettingsUntouched();
  void eachDialogAloneLeavesUserSettings_data();
  void eachDialogAloneLeavesUserSettings();

 private:
  QTemporaryDir dir_;
  QMap<QString, QByteArray> configBefore_;
  std::unique_ptr<widgets::QtDialogs> dialogs_ = std::make_unique<widgets::QtDialogs>();
};

void DialogsTest::initTestCase() {
  QVERIFY(ConfigHome().isValid());
  QVERIFY(dir_.isValid());
  WriteFile(ConfigHome().filePath("QtProject.conf"), kUserQtSettings);
  configBefore_ = Contents(ConfigHome().path());
}

void DialogsTest::exportDialog() {
  // One filter per format; a name typed without a suffix gets the chosen filter's.
  QString title;
  QStringList filters;
  QString folder;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return;
    title = dialog->windowTitle();
    filters = dialog->nameFilters();
    folder = dialog->directory().canonicalPath();
    // Picked as a user picks it, which is what tells the dialog.
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    for (int i = 0; i < 3; ++i) QTest::keyClick(types, Qt::Key_Down);
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("tree");
    static_cast<QDialog*>(dialog)->accept();  // as the Save button does
  });
  const auto chosen = dialogs_->ExportFileName(nullptr, dir_.path());
  QCOMPARE(title, QStringLiteral("Export"));
  QCOMPARE(filters, widgets::ExportFilters());
  QCOMPARE(folder, QDir(dir_.path()).canonicalPath());
  QCOMPARE(chosen, std::optional<QString>(dir_.filePath("tree.png")));
}

void DialogsTest::saveDialog() {
  // An existing file, picked by its name without the extension: no question.
  WriteFile(dir_.filePath("scheme.ini"), "[Colors]\r\n");
  QStringList filters;
  QString suffix;
  bool confirmsOverwrite = true;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QString asked;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return;
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    mode = dialog->acceptMode();
    dialog->setDirectory(dir_.path());
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("scheme");
    RefuseQuestions(&asked);
    static_cast<QDialog*>(dialog)->accept();  // as the Save/Open button does
  });
  const auto chosen = dialogs_->SaveFileName(nullptr, QString(), dir_.path());
  QCOMPARE(filters, QStringList{"*.ini"});
  QCOMPARE(suffix, QStringLiteral("ini"));
  QVERIFY(!confirmsOverwrite);
  QCOMPARE(mode, QFileDialog::AcceptSave);
  QCOMPARE(asked, QString());
  QCOMPARE(chosen, std::optional<QString>(dir_.filePath("scheme.ini")));
}

void DialogsTest::openDialogAcceptsMissingFile() {
  QStringList filters;
  QString suffix = "unset";
  QString asked;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return;
    filters = dialog->nameFilters();
    suffix = dialog->defaultSuffix();
    dialog->setDirectory(dir_.path());
    dialog->findChild<QLineEdit*>("fileNameEdit")->setText("no such scheme.ini");
    RefuseQuestions(&asked);
    static_cast<QDialog*>(dialog)->accept();  // as the Save/Open button does
  });
  const auto chosen = dialogs_->OpenFileName(nullptr, QString(), QString());
  QCOMPARE(filters, QStringList{"Ini Files (*.ini)"});
  QCOMPARE(suffix, QString());
  QCOMPARE(asked, QString());
  QCOMPARE(chosen, std::optional<QString>(dir_.filePath("no such scheme.ini")));
}

void DialogsTest::openDialogStartsInFolderOrPreset() {
  QVERIFY(QDir(dir_.path()).mkpath("examples"));
  const QString examples = QDir(dir_.filePath("examples")).canonicalPath();
  QString folder;
  WhenModal([&](QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) folder = dialog->directory().canonicalPath();
  });
  QCOMPARE(dialogs_->OpenFileName(nullptr, QString(), examples), std::nullopt);  // cancelled
  QCOMPARE(folder, examples);

  // A preset path fills the name field and wins over the folder.
  QString name;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return;
    folder = dialog->directory().canonicalPath();
    name = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
  });
  QCOMPARE(dialogs_->OpenFileName(nullptr, dir_.filePath("last.ini"), examples), std::nullopt);
  QCOMPARE(folder, QDir(dir_.path()).canonicalPath());
  QCOMPARE(name, QStringLiteral("last.ini"));
}

void DialogsTest::colorDialogStartsUnsetAndKeepsCustomColours() {
  QColor preset;
  QColor firstCustom;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QColorDialog*>(modal);
    if (dialog == nullptr) return;
    preset = dialog->currentColor();
    firstCustom = QColorDialog::customColor(0);
    dialog->setCurrentColor(QColor(1, 2, 3));
    for (auto* button : dialog->findChildren<QPushButton*>()) {
      if (button->text() == QColorDialog::tr("&Add to Custom Colors")) button->click();
    }
    dialog->accept();
  });
  const auto chosen = dialogs_->Color(nullptr, QColor(30, 20, 10));
  QCOMPARE(preset, QColor(30, 20, 10));
  // Another program's custom colours are not read: they start unset.
  QCOMPARE(firstCustom, QColor(Qt::white));
  QCOMPARE(chosen, std::optional<QColor>(QColor(1, 2, 3)));
  QCOMPARE(QColorDialog::customColor(0), QColor(1, 2, 3));  // kept for the next opening

  QColor keptCustom;
  WhenModal([&](QWidget*) { keptCustom = QColorDialog::customColor(0); });
  QCOMPARE(dialogs_->Color(nullptr, Qt::white), std::nullopt);
  QCOMPARE(keptCustom, QColor(1, 2, 3));
}

void DialogsTest::question_data() {
  QTest::addColumn<QString>("press");  // a button's text, or a key
  QTest::addColumn<int>("answer");
  QTest::newRow("Yes") << "&Yes" << int(widgets::Answer::Yes);
  QTest::newRow("No") << "&No" << int(widgets::Answer::No);
  QTest::newRow("Cancel") << "Cancel" << int(widgets::Answer::Cancel);
  QTest::newRow("Enter answers the default, Yes") << "Enter" << int(widgets::Answer::Yes);
  QTest::newRow("Escape answers Cancel") << "Escape" << int(widgets::Answer::Cancel);
}

void DialogsTest::question() {
  QFETCH(QString, press);
  QFETCH(int, answer);
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString defaultButton;
  QString escapeButton;
  QPoint centre;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    QList<QAbstractButton*> shown = box->buttons();
    std::sort(shown.begin(), shown.end(),
              [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    for (QAbstractButton* b : shown) buttons << b->text();
    defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
    escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
    centre = box->geometry().center();
    if (press == "Enter") {
      QTest::keyClick(box, Qt::Key_Return);
    } else if (press == "Escape") {
      QTest::keyClick(box, Qt::Key_Escape);
    } else {
      for (QAbstractButton* b : shown) {
        if (b->text() == press) b->click();
      }
    }
  });
  QCOMPARE(int(dialogs_->Confirm(nullptr, QStringLiteral("Save changes?"))), answer);
  QCOMPARE(title, QStringLiteral("Confirm"));
  QCOMPARE(text, QStringLiteral("Save changes?"));
  QCOMPARE(icon, QMessageBox::Question);
  QCOMPARE(buttons, (QStringList{"&Yes", "&No", "Cancel"}));
  QCOMPARE(defaultButton, QStringLiteral("&Yes"));
  QCOMPARE(escapeButton, QStringLiteral("Cancel"));
  const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
  QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
           qPrintable(QStringLiteral("box centred at %1,%2").arg(centre.x()).arg(centre.y())));
}

void DialogsTest::errorBox() {
  QString title;
  QString text;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    title = box->windowTitle();
    text = box->text();
    format = box->textFormat();
    icon = box->icon();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    if (box->buttons().size() == 1) box->buttons().front()->click();
  });
  dialogs_->ShowError(nullptr, QStringLiteral("velorin"), QStringLiteral("<b>Unable</b> to write."));
  QCOMPARE(title, QStringLiteral("velorin"));
  QCOMPARE(text, QStringLiteral("<b>Unable</b> to write."));
  QCOMPARE(format, Qt::PlainText);
  QCOMPARE(icon, QMessageBox::Critical);
  QCOMPARE(buttons, QStringList{QMessageBox::tr("OK")});
}

void DialogsTest::userSettingsUntouched() {
  // Every dialog has run and closed; the program ends and its settings folder goes.
  const QString runSettings = QFileInfo(QSettings(QSettings::UserScope, "QtProject").fileName()).path();
  QVERIFY(!runSettings.startsWith(ConfigHome().path()));
  dialogs_.reset();
  QVERIFY(!QFileInfo::exists(runSettings));
  QCOMPARE(Contents(ConfigHome().path()), configBefore_);
}

void DialogsTest::eachDialogAloneLeavesUserSettings_data() {
  QTest::addColumn<QString>("dialog");
  for (const char* dialog : {"save", "open", "export", "colour"}) {
    QTest::newRow(dialog) << QString::fromLatin1(dialog);
  }
}

void DialogsTest::eachDialogAloneLeavesUserSettings() {
  QFETCH(QString, dialog);
  QTemporaryDir config;
  QVERIFY(config.isValid());
  WriteFile(config.filePath("QtProject.conf"), kUserQtSettings);
  const QMap<QString, QByteArray> before = Contents(config.path());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
  environment.insert(QString::fromLatin1(kAloneVariable), dialog);
  QProcess alone;
  alone.setProcessEnvironment(environment);
  alone.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  alone.start(QCoreApplication::applicationFilePath(), QStringList{});
  QVERIFY(alone.waitForFinished(120000));
  QCOMPARE(alone.exitStatus(), QProcess::NormalExit);
  QCOMPARE(alone.exitCode(), 0);
  QCOMPARE(Contents(config.path()), before);
}

int main(int argc, char* argv[]) {
  if (const QByteArray which = qgetenv(kAloneVariable); !which.isEmpty()) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    return OpenAlone(which);
  }
  DialogsTest::initMain();
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);  // as QTEST_MAIN does
  DialogsTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_Dialogs.moc"
