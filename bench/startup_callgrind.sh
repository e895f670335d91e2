#!/bin/sh
# Start-up instructions of velorin beside the Qt floor (callgrind).
#
#   sh bench/startup_callgrind.sh
#
# Builds what it needs in Release when it is missing (folder: $BUILD, default
# build/bench) and runs, in one Xvfb server with the xcb platform and the
# pointer parked in a corner outside both windows, startup_parts and qt_floor
# under callgrind. startup_parts writes two parts: until the main window has
# painted, and what follows (the window icon, then the exit). Prints the
# main process's count of each and the ratio to the floor, which runs from
# exec to its exit; the callgrind files stay in $OUT (default a new
# temporary folder) for callgrind_annotate.
set -eu
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/bench}

if [ -z "${VELORIN_CALLGRIND_INNER:-}" ]; then
  [ -f "$BUILD/build.ninja" ] ||
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target startup_parts qt_floor startup_watch >/dev/null
  for tool in xvfb-run valgrind; do
    command -v "$tool" >/dev/null || { echo "startup_callgrind.sh: $tool is missing" >&2; exit 1; }
  done
  OUT=${OUT:-$(mktemp -d)}
  # -noreset: the parked pointer stays where it is between the clients.
  VELORIN_CALLGRIND_INNER=1 BUILD="$BUILD" OUT="$OUT" \
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh "$0"
fi

export QT_QPA_PLATFORM=xcb
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
"$BUILD/bench/startup_watch" --park-pointer

# The main process's total, from the file named after its pid.
total() {  # callgrind file
  awk '/^summary:|^totals:/ { print $2; exit }' "$1"
}

valgrind --tool=callgrind --dump-before='*WindowPainted*' \
  --callgrind-out-file="$OUT/velorin.%p" "$BUILD/bench/startup_parts" >/dev/null 2>&1
valgrind --tool=callgrind --callgrind-out-file="$OUT/floor.%p" \
  "$BUILD/bench/qt_floor" >/dev/null 2>&1

# A short-lived child of the floor writes a file of its own: its main process
# is the one with the most instructions.
largest() {  # glob
  best=0
  for f in $1; do
    n=$(total "$f")
    [ "$n" -gt "$best" ] && best=$n && bestFile=$f
  done
  echo "$bestFile"
}
floorFile=$(largest "$OUT/floor.*")
# velorin's main process is the one that reached the paint and split its count.
for paintedFile in "$OUT"/velorin.*.1; do :; done
afterFile=${paintedFile%.1}
floor=$(total "$floorFile")
painted=$(total "$paintedFile")
after=$(total "$afterFile")
awk -v f="$floor" -v p="$painted" -v a="$after" -v out="$OUT" 'BEGIN {
  printf "callgrind, instructions of the main process; files in %s\n", out
  printf "%-26s %12.2f M\n", "qt_floor, exec to exit", f / 1e6
  printf "%-26s %12.2f M  %.3f x floor\n", "velorin, until painted", p / 1e6, p / f
  printf "%-26s %12.2f M\n", "velorin, after the paint", a / 1e6
  printf "%-26s %12.2f M  %.3f x floor\n", "velorin, exec to exit", (p + a) / 1e6, (p + a) / f
}'
