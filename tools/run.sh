#!/bin/sh
# Builds Velorin and starts it.
set -eu
cd "$(dirname "$0")/.."
. tools/packages.sh
# shellcheck disable=SC2086
sh tools/deps.sh $RUN_PACKAGES
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELORIN_TESTS=OFF -DVELORIN_BENCH=OFF >/dev/null
cmake --build build/release --target velorin
exec build/release/src/velorin
