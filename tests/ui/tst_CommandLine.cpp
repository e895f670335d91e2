// The command line: what the parse decides for each kind of argument list,
// and a scheme given on it loading into the window as Load loads it, its
// failures shown in the window's error box.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "CommandLine.h"
#include "WindowFixture.h"
#include "scheme/ColorValue.h"

using Action = CommandLine::Action;

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCoreApplication::setApplicationName(QStringLiteral("Velorin"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
  }
  void parse_data();
  void parse();
  void textOnly_data();
  void textOnly();
  void schemeLoadsAsLoadDoes();
  void missingSchemeIsReported();
  void malformedSchemeStopsAsLoadDoes();
  void noSchemeTouchesNothing();
  void namesKeepTheirBytes_data();
  void namesKeepTheirBytes();
  void schemeWhoseNameIsNotUtf8Loads();
};

void CommandLineTest::parse_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("action");
  QTest::addColumn<QString>("scheme");
  QTest::addColumn<QString>("outputContains");
  const QString cwd = QDir::currentPath();
  const auto row = [](const char* name, QStringList args, Action action, QString scheme,
                      QString output) {
    args.prepend(QStringLiteral("/usr/bin/velorin"));
    QTest::newRow(name) << args << static_cast<int>(action) << scheme << output;
  };
  row("nothing", {}, Action::Run, QString(), QString());
  row("absolute scheme", {"/s/King Scale.ini"}, Action::Run, "/s/King Scale.ini", QString());
  row("relative scheme", {"a.ini"}, Action::Run, cwd + "/a.ini", QString());
  row("file URL", {"file:///s/King%20Scale.ini"}, Action::Run, "/s/King Scale.ini", QString());
  row("after --", {"--", "-odd.ini"}, Action::Run, cwd + "/-odd.ini", QString());
  row("--help", {"--help"}, Action::Print, QString(), "[SCHEME]");
  row("-h", {"-h"}, Action::Print, QString(), "--version");
  row("help wins over a scheme", {"x.ini", "--help"}, Action::Print, QString(), "Usage:");
  row("--version", {"--version"}, Action::Print, QString(), "Velorin 1.0\n");
  row("-v", {"-v"}, Action::Print, QString(), "Velorin 1.0\n");
  row("unknown option", {"--bogus"}, Action::Fail, QString(), "velorin: Unknown option 'bogus'.");
  row("two schemes", {"a.ini", "b.ini"}, Action::Fail, QString(), "only one scheme");
}

void CommandLineTest::parse() {
  QFETCH(QStringList, arguments);
  QFETCH(int, action);
  QFETCH(QString, scheme);
  QFETCH(QString, outputContains);
  const CommandLine got = ParseCommandLine(arguments);
  QCOMPARE(static_cast<int>(got.action), action);
  QCOMPARE(got.scheme, scheme);
  if (outputContains.isEmpty()) {
    QVERIFY(got.output.isEmpty());
  } else {
    QVERIFY2(got.output.contains(outputContains), qPrintable(got.output));
  }
}

void CommandLineTest::textOnly_data() {
  QTest::addColumn<QList<QByteArray>>("arguments");
  QTest::addColumn<bool>("textOnly");
  QTest::newRow("none") << QList<QByteArray>{} << false;
  QTest::newRow("scheme") << QList<QByteArray>{"a.ini"} << false;
  QTest::newRow("--help") << QList<QByteArray>{"--help"} << true;
  QTest::newRow("--version after a Qt option")
      << QList<QByteArray>{"-platform", "offscreen", "--version"} << true;
  QTest::newRow("a scheme named --help after --") << QList<QByteArray>{"--", "--help"} << false;
}

void CommandLineTest::textOnly() {
  QFETCH(QList<QByteArray>, arguments);
  QFETCH(bool, textOnly);
  std::vector<const char*> argv{"velorin"};
  for (const QByteArray& a : arguments) argv.push_back(a.constData());
  QCOMPARE(AsksForTextOnly(static_cast<int>(argv.size()), argv.data()), textOnly);
}

// A window as main() makes it: its dialogs wrapped for the command line.
struct StartWindow {
  FakeDialogs fake;
  CommandLineDialogs dialogs{fake};
  TForm1 form{dialogs};
  StartWindow() {
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) qFatal("window not exposed");
  }
  ~StartWindow() { form.hide(); }
  QString Name() const { return form.findChild<QLabel*>(QStringLiteral("PathName"))->text(); }
};

