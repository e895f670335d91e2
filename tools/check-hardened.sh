#!/bin/sh
# The hardened checks: everything runs under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the model is fuzzed for a bounded time.
#
#   1. build/asan: the model, its tests and the window tests, built with
#      -DVELORIN_SANITIZE=address,undefined; ctest there. Any sanitizer report
#      fails its test. The model and its tests must build; a window test that
#      does not build (yet) is named and left out.
#   2. build/fuzz: the libFuzzer targets of fuzz/, built with clang. Each one
#      first replays its saved crashes (fuzz/regressions/<target>/), then runs
#      for FUZZ_SECONDS over a copy of its seed corpus (fuzz/corpus/<target>/).
#      A crash or a broken property fails; its input is kept in
#      build/fuzz/artifacts/<target>/.
#
# Usage: tools/check-hardened.sh [asan] [fuzz]     (both when none is named)
# Environment: FUZZ_SECONDS (default 30) per fuzz target, 0 to only replay;
#              HARDENED_CXX, the compiler of the sanitizer build (default
#              clang++, or g++ where clang is missing).
# Exits non-zero when anything failed; the last line sums up.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 2

stages=${*:-asan fuzz}
fuzz_seconds=${FUZZ_SECONDS:-30}
case $fuzz_seconds in
  '' | *[!0-9]*) echo "FUZZ_SECONDS must be a whole number of seconds" >&2; exit 2 ;;
esac

. tools/packages.sh
# shellcheck disable=SC2086
sh tools/deps.sh $RUN_PACKAGES $TEST_PACKAGES || exit 2

export QT_QPA_PLATFORM=offscreen
# Every report ends the process with a failing status, leaks included. Qt on
# the offscreen platform frees what it allocates, so the window tests keep
# leak checking too; should a Qt update bring leaks of its own, name its
# library in an LSan suppressions file (LSAN_OPTIONS=suppressions=...) rather
# than turn the check off.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

