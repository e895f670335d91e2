#!/bin/sh
# Start-up time and memory of velorin beside the Qt floor and the Xlib floor.
#
#   sh bench/startup.sh [runs]        (default 15 runs of each program)
#
# Builds the programs in Release when they are missing (folder: $BUILD, default
# build/bench), starts its own X server with xvfb-run and runs the three
# programs interleaved, in a rotating order, each under startup_watch, which
# times exec -> window mapped -> last paint from the X server's side and reads
# the program's memory once it is idle. One round of each runs first as a
# warm-up (page cache, font cache) and is not counted.
#
# Prints median, min and max of the paint time, the median map time, the
# median peak and idle resident memory, and each figure against the Qt floor:
# the ratio of the medians and the paired one (the median, over the rounds, of
# the program's paint time over the floor's in the same round).
#
#   BEFORE=other/velorin sh bench/startup.sh [runs]
#
# adds a second build of velorin (say, of the tree before a change) to the
# rounds, as "before".
set -eu
cd "$(dirname "$0")/.."
runs=${1:-15}
BUILD=${BUILD:-build/bench}

if [ -z "${VELORIN_STARTUP_INNER:-}" ]; then
  # Always brought up to date, so a stale program is never measured.
  [ -f "$BUILD/build.ninja" ] ||
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target velorin qt_floor xlib_floor startup_watch >/dev/null
  command -v xvfb-run >/dev/null || { echo "startup.sh: xvfb-run is missing (package xvfb)" >&2; exit 1; }
  VELORIN_STARTUP_INNER=1 BUILD="$BUILD" BEFORE="${BEFORE:-}" exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" "$runs"
fi

export QT_QPA_PLATFORM=xcb
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
results=$(mktemp)
errors=$(mktemp)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$results" "$errors"' EXIT

watch() {  # round, name, program...
  n=$1
  name=$2
  shift 2
  # About one run in a few hundred has failed to report on a loaded machine,
  # cause not yet found; it is tried once more rather than spoiling the series.
  line=$("$BUILD/bench/startup_watch" -- "$@" 2>"$errors") ||
    line=$("$BUILD/bench/startup_watch" -- "$@" 2>>"$errors") || {
      echo "startup.sh: $name failed to show its window twice:" >&2
      cat "$errors" >&2
      exit 1
    }
  echo "$name $n $line" >>"$results"
}

programs="velorin${BEFORE:+ before} qt_floor xlib_floor"
count=$(echo "$programs" | wc -w)

round() {  # the round number decides which program goes first
  skip=$(($1 % count))
  order=$(echo "$programs $programs" | cut -d' ' -f$((skip + 1))-$((skip + count)))
  for name in $order; do
    case $name in
      velorin) watch "$1" velorin "$BUILD/src/velorin" ;;
      before) watch "$1" before "$BEFORE" ;;
      qt_floor) watch "$1" qt_floor "$BUILD/bench/qt_floor" --stay ;;
      xlib_floor) watch "$1" xlib_floor "$BUILD/bench/xlib_floor" --stay ;;
    esac
  done
}

round 0
: >"$results"
i=1
while [ "$i" -le "$runs" ]; do
  round "$i"
  i=$((i + 1))
done

echo "$runs runs each under Xvfb, platform xcb; times from exec, ms; memory in MB"
awk -v programs="$programs" '
  function field(s, key,   n, parts, i, kv) {
    n = split(s, parts, " ")
    for (i = 1; i <= n; i++) { split(parts[i], kv, "="); if (kv[1] == key) return kv[2] }
    return -1
  }
  function median(list, n,   sorted, i, j, t) {
    for (i = 1; i <= n; i++) sorted[i] = list[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
      t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
    }
    return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
  }
  {
    name = $1; k = $2; count[name]++  # every round runs every program, in rounds 1..n
    paint[name, k] = field($0, "paint_ms"); map[name, k] = field($0, "map_ms")
    hwm[name, k] = field($0, "hwm_kb") / 1024; rss[name, k] = field($0, "rss_kb") / 1024
  }
  END {
    total = split(programs, names, " ")
    for (p = 1; p <= total; p++) {
      name = names[p]; n = count[name]
      lo = hi = paint[name, 1]
      for (k = 1; k <= n; k++) {
        P[k] = paint[name, k]; M[k] = map[name, k]; H[k] = hwm[name, k]; R[k] = rss[name, k]
        Q[k] = paint[name, k] / paint["qt_floor", k]
        if (P[k] < lo) lo = P[k]; if (P[k] > hi) hi = P[k]
      }
      med[name] = median(P, n); mmap[name] = median(M, n); paired[name] = median(Q, n)
      mhwm[name] = median(H, n); mrss[name] = median(R, n); mn[name] = lo; mx[name] = hi
    }
    printf "%-10s %8s %8s %8s %8s %8s %8s %8s %8s %9s\n", "program", "paint", "min", "max", "map",
           "peakMB", "idleMB", "x floor", "paired", "MB-floor"
    for (p = 1; p <= total; p++) {
      name = names[p]
      printf "%-10s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %8.3f %8.3f %+9.1f\n", name, med[name],
             mn[name], mx[name], mmap[name], mhwm[name], mrss[name],
             med[name] / med["qt_floor"], paired[name], mhwm[name] - mhwm["qt_floor"]
    }
  }' "$results"
