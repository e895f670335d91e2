// The command line: what the parse decides for each kind of argument list,
// and a scheme given on it loading into the window as Load loads it, its
// failures shown in the window's error box.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "CommandLine.h"
#include "WindowFixture.h"
#include "WithoutDisplay.h"
#include "scheme/ColorValue.h"
#include "widgets/Text.h"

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
  void answersWithText_data();
  void answersWithText();
  void withoutToolkitOptions_data();
  void withoutToolkitOptions();
  void withoutDisplay_data();
  void withoutDisplay();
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
  row("--help-all names Qt's options", {"--help-all"}, Action::Print, QString(),
      "-platform VALUE");
  row("help wins over a scheme", {"x.ini", "--help"}, Action::Print, QString(), "Usage:");
  row("help wins over an unknown option", {"--bogus", "--help"}, Action::Print, QString(), "Usage:");
  row("--version", {"--version"}, Action::Print, QString(), "Velorin 1.0\n");
  row("-v", {"-v"}, Action::Print, QString(), "Velorin 1.0\n");
  row("unknown option", {"--bogus"}, Action::Fail, QString(),
      "velorin: Unknown option 'bogus'. Try 'velorin --help' for more information.\n");
  row("unknown options", {"--bogus", "a.ini", "--worse"}, Action::Fail, QString(),
      "velorin: Unknown options: bogus, worse.");
  row("missing value", {"--export"}, Action::Fail, QString(), "Missing value after '--export'.");
  row("two schemes", {"a.ini", "b.ini"}, Action::Fail, QString(),
      "velorin: only one scheme can be opened at a time. Try");
  row("--scale without --export", {"--scale", "2", "a.ini"}, Action::Fail, QString(),
      "velorin: --scale goes with --export.");
  row("--background without --export", {"--background"}, Action::Fail, QString(),
      "velorin: --background goes with --export.");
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
  if (got.action == Action::Fail) {
    // One line on standard error.
    QCOMPARE(got.output.count(QLatin1Char('\n')), 1);
    QVERIFY(got.output.endsWith(QLatin1Char('\n')));
  }
}

void CommandLineTest::answersWithText_data() {
  QTest::addColumn<QList<QByteArray>>("arguments");
  QTest::addColumn<bool>("text");
  QTest::newRow("none") << QList<QByteArray>{} << false;
  QTest::newRow("scheme") << QList<QByteArray>{"a.ini"} << false;
  QTest::newRow("--help") << QList<QByteArray>{"--help"} << true;
  QTest::newRow("--help-all") << QList<QByteArray>{"--help-all"} << true;
  QTest::newRow("help and version compacted") << QList<QByteArray>{"-hv"} << true;
  QTest::newRow("--version after a Qt option")
      << QList<QByteArray>{"-platform", "offscreen", "--version"} << true;
  QTest::newRow("a scheme named --help after --") << QList<QByteArray>{"--", "--help"} << false;
  QTest::newRow("unknown option") << QList<QByteArray>{"--bogus"} << true;
  QTest::newRow("unknown option among Qt's")
      << QList<QByteArray>{"-style", "Fusion", "--bogus", "--reverse"} << true;
  QTest::newRow("two schemes") << QList<QByteArray>{"a.ini", "b.ini"} << true;
  QTest::newRow("Qt's options and a scheme")
      << QList<QByteArray>{"-platform", "xcb", "-style=Fusion", "--reverse", "-display", ":1",
                           "a.ini"}
      << false;
}

void CommandLineTest::answersWithText() {
  QFETCH(QList<QByteArray>, arguments);
  QFETCH(bool, text);
  std::vector<const char*> argv{"velorin"};
  for (const QByteArray& a : arguments) argv.push_back(a.constData());
  QCOMPARE(AnswersWithText(static_cast<int>(argv.size()), argv.data()), text);
}

void CommandLineTest::withoutToolkitOptions_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QStringList>("kept");
  QTest::newRow("nothing of Qt's") << QStringList{"velorin", "--bogus", "a.ini"}
                                   << QStringList{"velorin", "--bogus", "a.ini"};
  QTest::newRow("option and its value")
      << QStringList{"velorin", "-platform", "offscreen", "a.ini"} << QStringList{"velorin", "a.ini"};
  QTest::newRow("two dashes") << QStringList{"velorin", "--style", "Fusion", "a.ini"}
                              << QStringList{"velorin", "a.ini"};
  QTest::newRow("value after =") << QStringList{"velorin", "-style=Fusion", "a.ini"}
                                 << QStringList{"velorin", "a.ini"};
  QTest::newRow("flags") << QStringList{"velorin", "-reverse", "--widgetcount", "a.ini"}
                         << QStringList{"velorin", "a.ini"};
  QTest::newRow("a flag takes no value") << QStringList{"velorin", "-reverse", "a.ini"}
                                         << QStringList{"velorin", "a.ini"};
  QTest::newRow("value missing at the end") << QStringList{"velorin", "a.ini", "-platform"}
                                            << QStringList{"velorin", "a.ini"};
  QTest::newRow("a name that only starts like one")
      << QStringList{"velorin", "-platforms", "--stylesheets=x"}
      << QStringList{"velorin", "-platforms", "--stylesheets=x"};
  QTest::newRow("the program name stays") << QStringList{"-style"} << QStringList{"-style"};
}