void CommandLineTest::schemeLoadsAsLoadDoes() {
  const QString path = QStringLiteral(VELORIN_FIXTURES "/small.ini");
  StartWindow w;
  LoadAtStart(w.form, w.dialogs, path);
  QVERIFY(w.fake.errors.isEmpty());
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Velorin - small"));
  QCOMPARE(w.form.CurrentShape(), scheme::kKether);
  QCOMPARE(w.Name(), QStringLiteral("Kether"));
  QVERIFY(!w.form.Modified());
  const auto& elements = w.form.Elements();
  QCOMPARE(elements[scheme::kKether].color, 255);
  QCOMPARE(elements[*scheme::FindElement(elements, "Malkuth")].color, 65280);
  QCOMPARE(elements[scheme::kKether].hint, std::string("1-Kether\rCrown|Edited by hand"));
  // No open dialog was shown, and the next one presets the path.
  QVERIFY(w.fake.openPresets.isEmpty());
  w.fake.openAnswers.push_back(std::nullopt);
  QTest::mouseClick(w.form.findChild<QWidget*>(QStringLiteral("Button2")), Qt::LeftButton);
  QCOMPARE(w.fake.openPresets, QStringList{path});
}

void CommandLineTest::missingSchemeIsReported() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("No Such Scheme.ini"));
  StartWindow w;
  LoadAtStart(w.form, w.dialogs, path);
  QCOMPARE(w.fake.errors,
           QStringList{QStringLiteral("Unable to read %1: no such file.").arg(path)});
  QCOMPARE(w.fake.errorTitles.size(), 1);
  // Nothing was loaded: no element turned black, the caption stays.
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Velorin"));
  for (const scheme::TreeElement& e : w.form.Elements()) QCOMPARE(e.color, scheme::kWhite);
  QVERIFY(!w.form.Modified());
}

void CommandLineTest::malformedSchemeStopsAsLoadDoes() {
  StartWindow w;
  LoadAtStart(w.form, w.dialogs, QStringLiteral(VELORIN_FIXTURES "/malformed.ini"));
  QCOMPARE(w.fake.errors, QStringList{QStringLiteral("'x12' is not a valid integer value.")});
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Velorin - malformed"));
  // Stopped after Kether changed: the window holds a scheme that no file holds.
  QVERIFY(w.form.Modified());
  QCOMPARE(w.form.Elements()[scheme::kKether].color, 255);  // read before the bad value
}

void CommandLineTest::noSchemeTouchesNothing() {
  StartWindow w;
  LoadAtStart(w.form, w.dialogs, QString());
  QVERIFY(w.fake.errors.isEmpty());
  QVERIFY(w.fake.openPresets.isEmpty());
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Velorin"));
}

void CommandLineTest::namesKeepTheirBytes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("text");
  QTest::newRow("ASCII") << QByteArray("/s/King Scale.ini") << QStringLiteral("/s/King Scale.ini");
  QTest::newRow("valid UTF-8") << QByteArray("/s/\xC3\x86\xE2\x82\xAC.ini") << QStringLiteral("/s/\u00C6\u20AC.ini");
  QTest::newRow("four-byte UTF-8") << QByteArray("\xF0\x9F\x8C\xB3") << QString::fromUtf8("\xF0\x9F\x8C\xB3");
  QTest::newRow("Latin-1 byte") << QByteArray("K\xE9ther.ini") << QString::fromUtf16(u"K\xDCE9ther.ini");
  QTest::newRow("cut sequence") << QByteArray("a\xE2\x82") << QString::fromUtf16(u"a\xDCE2\xDC82");
  QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << QString::fromUtf16(u"\xDCC0\xDC80");
  QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QString::fromUtf16(u"\xDCED\xDCA0\xDC80");
  QTest::newRow("0xFF") << QByteArray("\xFF\xFE.ini") << QString::fromUtf16(u"\xDCFF\xDCFE.ini");
}

void CommandLineTest::namesKeepTheirBytes() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, text);
  QCOMPARE(PathFromBytes(bytes), text);
  QCOMPARE(QByteArray::fromStdString(PathBytes(PathFromBytes(bytes))), bytes);
}

void CommandLineTest::schemeWhoseNameIsNotUtf8Loads() {
  QTemporaryDir dir;
  const QByteArray name = QFile::encodeName(dir.path()) + "/K\xE9ther \xFF.ini";
  {
    QFile source(QStringLiteral(VELORIN_FIXTURES "/small.ini"));
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    FILE* out = std::fopen(name.constData(), "wb");
    QVERIFY(out != nullptr);
    QCOMPARE(std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), out),
             static_cast<std::size_t>(bytes.size()));
    std::fclose(out);
  }
  const char* argv[] = {"velorin", name.constData()};
  const CommandLine command = ParseCommandLine(ArgumentsFromBytes(2, argv));
  QCOMPARE(static_cast<int>(command.action), static_cast<int>(Action::Run));
  StartWindow w;
  LoadAtStart(w.form, w.dialogs, command.scheme);
  QVERIFY2(w.fake.errors.isEmpty(), qPrintable(w.fake.errors.join(QLatin1Char('\n'))));
  QCOMPARE(w.form.Elements()[scheme::kKether].color, 255);
}

QTEST_MAIN(CommandLineTest)
#include "tst_CommandLine.moc"
