// The floor of showing a window at all: a bare Xlib window of the main
// window's client size, mapped, filled once on its first expose, then gone.
// Prints how long that took, from BENCH_EXEC_NS (set by the start-up watcher)
// or else from entering main. With --stay it keeps running until killed.
#include <X11/Xlib.h>

#include <cstdio>

#include "FloorClock.h"

int main(int argc, char* argv[]) {
  const floor_clock::Start start = floor_clock::FromCommandLine(argc, argv);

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
      floor_clock::ReportPainted("xlib_floor", start);
      if (!start.stay) break;
    }
  }
  XCloseDisplay(display);
  return 0;
}
