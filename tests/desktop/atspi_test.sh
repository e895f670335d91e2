#!/bin/sh
# Runs atspi_test.py on a virtual X server inside a private session bus, whose
# accessibility bus and registry D-Bus starts on demand.
# Usage: atspi_test.sh VELORIN SCHEME
set -eu
here=$(dirname "$0")
. "$here/skip.sh"
# Debian's own Python, the one python3-pyatspi installs into.
python=/usr/bin/python3
for tool in xvfb-run dbus-run-session $python; do
  if ! command -v "$tool" >/dev/null; then
    skip "$tool is missing (tools/packages.sh lists it)"
  fi
done
if ! $python -c 'import pyatspi' 2>/dev/null || [ ! -x /usr/libexec/at-spi-bus-launcher ]; then
  skip "python3-pyatspi or at-spi2-core is missing (tools/packages.sh lists them)"
fi
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS WAYLAND_DISPLAY
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
  dbus-run-session -- $python -W ignore::DeprecationWarning "$here/atspi_test.py" "$@"
