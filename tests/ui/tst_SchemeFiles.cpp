// Save and Load through the window, with the file dialogs answered by the
// test: round trips, hand-edited values, failures and what they leave behind.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "WindowFixture.h"
#include "scheme/ColorValue.h"
#include "scheme/HintText.h"

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

}  // namespace

class SchemeFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }

  void saveThenLoadChangesNothing();
  void loadReadsHandEditedValues_data();
  void loadReadsHandEditedValues();
  void rejectedColourStopsLoadPartway();
  void emptyColourValueStopsLoad();
  void hintWithoutBarSavesBackDoubled();
  void missingFileTurnsEveryElementBlack();
  void failedLoadKeepsTheWindowAsItWas_data();
  void failedLoadKeepsTheWindowAsItWas();
  void loadStoppedMidwayCountsAsAChange();
  void saveKeepsOtherSectionsByteForByte();
  void refusedWriteKeepsFileAndModified_data();
  void refusedWriteKeepsFileAndModified();
  void dialogsRememberLastPath();
  void cancelledDialogsChangeNothing();
  void loadLeavesHintDisplayAsItWas();
  void loadThatCutsKetherStillClearsModified();
  void caretBreaksOnlyTheShortPart_data();
  void caretBreaksOnlyTheShortPart();

 private:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir_;
};

void SchemeFilesTest::saveThenLoadChangesNothing() {
  Window w;
  const QString path = Path("King Scale.ini");
  w.Save(path);
  QCOMPARE(w.form->windowTitle(), QStringLiteral("Velorin - King Scale"));
  QVERIFY(!w.form->Modified());
  QVERIFY(ReadAll(path).startsWith("[Colors]\r\nPath13=16777215\r\n"));

  const scheme::ElementList saved = w.form->Elements();
  w.Click("Hod");  // selects Hod and marks the scheme modified
  w.Load(path);
  QVERIFY(!w.form->Modified());
  QCOMPARE(w.form->CurrentShape(), scheme::kKether);
  QCOMPARE(w.Name(), QStringLiteral("Kether"));
  for (std::size_t i = 0; i < saved.size(); ++i) {
    QCOMPARE(w.form->Elements()[i].color, saved[i].color);
    QCOMPARE(w.form->Elements()[i].hint, saved[i].hint);
  }
  QVERIFY(w.dialogs.errors.isEmpty());
}

void SchemeFilesTest::loadReadsHandEditedValues_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QString>("element");
  QTest::addColumn<int>("color");
  QTest::addColumn<QByteArray>("hint");  // null: the built-in one stays
  QTest::newRow("hex value is pure blue")
      << QByteArray("[Colors]\r\nKether=$FF0000\r\n") << "Kether" << 16711680 << QByteArray();
  QTest::newRow("section and key in other letter case")
      << QByteArray("[colors]\nKETHER = 255\n") << "Kether" << 255 << QByteArray();
  QTest::newRow("quoted value") << QByteArray("[Colors]\nHod=\"65280\"\n") << "Hod" << 65280
                                << QByteArray();
  QTest::newRow("caret in a hint is a line break")
      << QByteArray("[Colors]\nHod=1\n[HintData]\nHod=a^b|c^d\n") << "Hod" << 1
      << QByteArray("a\rb|c\rd");
  QTest::newRow("empty hint value empties the hint")
      << QByteArray("[Colors]\nHod=1\n[HintData]\nHod=\n") << "Hod" << 1 << QByteArray("", 0);
  QTest::newRow("markup in a hint is kept as text")
      << QByteArray("[Colors]\nHod=2\n[HintData]\nHod=<b>x</b>|<i>y</i>\n") << "Hod" << 2
      << QByteArray("<b>x</b>|<i>y</i>");
}

