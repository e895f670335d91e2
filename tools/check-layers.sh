#!/bin/sh
# The one layering rule the build does not enforce: the model (src/scheme)
# includes neither the widgets nor Qt, and the widgets (src/widgets) include
# none of the window's headers (those at the top of src/ and in src/window/).
# The compiler would accept either, since every target's include path holds src/.
#
# Usage: tools/check-layers.sh [SRC]   (default: the src/ beside this script)
# Prints each offending include as file:line (relative to SRC) and exits 1
# when there is one.
set -eu
src=${1:-"$(dirname "$0")/../src"}
[ -d "$src/scheme" ] && [ -d "$src/widgets" ] || { echo "no src/scheme and src/widgets in $src" >&2; exit 2; }

# The window's headers by name, e.g. "Unit1.h|Unit2.h|WindowIcon.h".
window=""
for h in "$src"/*.h "$src"/window/*.h; do
  [ -e "$h" ] || continue
  window="${window:+$window|}$(basename "$h" | sed 's/[.]/[.]/g')"
done

found=0
# check FOLDER RULE PATTERN: every include of a file under FOLDER whose named
# path matches the extended regular expression PATTERN breaks RULE.
check() {
  hits=$(cd "$src" && find "$1" -type f \( -name '*.h' -o -name '*.cpp' \) -exec \
           grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' {} + |
         awk -v pattern="$3" '{
           line = $0
           sub(/^[^<"]*#[[:space:]]*include[[:space:]]*[<"]/, "", line)
           sub(/[>"].*$/, "", line)
           if (line ~ pattern) print
         }') || true
  if [ -n "$hits" ]; then
    printf '%s\n' "$hits" | sed "s|\$| ($2)|"
    found=1
  fi
}

# A path that climbs out, or ends in a window header's name, reaches the window.
check widgets "the widgets include no window header" \
  "(^|/)[.][.]/|(^|/)(${window:-^$})\$"
# Qt's headers: QString, QtGlobal, QtCore/qstring.h, qglobal.h ... (never <queue>).
check scheme "the model includes no widget, no window header and no Qt" \
  "^widgets/|(^|/)[.][.]/|(^|/)(${window:-^$})\$|(^|/)Q|^q[a-z0-9]*[.]h\$"

if [ "$found" -ne 0 ]; then
  echo "layering: FAILED" >&2
  exit 1
fi
echo "layering: model free of Qt and widgets, widgets free of the window"
