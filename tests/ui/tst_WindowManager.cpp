// The main window's placement as a window manager carries it out: the real
// velorin binary on a virtual X server of each row's size, under openbox,
// at the row's scale factor. The whole frame, title bar included, must lie on
// the screen; where the window fits, the frame is at the window's own place.
// Without Xvfb or openbox the test says so and skips.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>
#include <vector>

#include "ToolSkip.h"

// After Qt's headers: Xlib's macros (Bool, None, Status...) would clash with them.
#ifndef Q_MOC_RUN
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

// A property of 32-bit items (CARDINAL or WINDOW) as a list; empty if unset.
std::vector<unsigned long> Property(Display* display, Window window, const char* name,
                                    Atom type) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                         &actualType, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    if (actualType == type && format == 32) {
      const auto* values = reinterpret_cast<const unsigned long*>(data);
      items.assign(values, values + count);
    }
    XFree(data);
  }
  return items;
}

QString Title(Display* display, Window window) {
  XTextProperty name{};
  QString title;
  if (XGetWMName(display, window, &name) != 0 && name.value != nullptr) {
    title = QString::fromLocal8Bit(reinterpret_cast<const char*>(name.value),
                                   static_cast<qsizetype>(name.nitems));
    XFree(name.value);
  }
  return title;
}

// The outer rectangle of the managed window of that title, in screen pixels,
// once the window manager has framed it.
std::optional<QRect> FrameOf(Display* display, const QString& title) {
  const Window root = DefaultRootWindow(display);
  for (const unsigned long client : Property(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
    if (Title(display, client) != title) continue;
    const auto extents = Property(display, client, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    XWindowAttributes attributes{};
    if (extents.size() != 4 || XGetWindowAttributes(display, client, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      return std::nullopt;
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child) == 0) {
      return std::nullopt;
    }
    const QRect inside(x, y, attributes.width, attributes.height);
    return inside.marginsAdded(QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                        static_cast<int>(extents[1]),
                                        static_cast<int>(extents[3])));
  }
  return std::nullopt;
}

// A window listed a moment ago may be gone by the time it is asked about;
// the calls then fail, and their callers treat that as nothing found.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

bool Manages(Display* display, Window window) {
  for (const unsigned long client :
       Property(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
    if (client == window) return true;
  }
  return false;
}

QString Describe(Display* display, const std::optional<QRect>& r) {
  if (!r) {
    QStringList titles;
    for (const unsigned long client :
         Property(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
      titles << Title(display, client);
    }
    return QStringLiteral("no framed window; managed: ") + titles.join(QStringLiteral(", "));
  }
  return QStringLiteral("frame %1,%2 %3x%4")
      .arg(r->x())
      .arg(r->y())
      .arg(r->width())
      .arg(r->height());
}

// A child process of the test, ended with the test row.
struct Child {
  QProcess process;
  ~Child() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
    }
  }
};

}  // namespace

class WindowManagerTest : public QObject {
  Q_OBJECT

 private slots:
  void frameOnScreen_data();
  void frameOnScreen();
};

void WindowManagerTest::frameOnScreen_data() {
  QTest::addColumn<QSize>("screen");
  QTest::addColumn<QString>("scale");
  QTest::addColumn<QPoint>("place");  // where the frame must be; (-1, -1) for anywhere on it
  const QPoint anywhere(-1, -1);
  QTest::newRow("1920 x 1080: its own place") << QSize(1920, 1080) << "1" << QPoint(386, 216);
  QTest::newRow("1366 x 768") << QSize(1366, 768) << "1" << anywhere;
  QTest::newRow("1366 x 768 at 1.5") << QSize(1366, 768) << "1.5" << anywhere;
  QTest::newRow("1280 x 1024 at 2") << QSize(1280, 1024) << "2" << anywhere;
}

void WindowManagerTest::frameOnScreen() {
  QFETCH(QSize, screen);
  QFETCH(QString, scale);
  QFETCH(QPoint, place);
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (xvfb.isEmpty() || openbox.isEmpty()) {
    SKIP_WITHOUT_TOOL(QStringLiteral("Xvfb or openbox missing (tools/packages.sh lists them)"));
  }

  // A server of its own per row, on the first free display number.
  Child server;
  server.process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-screen"), QStringLiteral("0"),
                              QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  QVERIFY(server.process.waitForStarted());
  QTRY_VERIFY_WITH_TIMEOUT(server.process.canReadLine(), 30000);
  const QString name = ':' + QString::fromLatin1(server.process.readLine().trimmed());
  Display* display = XOpenDisplay(name.toLatin1().constData());
  QVERIFY2(display != nullptr, qPrintable(name));
  const auto closeDisplay = qScopeGuard([display] { XCloseDisplay(display); });
  XSetErrorHandler(IgnoreXErrors);

  QTemporaryDir home;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), name);
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("SESSION_MANAGER"));
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());  // private, as the folder must be
  Child manager;
  manager.process.setProcessEnvironment(env);
  manager.process.start(openbox, {QStringLiteral("--sm-disable")});
  QVERIFY(manager.process.waitForStarted());
  // The manager is ready once it has taken on a window of the test's own;
  // its name on the root window comes before that.
  const Window probe =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(display, probe);
  XFlush(display);
  QTRY_VERIFY_WITH_TIMEOUT(Manages(display, probe), 30000);
  XDestroyWindow(display, probe);
  XFlush(display);

  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
  Child program;
  program.process.setProcessEnvironment(env);
  program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  program.process.start(QStringLiteral(VELORIN_BINARY), {});
  QVERIFY(program.process.waitForStarted());

  const auto frame = [display] { return FrameOf(display, QStringLiteral("Velorin")); };
  QTRY_VERIFY2_WITH_TIMEOUT(frame().has_value(), qPrintable(Describe(display, frame())), 60000);
  // The window may be placed again once its frame is known: wait for that.
  const QRect screenRect(QPoint(0, 0), screen);
  QTRY_VERIFY2_WITH_TIMEOUT(frame() && screenRect.contains(*frame()),
                            qPrintable(Describe(display, frame())), 10000);
  if (place != QPoint(-1, -1)) QCOMPARE(frame()->topLeft(), place);
}

QTEST_GUILESS_MAIN(WindowManagerTest)
#include "tst_WindowManager.moc"