void SchemeFilesTest::loadReadsHandEditedValues() {
  QFETCH(QByteArray, file);
  QFETCH(QString, element);
  QFETCH(int, color);
  QFETCH(QByteArray, hint);
  Window w;
  const QString path = Path("edited.ini");
  WriteAll(path, file);
  w.Load(path);
  QVERIFY(w.dialogs.errors.isEmpty());
  const std::size_t index = w.Index(qPrintable(element));
  QCOMPARE(w.form->Elements()[index].color, color);
  const std::string expectedHint =
      hint.isNull() ? scheme::DefaultElements()[index].hint : hint.toStdString();
  QCOMPARE(w.form->Elements()[index].hint, expectedHint);
}

void SchemeFilesTest::rejectedColourStopsLoadPartway() {
  Window w;
  w.Click("Hod");
  const QString path = Path("broken.ini");
  WriteAll(path, "[Colors]\r\nPath13=1\r\nPath19=2x\r\nPath32=3\r\n"
                 "[HintData]\r\nPath13=new13|n\r\nPath19=new19|n\r\n");
  w.Load(path);
  QCOMPARE(w.dialogs.errors, QStringList{QStringLiteral("'2x' is not a valid integer value.")});
  const scheme::ElementList defaults = scheme::DefaultElements();
  QCOMPARE(w.ColorOf("Path13"), 1);
  QCOMPARE(w.form->Elements()[w.Index("Path13")].hint, std::string("new13|n"));
  QCOMPARE(w.ColorOf("Path19"), scheme::kWhite);
  QCOMPARE(w.form->Elements()[w.Index("Path19")].hint, defaults[w.Index("Path19")].hint);
  QCOMPARE(w.ColorOf("Path32"), scheme::kWhite);
  QCOMPARE(w.form->windowTitle(), QStringLiteral("Velorin - broken"));
  QVERIFY(w.form->Modified());  // the window holds a scheme that no file holds
  QCOMPARE(w.form->CurrentShape(), w.Index("Hod"));  // the panel is not updated
  QCOMPARE(w.Name(), QStringLiteral("Hod"));
}

void SchemeFilesTest::emptyColourValueStopsLoad() {
  Window w;
  const QString path = Path("empty.ini");
  WriteAll(path, "[Colors]\nPath13=\n");
  w.Load(path);
  QCOMPARE(w.dialogs.errors, QStringList{QStringLiteral("'' is not a valid integer value.")});
}

void SchemeFilesTest::hintWithoutBarSavesBackDoubled() {
  Window w;
  const QString path = Path("plain.ini");
  WriteAll(path, "[HintData]\r\nKether=abc\r\n");
  w.Load(path);
  QCOMPARE(w.form->Elements()[scheme::kKether].hint, std::string("abc"));
  w.Save(path);
  QVERIFY(ReadAll(path).contains("\r\nKether=abc|abc\r\n"));
}

void SchemeFilesTest::missingFileTurnsEveryElementBlack() {
  Window w;
  w.Load(Path("no such scheme.ini"));
  QVERIFY(w.dialogs.errors.isEmpty());
  const scheme::ElementList defaults = scheme::DefaultElements();
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    QCOMPARE(w.form->Elements()[i].color, scheme::kBlack);
    QCOMPARE(w.form->Elements()[i].hint, defaults[i].hint);
  }
  QCOMPARE(w.Boxes(), (QStringList{"0  ", "0  ", "0  "}));
  QVERIFY(!QFile::exists(Path("no such scheme.ini")));
}

void SchemeFilesTest::failedLoadKeepsTheWindowAsItWas_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("modified");  // before the load
  QTest::addColumn<QString>("message");  // %1: the path as the user typed it
  QTest::newRow("folder, unsaved changes") << "folder" << true << "Unable to read %1: not a regular file.";
  QTest::newRow("folder, nothing unsaved") << "folder" << false << "Unable to read %1: not a regular file.";
  QTest::newRow("larger than the limit") << "large" << true << "Unable to read %1: the file is larger than 64 MB.";
  QTest::newRow("first colour malformed") << "malformed" << true << "'1x' is not a valid integer value.";
  QTest::newRow("first colour malformed, nothing unsaved")
      << "malformed" << false << "'1x' is not a valid integer value.";
}