void CommandLineTest::withoutToolkitOptions() {
  QFETCH(QStringList, arguments);
  QFETCH(QStringList, kept);
  QCOMPARE(WithoutToolkitOptions(arguments), kept);
}

// The program itself, with no display to open: a mistake is one line on
// standard error and exit status 1, never Qt's platform abort.
void CommandLineTest::withoutDisplay_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("error");
  QTest::addColumn<QString>("outputContains");
  const QString hint = QStringLiteral(" Try 'velorin --help' for more information.\n");
  QTest::newRow("unknown option") << QStringList{"--bogus"} << 1
                                  << "velorin: Unknown option 'bogus'." + hint << QString();
  QTest::newRow("unknown options") << QStringList{"--bogus", "--worse"} << 1
                                   << "velorin: Unknown options: bogus, worse." + hint << QString();
  QTest::newRow("unknown short option") << QStringList{"-x"} << 1
                                        << "velorin: Unknown option 'x'." + hint << QString();
  QTest::newRow("unknown option after Qt's")
      << QStringList{"-style", "Fusion", "-platform", "xcb", "--bogus"} << 1
      << "velorin: Unknown option 'bogus'." + hint << QString();
  QTest::newRow("two schemes") << QStringList{"a.ini", "b.ini"} << 1
                               << "velorin: only one scheme can be opened at a time." + hint
                               << QString();
  QTest::newRow("--scale without --export") << QStringList{"--scale", "2"} << 1
                                            << "velorin: --scale goes with --export." + hint
                                            << QString();
  QTest::newRow("--help") << QStringList{"--help"} << 0 << QString() << "Usage: ";
  QTest::newRow("--version") << QStringList{"--version"} << 0 << QString() << "Velorin 1.0\n";
  QTest::newRow("--help-all") << QStringList{"--help-all"} << 0 << QString() << "-style VALUE";
}

void CommandLineTest::withoutDisplay() {
  QFETCH(QStringList, arguments);
  QFETCH(int, status);
  QFETCH(QString, error);
  QFETCH(QString, outputContains);
  QProcess velorin;
  StartWithoutDisplay(velorin, QStringLiteral(VELORIN_BINARY), arguments);
  QVERIFY(velorin.waitForFinished(60000));
  QCOMPARE(velorin.exitStatus(), QProcess::NormalExit);
  QCOMPARE(QString::fromLocal8Bit(velorin.readAllStandardError()), error);
  QCOMPARE(velorin.exitCode(), status);
  const QString output = QString::fromLocal8Bit(velorin.readAllStandardOutput());
  if (outputContains.isEmpty()) {
    QCOMPARE(output, QString());
  } else {
    QVERIFY2(output.contains(outputContains), qPrintable(output));
  }
}

// A window as main() makes it.
struct StartWindow {
  FakeDialogs fake;
  TForm1 form{fake};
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
  LoadAtStart(w.form, w.fake, path);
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
  LoadAtStart(w.form, w.fake, path);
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
  LoadAtStart(w.form, w.fake, QStringLiteral(VELORIN_FIXTURES "/malformed.ini"));
  QCOMPARE(w.fake.errors, QStringList{QStringLiteral("'x12' is not a valid integer value.")});
  QCOMPARE(w.form.windowTitle(), QStringLiteral("Velorin - malformed"));
  // Stopped after Kether changed: the window holds a scheme that no file holds.
  QVERIFY(w.form.Modified());
  QCOMPARE(w.form.Elements()[scheme::kKether].color, 255);  // read before the bad value
}

void CommandLineTest::noSchemeTouchesNothing() {
  StartWindow w;
  LoadAtStart(w.form, w.fake, QString());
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
  QCOMPARE(widgets::PathFromBytes(bytes.toStdString()), text);
  QCOMPARE(QByteArray::fromStdString(widgets::NativePath(widgets::PathFromBytes(bytes.toStdString()))),
           bytes);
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
  LoadAtStart(w.form, w.fake, command.scheme);
  QVERIFY2(w.fake.errors.isEmpty(), qPrintable(w.fake.errors.join(QLatin1Char('\n'))));
  QCOMPARE(w.form.Elements()[scheme::kKether].color, 255);
}

QTEST_MAIN(CommandLineTest)
#include "tst_CommandLine.moc"
