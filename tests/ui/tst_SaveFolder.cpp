// Where the file dialogs open. The save dialog never opens in a folder the
// user cannot write to: it takes the folder of the scheme last loaded or
// saved where that folder is writable, otherwise the documents folder. The
// two dialogs share no folder through Qt's own memory. Checked through the
// dialog seam for each case, then once with Qt's real file dialog.
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "WindowFixture.h"

namespace {

// The run's home, with a documents folder, made before the application.
QTemporaryDir* home = nullptr;

QString Documents() { return QDir(home->path()).filePath(QStringLiteral("Documents")); }

void Touch(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  f.write("[Colors]\r\nKether=255\r\n");
}

// Answers Qt's real file dialog when it shows: notes the folder it opened
// in, then confirms `answer` in it or, when that is empty, cancels it.
class DialogAnswerer : public QObject {
 public:
  QString answer;
  QStringList openedIn;

  DialogAnswerer() { qApp->installEventFilter(this); }
  ~DialogAnswerer() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QFileDialog*>(watched);
    if (dialog != nullptr && event->type() == QEvent::Show) {
      openedIn << dialog->directory().absolutePath();
      if (answer.isEmpty()) {
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
      } else {
        const QString path = answer;
        QMetaObject::invokeMethod(dialog, [dialog, path] {
          dialog->selectFile(path);
          QMetaObject::invokeMethod(dialog, "accept");
        }, Qt::QueuedConnection);
      }
    }
    return false;
  }
};

}  // namespace

class SaveFolderTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void startFolder_data();
  void startFolder();
  void noDocumentsFolderMeansHome();
  void realDialogsShareNoFolder();
  void realSaveDialogAfterLoadFromReadOnlyFolder();

 private:
  QString Writable(const char* name) const { return QDir(writable_.path()).filePath(name); }
  QString ReadOnly(const char* name) const { return QDir(readOnly_.path()).filePath(name); }
  QTemporaryDir writable_;
  QTemporaryDir readOnly_;
};

void SaveFolderTest::init() {
  QVERIFY(QDir().mkpath(Documents()));
  Touch(Writable("Mine.ini"));
  Touch(ReadOnly("King Scale.ini"));
  QVERIFY(::chmod(QFile::encodeName(readOnly_.path()).constData(), 0555) == 0);
}

void SaveFolderTest::cleanup() {
  ::chmod(QFile::encodeName(readOnly_.path()).constData(), 0755);
  ::chmod(QFile::encodeName(writable_.path()).constData(), 0755);
}

void SaveFolderTest::startFolder_data() {
  QTest::addColumn<QStringList>("steps");  // "load:<file>", "save:<file>", "lock" (writable -> 0555)
  QTest::addColumn<QString>("preset");
  QTest::addColumn<QString>("folder");
  QTest::newRow("fresh start") << QStringList{} << QString() << "<docs>";
  QTest::newRow("after a load from a read-only folder")
      << QStringList{"load:<ro>/King Scale.ini"} << QString() << "<docs>";
  QTest::newRow("after a load from a writable folder")
      << QStringList{"load:<rw>/Mine.ini"} << QString() << "<rw>";
  QTest::newRow("after a save, the saved path")
      << QStringList{"save:<rw>/New.ini"} << "<rw>/New.ini" << "<rw>";
  QTest::newRow("a save, then a load from a read-only folder")
      << QStringList{"save:<rw>/New.ini", "load:<ro>/King Scale.ini"} << "<rw>/New.ini"
      << "<docs>";
  QTest::newRow("a save into a folder that turned read-only")
      << QStringList{"save:<rw>/New.ini", "lock"} << "<docs>/New.ini" << "<docs>";
}

void SaveFolderTest::startFolder() {
  QFETCH(QStringList, steps);
  QFETCH(QString, preset);
  QFETCH(QString, folder);
  const auto expand = [this](QString text) {
    return text.replace("<docs>", Documents())
        .replace("<ro>", readOnly_.path())
        .replace("<rw>", writable_.path());
  };
  Window w;
  for (const QString& step : steps) {
    if (step == "lock") {
      QVERIFY(::chmod(QFile::encodeName(writable_.path()).constData(), 0555) == 0);
    } else if (step.startsWith("load:")) {
      w.Load(expand(step.mid(5)));
    } else {
      w.Save(expand(step.mid(5)));
    }
  }
  w.dialogs.saveAnswers.push_back(std::nullopt);
  QTest::keyClick(w.Box(1), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(w.dialogs.savePresets.back(), expand(preset));
  QCOMPARE(w.dialogs.saveFolders.back(), expand(folder));
  // The open dialog keeps its own rule: the example schemes until a load.
  QTest::keyClick(w.Box(1), Qt::Key_O, Qt::ControlModifier);
  QCOMPARE(w.dialogs.openFolders.back(), TForm1::ExampleSchemeFolder());
}

void SaveFolderTest::noDocumentsFolderMeansHome() {
  QVERIFY(QDir(Documents()).removeRecursively());
  Window w;
  w.Save(std::nullopt);
  QCOMPARE(w.dialogs.saveFolders, QStringList{home->path()});
}

void SaveFolderTest::realDialogsShareNoFolder() {
  widgets::QtDialogs dialogs;
  DialogAnswerer answerer;
  // A path confirmed in the open dialog, in a folder of its own...
  answerer.answer = Writable("Mine.ini");
  QCOMPARE(dialogs.OpenFileName(nullptr, QString(), readOnly_.path()), Writable("Mine.ini"));
  // ... is no reason for either dialog to open there next time.
  answerer.answer.clear();
  QCOMPARE(dialogs.SaveFileName(nullptr, QString(), Documents()), std::nullopt);
  QCOMPARE(dialogs.OpenFileName(nullptr, QString(), readOnly_.path()), std::nullopt);
  QCOMPARE(answerer.openedIn,
           (QStringList{readOnly_.path(), Documents(), readOnly_.path()}));
}

void SaveFolderTest::realSaveDialogAfterLoadFromReadOnlyFolder() {
  widgets::QtDialogs dialogs;
  DialogAnswerer answerer;
  TForm1 form(dialogs);
  form.show();
  QApplication::setActiveWindow(&form);
  QVERIFY(QTest::qWaitForWindowExposed(&form));
  answerer.answer = ReadOnly("King Scale.ini");
  QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Button2")), Qt::LeftButton);
  QCOMPARE(form.windowTitle(), QStringLiteral("Velorin - King Scale"));
  answerer.answer.clear();
  QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Button1")), Qt::LeftButton);
  QCOMPARE(answerer.openedIn.size(), 2);
  QCOMPARE(answerer.openedIn.back(), Documents());
  form.hide();
}

int main(int argc, char* argv[]) {
  // A home of the test's own: the documents folder is in it, and Qt's file
  // dialog keeps its state there.
  QTemporaryDir scratch;
  home = &scratch;
  qputenv("HOME", QFile::encodeName(scratch.path()));
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.path() + "/.config"));
  qunsetenv("XDG_DOCUMENTS_DIR");
  QDir().mkpath(Documents());
  QApplication app(argc, argv);
  SaveFolderTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_SaveFolder.moc"