void SchemeFilesTest::failedLoadKeepsTheWindowAsItWas() {
  QFETCH(QString, kind);
  QFETCH(bool, modified);
  QFETCH(QString, message);
  Window w;
  if (modified) {
    w.Click("Hod");
  } else {
    w.Save(Path("saved.ini"));
  }
  QCOMPARE(w.form->Modified(), modified);
  const scheme::ElementList before = w.form->Elements();
  const std::size_t shape = w.form->CurrentShape();
  const QString path = Path(kind == "folder" ? "folder.ini" : "Big File.ini");
  if (kind == "folder") {
    QVERIFY(QDir().mkpath(path));
  } else if (kind == "large") {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(qint64{65} * 1024 * 1024));  // sparse: no real cost on disk
  } else {
    WriteAll(path, "[Colors]\r\nPath13=1x\r\nPath19=2\r\n");
  }
  w.Load(path);
  QCOMPARE(w.dialogs.errors, QStringList{message.arg(path)});
  QCOMPARE(w.form->Modified(), modified);
  QVERIFY(w.form->Elements() == before);
  QCOMPARE(w.form->CurrentShape(), shape);
  QCOMPARE(w.form->windowTitle(), QStringLiteral("Velorin - %1").arg(QFileInfo(path).completeBaseName()));
}

void SchemeFilesTest::loadStoppedMidwayCountsAsAChange() {
  Window w;
  w.Save(Path("saved.ini"));
  QVERIFY(!w.form->Modified());
  const QString path = Path("half.ini");
  WriteAll(path, "[Colors]\r\nPath13=1\r\nPath19=2x\r\n");
  w.Load(path);
  QCOMPARE(w.dialogs.errors, QStringList{QStringLiteral("'2x' is not a valid integer value.")});
  QCOMPARE(w.ColorOf("Path13"), 1);
  QVERIFY(w.form->Modified());  // so closing asks before the loaded colour is lost
}

void SchemeFilesTest::saveKeepsOtherSectionsByteForByte() {
  Window w;
  const QString path = Path("shared.ini");
  const QByteArray before = "; notes\r\n[Other]\r\nkey = kept value \r\n\r\n[Colors]\r\nExtra=1\r\n";
  WriteAll(path, before);
  w.Save(path);
  const QByteArray after = ReadAll(path);
  QVERIFY(after.startsWith("; notes\r\n[Other]\r\nkey = kept value \r\n\r\n[Colors]\r\nExtra=1\r\n"
                           "Path13=16777215\r\n"));
}

void SchemeFilesTest::refusedWriteKeepsFileAndModified_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("path is a directory") << "directory";
  QTest::newRow("folder does not exist") << "missing folder";
  QTest::newRow("read-only file") << "read-only";
}

void SchemeFilesTest::refusedWriteKeepsFileAndModified() {
  QFETCH(QString, kind);
  Window w;
  w.Click("Hod");
  QString path;
  QByteArray before;
  if (kind == "directory") {
    path = Path("folder.ini");
    QVERIFY(QDir().mkpath(path));
  } else if (kind == "missing folder") {
    path = Path("nowhere/x.ini");
  } else {
    path = Path("locked.ini");
    before = "[Colors]\r\nHod=5\r\n";
    WriteAll(path, before);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
  }
  w.Save(path);
  QCOMPARE(w.dialogs.errors, QStringList{QStringLiteral("Unable to write to %1.").arg(path)});
  QVERIFY(w.form->Modified());
  QCOMPARE(w.form->windowTitle(), QStringLiteral("Velorin - %1").arg(QFileInfo(path).completeBaseName()));
  if (!before.isEmpty()) QCOMPARE(ReadAll(path), before);
  if (kind == "missing folder") QVERIFY(!QFileInfo::exists(path));
}

