// The floor of showing a window at all: a bare Xlib window of the main
// window's client size, mapped, filled once on its first expose, then gone.
// Prints how long that took, from BENCH_EXEC_NS (set by the start-up watcher)
// or else from entering main. With --stay it keeps running until killed.
#include <X11/Xlib.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long long NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

int main(int argc, char* argv[]) {
  long long start = NowNs();
  const char* since = "main";
  if (const char* exec = std::getenv("BENCH_EXEC_NS")) {
    start = std::atoll(exec);
    since = "exec";
  }
  const bool stay = argc > 1 && std::strcmp(argv[1], "--stay") == 0;

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "xlib_floor: cannot open the display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  const Window window =
      XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 451, 610, 0,
                          BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, "Xlib floor");
  XSelectInput(display, window, ExposureMask);
  XMapWindow(display, window);
  const GC gc = DefaultGC(display, screen);
  XSetForeground(display, gc, BlackPixel(display, screen));

  bool painted = false;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != Expose || event.xexpose.count != 0) continue;
    XFillRectangle(display, window, gc, 0, 591, 451, 19);  // where a status bar would be
    XSync(display, False);
    if (!painted) {
      painted = true;
      std::fprintf(stderr, "xlib_floor: painted %.3f ms after %s\n",
                   static_cast<double>(NowNs() - start) / 1e6, since);
      if (!stay) break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
