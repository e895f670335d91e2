// Measures a program's start-up from the outside: starts it, then watches the
// X server for the moment its window is mapped and for the last paint that
// reaches the screen, and reads the program's memory once it has gone idle.
//
//   startup_watch [--quiet-ms N] [--timeout-ms N] -- program [args...]
//   startup_watch --park-pointer
//
// Prints one line:
//   map_ms=<exec to first top-level map> paint_ms=<exec to last paint>
//   hwm_kb=<peak resident set> rss_kb=<resident set once idle>
// (both -1 for a program that ended by itself)
//
// Paints are seen through a DAMAGE object on the root window, made before the
// program starts, so no paint can slip through before the watcher is ready;
// every drawing request that changes pixels on the screen is reported with
// the server's processing of it. The program counts as painted and idle when
// nothing has been drawn for --quiet-ms (default 300) after its window was
// mapped, or when it has exited by itself; paint_ms is the time of the last
// drawing before that quiet spell, so the spell itself is not counted.
// The times are the watcher's monotonic clock when it reads each event, a few
// microseconds after the server sends it; the program's own clock plays no
// part. The program is ended with SIGTERM once measured.
//
// The pointer is first parked in the screen's bottom-right corner, outside
// any window a program under test shows: where it rests decides whether a
// program is timed loading a text cursor for the box under it, and a new X
// server puts it in the middle of the screen, over a centred window but not
// over one at the top left. --park-pointer only parks it and exits (it stays
// there when the server runs with -noreset).
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <signal.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double Ms(long long ns) { return static_cast<double>(ns) / 1e6; }

// A field of /proc/<pid>/status in kB, or -1 when the process is gone.
long StatusKb(pid_t pid, const char* field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line)) {
    if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
      return std::strtol(line.c_str() + n + 1, nullptr, 10);
    }
  }
  return -1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: startup_watch [--quiet-ms N] [--timeout-ms N] -- program [args...]\n"
               "       startup_watch --park-pointer\n");
  return 2;
}

void ParkPointer(Display* display) {
  const int screen = DefaultScreen(display);
  XWarpPointer(display, None, RootWindow(display, screen), 0, 0, 0, 0,
               DisplayWidth(display, screen) - 1, DisplayHeight(display, screen) - 1);
  XSync(display, False);
}

}  // namespace

int main(int argc, char** argv) {
  long quietMs = 300;
  long timeoutMs = 20000;
  int first = 1;
  bool parkOnly = false;
  for (; first < argc; ++first) {
    const std::string arg = argv[first];
    if (arg == "--park-pointer" && argc == 2) {
      parkOnly = true;
      break;
    }
    if (arg == "--") {
      ++first;
      break;
    }
    if (arg == "--quiet-ms" && first + 1 < argc) {
      quietMs = std::strtol(argv[++first], nullptr, 10);
    } else if (arg == "--timeout-ms" && first + 1 < argc) {
      timeoutMs = std::strtol(argv[++first], nullptr, 10);
    } else {
      return Usage();
    }
  }
  if (first >= argc) return Usage();

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_watch: cannot open the display\n");
    return 1;
  }
  ParkPointer(display);
  if (parkOnly) {
    XCloseDisplay(display);
    return 0;
  }
  int damageEvent = 0;
  int damageError = 0;
  if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "startup_watch: the X server has no DAMAGE extension\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XDamageCreate(display, root, XDamageReportRawRectangles);
  XSync(display, False);
  while (XPending(display) > 0) {  // nothing before the start counts
    XEvent ignored;
    XNextEvent(display, &ignored);
  }

  // The child learns the start time too, so a program can report its own view.
  const long long start = NowNs();
  const std::string startEnv = "BENCH_EXEC_NS=" + std::to_string(start);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "BENCH_EXEC_NS=", 14) != 0) env.push_back(*e);
  }
  env.push_back(const_cast<char*>(startEnv.c_str()));
  env.push_back(nullptr);
  pid_t pid = 0;
  if (const int rc = posix_spawnp(&pid, argv[first], nullptr, nullptr, argv + first, env.data());
      rc != 0) {
    std::fprintf(stderr, "startup_watch: cannot start %s: %s\n", argv[first], std::strerror(rc));
    return 1;
  }

  long long mapped = -1;
  long long lastPaint = -1;
  std::set<Window> shown;
  bool unmapped = false;  // what the server draws after a window goes is no paint of the program
  bool exited = false;
  int status = 0;
  const int fd = ConnectionNumber(display);
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      const long long now = NowNs();
      if (event.type == MapNotify && event.xmap.event == root) {
        if (mapped < 0) mapped = now;
        shown.insert(event.xmap.window);
      } else if (event.type == UnmapNotify && event.xunmap.event == root) {
        unmapped = unmapped || shown.count(event.xunmap.window) > 0;
      } else if (event.type == DestroyNotify && event.xdestroywindow.event == root) {
        unmapped = unmapped || shown.count(event.xdestroywindow.window) > 0;
      } else if (event.type == damageEvent + XDamageNotify && mapped >= 0 && !unmapped) {
        lastPaint = now;
      }
    }
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      XSync(display, False);  // the server has handled all it was sent; collect what it reported
      continue;
    }
    const long long now = NowNs();
    if (exited) break;
    if (lastPaint >= 0 && now - lastPaint >= quietMs * 1000000LL) break;
    if (now - start >= timeoutMs * 1000000LL) break;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval tick{0, 2000};  // also the cadence of the exit check
    select(fd + 1, &readable, nullptr, nullptr, &tick);
  }

  long hwm = -1;
  long rss = -1;
  if (!exited) {
    hwm = StatusKb(pid, "VmHWM");
    rss = StatusKb(pid, "VmRSS");
    kill(pid, SIGTERM);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // A program that ends by itself leaves no /proc entry to read, and the
  // rusage peak of a spawned child includes the watcher's own pages from
  // before the exec, so neither figure is given then (-1).
  XCloseDisplay(display);

  if (mapped < 0 || lastPaint < 0) {
    std::fprintf(stderr, "startup_watch: %s showed no painted window within %ld ms\n",
                 argv[first], timeoutMs);
    return 1;
  }
  std::printf("map_ms=%.3f paint_ms=%.3f hwm_kb=%ld rss_kb=%ld\n", Ms(mapped - start),
              Ms(lastPaint - start), hwm, rss);
  return 0;
}