void SchemeFilesTest::dialogsRememberLastPath() {
  Window w;
  const QString saved = Path("a.b.ini");
  const QString opened = Path("other.ini");
  w.dialogs.saveAnswers = {saved, std::nullopt};
  w.dialogs.openAnswers = {opened, std::nullopt};
  for (int i = 0; i < 2; ++i) {
    QTest::mouseClick(w.Find("Button1"), Qt::LeftButton);
    QTest::mouseClick(w.Find("Button2"), Qt::LeftButton);
  }
  QCOMPARE(w.dialogs.savePresets, (QStringList{QString(), saved}));
  QCOMPARE(w.dialogs.openPresets, (QStringList{QString(), opened}));
  QCOMPARE(w.form->windowTitle(), QStringLiteral("Velorin - other"));
  // Until a path is confirmed, the open dialog starts in the example schemes.
  QCOMPARE(w.dialogs.openFolders.front(), TForm1::ExampleSchemeFolder());
  QVERIFY(!TForm1::ExampleSchemeFolder().isEmpty());
}

void SchemeFilesTest::cancelledDialogsChangeNothing() {
  Window w;
  w.Click("Hod");
  QTest::mouseClick(w.Find("Button1"), Qt::LeftButton);
  QTest::mouseClick(w.Find("Button2"), Qt::LeftButton);
  QVERIFY(w.form->Modified());
  QCOMPARE(w.form->windowTitle(), QStringLiteral("Velorin"));
  QCOMPARE(w.form->CurrentShape(), w.Index("Hod"));
}

void SchemeFilesTest::loadLeavesHintDisplayAsItWas() {
  Window w;
  w.Click("Hod");
  const QString shown = DisplayText(w.form->Elements()[w.Index("Hod")].hint);
  QCOMPARE(w.Memo()->toPlainText(), QString(shown).replace("\r\n", "\n"));
  const QString path = Path("hints.ini");
  WriteAll(path, "[HintData]\r\nHod=new Hod|x\r\nKether=new Kether|y\r\n");
  w.Load(path);
  QCOMPARE(w.form->Elements()[w.Index("Hod")].hint, std::string("new Hod|x"));
  QCOMPARE(w.form->CurrentShape(), scheme::kKether);
  // The display changes with the next hint refresh, not with the load.
  QCOMPARE(w.Memo()->toPlainText(), QString(shown).replace("\r\n", "\n"));
  QCOMPARE(w.Status()->currentMessage(), shown);
}

void SchemeFilesTest::loadThatCutsKetherStillClearsModified() {
  // Blue 1234 shows as 123, and the apply recolours Kether with it; the load's
  // last step clears Modified after that.
  Window w;
  w.Click("Hod");
  const QString path = Path("long blue.ini");
  WriteAll(path, "[Colors]\r\nKether=$04D20000\r\n");
  w.Load(path);
  QVERIFY(w.dialogs.errors.isEmpty());
  QCOMPARE(w.Boxes(), (QStringList{"123", "0  ", "0  "}));
  QCOMPARE(w.ColorOf("Kether"), scheme::Compose(123, 0, 0));
  QVERIFY(!w.form->Modified());
}

// A "^" read back is a CR: a line break in the short part, none in the long part.
void SchemeFilesTest::caretBreaksOnlyTheShortPart_data() {
  QTest::addColumn<QString>("element");
  QTest::addColumn<QStringList>("memoLines");
  QTest::addColumn<QString>("status");
  QTest::newRow("in both parts") << "Hod" << QStringList{"8-Hod", "Splendor", "firstsecond"}
                                 << "8-Hod\r\nSplendor\r\nfirst\rsecond";
  QTest::newRow("in the short part") << "Path25" << QStringList{"a", "b", "c"} << "a\r\nb\r\nc";
}

void SchemeFilesTest::caretBreaksOnlyTheShortPart() {
  QFETCH(QString, element);
  QFETCH(QStringList, memoLines);
  QFETCH(QString, status);
  Window w;
  w.Load(QStringLiteral(VELORIN_FIXTURES "/caret-hints.ini"));
  QVERIFY(w.dialogs.errors.isEmpty());
  w.Click(qPrintable(element));
  QCOMPARE(w.Memo()->document()->blockCount(), memoLines.size());
  QCOMPARE(w.Memo()->toPlainText().split(QLatin1Char('\n')), memoLines);
  QCOMPARE(w.Status()->currentMessage(), status);
}

QTEST_MAIN(SchemeFilesTest)
#include "tst_SchemeFiles.moc"
