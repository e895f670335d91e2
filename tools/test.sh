#!/bin/sh
# Builds Velorin with its tests and benchmarks and runs every test: the
# sanitizer build and the fuzzers first, then the main suite, whose ctest
# summary is the last line.
set -eu
cd "$(dirname "$0")/.."
. tools/packages.sh
# shellcheck disable=SC2086
sh tools/deps.sh $RUN_PACKAGES $TEST_PACKAGES
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test

sh tools/check-hardened.sh

ctest --test-dir build/test --output-on-failure
