# skip WHY: a desktop test without its tools skips (ctest's 77), except in
# CI, whose machine installs everything tools/packages.sh lists: there a
# missing tool is a failure, so that a test never passes by not running.
skip() {
  if [ -n "${CI:-}" ]; then
    echo "FAIL: $1 (CI installs what tools/packages.sh lists)"
    exit 1
  fi
  echo "SKIP: $1"
  exit 77
}
