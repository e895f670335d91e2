// The program entry as a user meets it: the real velorin binary on a virtual
// X server (the test runs under xvfb-run), its main window found and closed
// the way a window manager closes it. The help window stays hidden at start,
// closing the main window ends the process, and it exits with 0.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

// After Qt's headers: Xlib's macros (Bool, None, Status...) would clash with them.
#ifndef Q_MOC_RUN
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

struct TopLevel {
  Window id;
  QString title;
  bool viewable;
};

QList<TopLevel> TopLevels(Display* display) {
  QList<TopLevel> found;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return found;
  }
  for (unsigned int i = 0; i < count; ++i) {
    XTextProperty name{};
    QString title;
    if (XGetWMName(display, children[i], &name) != 0 && name.value != nullptr) {
      title = QString::fromLocal8Bit(reinterpret_cast<const char*>(name.value),
                                     static_cast<qsizetype>(name.nitems));
      XFree(name.value);
    }
    XWindowAttributes attributes{};
    const bool viewable = XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                          attributes.map_state == IsViewable;
    found << TopLevel{children[i], title, viewable};
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<Window> Viewable(Display* display, const QString& title) {
  for (const TopLevel& t : TopLevels(display)) {
    if (t.viewable && t.title == title) return t.id;
  }
  return std::nullopt;
}

void AskToClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace

class ProgramTest : public QObject {
  Q_OBJECT

 private slots:
  void closingMainWindowEndsProgram();
};

void ProgramTest::closingMainWindowEndsProgram() {
  Display* display = XOpenDisplay(nullptr);
  QVERIFY2(display != nullptr, "no X display: run under xvfb-run");
  const auto closeDisplay = qScopeGuard([display] { XCloseDisplay(display); });

  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_CONFIG_HOME", home.path());
  env.remove("SESSION_MANAGER");
  // In a sanitizer build: what the X platform's libraries keep until exit.
  const QString leaks = QStringLiteral("suppressions=" VELORIN_XCB_LEAKS);
  const QString lsan = env.value("LSAN_OPTIONS");
  env.insert("LSAN_OPTIONS", lsan.isEmpty() ? leaks : lsan + ':' + leaks);
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.start(QStringLiteral(VELORIN_BINARY), {});
  QVERIFY(program.waitForStarted());
  const auto stop = qScopeGuard([&program] {
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
  });

  QTRY_VERIFY_WITH_TIMEOUT(Viewable(display, "Velorin").has_value(), 60000);
  QVERIFY(!Viewable(display, "Help").has_value());
  QCOMPARE(program.state(), QProcess::Running);

  AskToClose(display, *Viewable(display, "Velorin"));
  QVERIFY(program.waitForFinished(60000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_Program.moc"
