// The error box: its title, the full stop rule, and the guard that turns a
// failing handler into one shown message while the program keeps running.
#include <QtTest>
#include <new>
#include <stdexcept>

#include "FakeDialogs.h"
#include "scheme/ColorValue.h"
#include "scheme/Errors.h"
#include "widgets/ErrorBox.h"

class ErrorBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void title_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::newRow("first letter keeps its case") << "/usr/bin/velorin" << "velorin";
    QTest::newRow("folder and extension go") << "C:/Prog/VELORIN.BIN" << "Velorin";
    QTest::newRow("mixed case lowered after the first") << "/opt/VeLoRiN" << "Velorin";
    QTest::newRow("only the last extension goes") << "/x/My.Tool.bin" << "My.tool";
  }
  void title() {
    QFETCH(QString, program);
    QFETCH(QString, title);
    QCOMPARE(widgets::ApplicationTitle(program), title);
  }

  void fullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("conversion error gets a stop")
        << "'x' is not a valid integer value" << "'x' is not a valid integer value.";
    QTest::newRow("path ending in a letter") << "Unable to write to /a/b.ini"
                                             << "Unable to write to /a/b.ini.";
    QTest::newRow("ends in a quote, which sorts before the stop") << "'' is" << "'' is.";
    QTest::newRow("quote sorts before the stop: kept") << "value ''" << "value ''";
    QTest::newRow("already a full stop") << "Done." << "Done.";
    QTest::newRow("exclamation sorts before the stop") << "Oops!" << "Oops!";
    QTest::newRow("slash sorts after the stop") << "dir/" << "dir/.";
    QTest::newRow("empty message stays empty") << "" << "";
  }
  void fullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(widgets::ErrorBoxText(message), shown);
  }

  void guardShowsFailureOnce_data() {
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("shown");
    QTest::newRow("conversion error") << 0 << "'12a' is not a valid integer value.";
    QTest::newRow("write error") << 1 << "Unable to write to /nowhere/x.ini.";
    QTest::newRow("invalid typecast") << 2 << "Invalid class typecast.";
    QTest::newRow("markup is shown as it stands") << 3 << "<b>bold</b> & <i>x</i>.";
    QTest::newRow("Windows-1252 bytes decoded") << 4 << QString::fromUtf8("'Æ' is not a valid integer value.");
    QTest::newRow("out of memory in words, not the exception's name") << 5 << "Not enough memory.";
  }
  void guardShowsFailureOnce() {
    QFETCH(int, failure);
    QFETCH(QString, shown);
    FakeDialogs dialogs;
    bool after = false;
    const bool ok = widgets::RunGuarded(dialogs, nullptr, [&] {
      switch (failure) {
        case 0: (void)scheme::ParseInt("12a"); break;
        case 1: throw scheme::WriteError("Unable to write to /nowhere/x.ini");
        case 2: throw widgets::InvalidCastError();
        case 3: throw widgets::MessageError(QStringLiteral("<b>bold</b> & <i>x</i>"));
        case 4: (void)scheme::ParseInt("\xC6"); break;
        case 5: throw std::bad_alloc();
      }
      after = true;  // the rest of the handler's steps are skipped
    });
    QVERIFY(!ok);
    QVERIFY(!after);
    QCOMPARE(dialogs.errors, QStringList{shown});
    QCOMPARE(dialogs.errorTitles.size(), 1);
  }

  void guardLetsSuccessPass() {
    FakeDialogs dialogs;
    int runs = 0;
    QVERIFY(widgets::RunGuarded(dialogs, nullptr, [&] { ++runs; }));
    QCOMPARE(runs, 1);
    QVERIFY(dialogs.errors.isEmpty());
  }
};

QTEST_MAIN(ErrorBoxTest)
#include "tst_ErrorBox.moc"
