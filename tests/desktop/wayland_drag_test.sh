#!/bin/sh
# Runs wayland_drag_test.py on a virtual X server, which weston's X11 back end
# draws into and takes the pointer from. The screen is a little larger than
# weston's window, so that the pointer can enter that window from outside.
# Usage: wayland_drag_test.sh VELORIN SCHEME
set -eu
here=$(dirname "$0")
. "$here/skip.sh"
# Debian's own Python, the one python3-xlib installs into.
python=/usr/bin/python3
for tool in xvfb-run weston $python; do
  if ! command -v "$tool" >/dev/null; then
    skip "$tool is missing (tools/packages.sh lists it)"
  fi
done
if ! $python -c 'import Xlib.ext.xtest' 2>/dev/null; then
  skip "python3-xlib is missing (tools/packages.sh lists it)"
fi
if [ -z "$(find /usr/lib -path '*qt6/plugins/platforms/libqwayland*' 2>/dev/null | head -n 1)" ]; then
  skip "qt6-wayland is missing (tools/packages.sh lists it)"
fi
unset WAYLAND_DISPLAY
# Should injected input still never reach a freshly started compositor
# (not a pixel of the window changes), the script exits 3, and each try
# starts weston anew. Five such tries in a row fail, as does any other
# failure at once: the test never skips where its tools are installed.
for run in 1 2 3 4 5; do
  status=0
  xvfb-run -a -s "-screen 0 1296x1040x24 -nolisten tcp" \
    $python "$here/wayland_drag_test.py" "$@" || status=$?
  [ "$status" -eq 3 ] || exit "$status"
  echo "(try $run of 5: the compositor took no input)"
done
echo "FAIL: the compositor took no injected input in five tries"
exit 1