passed=0
failed=0
summary=""
note() { summary="$summary
hardened: $1"; }
pass() { passed=$((passed + 1)); note "$1 passed${2:+ ($2)}"; }
fail() { failed=$((failed + 1)); note "$1 FAILED${2:+ ($2)}"; }

jobs=2

# A build folder made with another compiler is made anew.
fresh_build_dir() {
  if [ -f "$1/CMakeCache.txt" ] &&
     ! grep -qx "CMAKE_CXX_COMPILER:[A-Z]*=$(command -v "$2")" "$1/CMakeCache.txt"; then
    rm -rf "$1"
  fi
}

# ---- 1. Sanitizer build ------------------------------------------------------

# The window tests as "name<TAB>executable", from ctest's own listing.
window_tests() {
  ctest --test-dir "$1/tests/ui" -N -V 2>/dev/null | awk '
    /^[0-9]+: Test command: / {
      n = $1; sub(/:$/, "", n)
      c = $0; sub(/^[0-9]+: Test command: "?/, "", c); sub(/"? .*$|"$/, "", c)
      cmd[n] = c
    }
    /^ *Test +#[0-9]+: / { n = $2; gsub(/[#:]/, "", n); print $3 "\t" cmd[n] }'
}

# ctest with its full log kept; only failures and the totals are shown, with
# runs of one repeated warning shown once.
quiet_ctest() {
  qlog=$1
  shift
  ctest "$@" -j "$jobs" --output-on-failure >"$qlog" 2>&1
  qrc=$?
  if [ "$qrc" -eq 0 ]; then
    grep -E 'tests passed|Total Test time' "$qlog"
  else
    grep -vE '^ *Start +[0-9]+:|Test +#[0-9]+: .* Passed ' "$qlog" | uniq | tail -300
  fi
  return "$qrc"
}

run_asan() {
  cxx=${HARDENED_CXX:-}
  if [ -z "$cxx" ]; then
    if command -v clang++ >/dev/null 2>&1; then cxx=clang++; else cxx=g++; fi
  fi
  dir=build/asan
  fresh_build_dir "$dir" "$cxx"
  echo "== Sanitizer build ($cxx, address,undefined) in $dir"
  if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER="$cxx" -DVELORIN_SANITIZE=address,undefined \
      -DVELORIN_GUI=ON -DVELORIN_TESTS=ON -DVELORIN_BENCH=OFF >/dev/null; then
    fail "sanitizer build" "configure failed"
    return
  fi

  # The model and its tests must build.
  if ! cmake --build "$dir" -j "$jobs" --target src/scheme/all tests/scheme/all; then
    fail "sanitizer build of the model"
    return
  fi

  # The rest (widgets, window, window tests) as far as it builds.
  log=$dir/gui-build.log
  echo "== Widgets, window and window tests, as far as they build (log: $log)"
  if ! cmake --build "$dir" -j "$jobs" -- -k 0 >"$log" 2>&1; then
    grep -A12 '^FAILED: ' "$log" | head -80
    # A window test whose new build failed must not run from its old binary.
    window_tests "$dir" | while IFS='	' read -r t exe; do rm -f "$exe"; done
    cmake --build "$dir" -j "$jobs" -- -k 0 >>"$log" 2>&1
  fi
  ui_tests=""
  unbuilt=""
  window_tests "$dir" >"$dir/window-tests.list"
  while IFS='	' read -r t exe; do
    ui_tests="$ui_tests $t"
    [ -f "$exe" ] || unbuilt="$unbuilt $t"
  done <"$dir/window-tests.list"
  gui_note=${unbuilt:+window tests not built yet:$unbuilt}
  # shellcheck disable=SC2086  # split on purpose: the names, joined by "|"
  exclude=$(echo $unbuilt | sed 's/ /|/g')

  echo "== Tests under the sanitizers"
  if [ -z "$ui_tests" ]; then
    fail "sanitizer tests" "no window tests found"
  elif quiet_ctest "$dir/tests.log" --test-dir "$dir" ${exclude:+-E "^($exclude)\$"}; then
    pass "sanitizer tests" "$gui_note"
  else
    failed_tests=$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$dir/tests.log" | tr '\n' ' ')
    fail "sanitizer tests" "${failed_tests:+failed: $failed_tests; }${gui_note:+$gui_note; }full log in $dir/tests.log"
  fi
}

# ---- 2. Fuzzing ------------------------------------------------------------------

run_fuzz() {
  if ! command -v clang++ >/dev/null 2>&1; then
    fail "fuzzing" "clang++ is missing"
    return
  fi
  dir=build/fuzz
  fresh_build_dir "$dir" clang++
  targets=""
  for f in fuzz/fuzz_*.cpp; do
    f=${f##*/}
    targets="$targets ${f%.cpp}"
  done
  echo "== Fuzz targets (clang++) in $dir"
  # shellcheck disable=SC2086
  if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DVELORIN_FUZZ=ON -DVELORIN_GUI=OFF \
      -DVELORIN_TESTS=OFF -DVELORIN_BENCH=OFF >/dev/null ||
     ! cmake --build "$dir" -j "$jobs" --target $targets; then
    fail "fuzz build"
    return
  fi

  work=$(mktemp -d "${TMPDIR:-/tmp}/velorin-fuzz.XXXXXX") || { fail "fuzzing" "no temp folder"; return; }
  trap 'rm -rf "$work"' EXIT INT TERM
  # libFuzzer's own leak check covers each input; the sanitizers abort on any report.
  for t in $targets; do
    bin=$dir/fuzz/$t
    artifacts=$dir/artifacts/$t
    rm -rf "$artifacts"
    mkdir -p "$artifacts" "$work/$t"
    log=$work/$t.log

    if [ -d "fuzz/regressions/$t" ] && [ -n "$(ls -A "fuzz/regressions/$t")" ]; then
      echo "== $t: replaying fuzz/regressions/$t"
      if ! "$bin" -artifact_prefix="$artifacts/" "fuzz/regressions/$t"/* >"$log" 2>&1; then
        tail -40 "$log"
        fail "$t" "a saved crash came back; reproduce with $bin fuzz/regressions/$t/<file>"
        continue
      fi
    fi

    if [ "$fuzz_seconds" -eq 0 ]; then
      pass "$t" "FUZZ_SECONDS=0: saved crashes only"
      continue
    fi
    echo "== $t: fuzzing for ${fuzz_seconds} s"
    cp -R "fuzz/corpus/$t" "$work/$t/corpus"
    dict=""
    [ -f "fuzz/$t.dict" ] && dict="-dict=fuzz/$t.dict"
    # shellcheck disable=SC2086
    if "$bin" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" $dict \
        "$work/$t/corpus" >"$log" 2>&1; then
      runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$log")
      pass "$t" "${runs:-?} runs in ${fuzz_seconds} s"
    else
      grep -v '^#[0-9]' "$log" | tail -60
      crash=""
      for f in "$artifacts"/*; do [ -f "$f" ] && crash=$f && break; done
      fail "$t" "input kept as ${crash:-?}; reproduce with $bin ${crash:-<input>}"
    fi
  done
  rm -rf "$work"
}

start=$(date +%s)
for stage in $stages; do
  stage_start=$(date +%s)
  case $stage in
    asan) run_asan ;;
    fuzz) run_fuzz ;;
    *) echo "unknown stage: $stage (asan, fuzz)" >&2; exit 2 ;;
  esac
  note "$stage stage took $(( $(date +%s) - stage_start )) s"
done
echo "$summary"
echo "hardened checks took $(( $(date +%s) - start )) s"
echo "check-hardened: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
