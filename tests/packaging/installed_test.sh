#!/bin/sh
# Installs the build into a scratch prefix and checks it as a desktop sees it:
# the files are there, the installed program answers its command line and
# loads each example scheme from where its Load dialog starts, and,
# with the prefix as the user's data folder, a scheme file is of the scheme
# type (by its content) while another .ini file stays plain text, and the
# scheme type opens with the menu entry.
#
#   sh tests/packaging/installed_test.sh BUILD_DIR
set -eu
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail=0
check() {  # what, command...
  what=$1
  shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; fail=1; fi
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/velorin share/applications/velorin.desktop share/mime/packages/velorin.xml \
         share/man/man1/velorin.1.gz share/doc/velorin/changelog.gz \
         share/doc/velorin/copyright; do
  check "installed $f" test -f "$prefix/$f"
done
# The Load dialog starts in <bindir>/../share/velorin/schemes.
schemes="$prefix/bin/../share/velorin/schemes"
# The example schemes, as the script's arguments from here on.
set -- "King Scale.ini" "Queen Scale.ini" "Prince Scale.ini" "Princess Scale.ini"
check "man page is compressed" sh -c "gzip -t '$prefix/share/man/man1/velorin.1.gz'"
check "man page names the options" sh -c \
  "gzip -dc '$prefix/share/man/man1/velorin.1.gz' | grep -q -- 'version'"

version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/velorin" --version)
check "installed program prints its version" test "$version" = "Velorin 1.0"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/velorin" --help)
check "installed program prints its usage" sh -c "printf '%s' \"\$1\" | grep -q 'SCHEME'" - "$help"

# Loaded from the command line, each scheme colours Path13 (white in the
# built-in scheme, which is what a scheme that failed to load would give).
# shellcheck disable=SC2317  # called through check
loads() {  # scheme file
  css="$scratch/loaded.css"
  rm -f "$css"
  env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/velorin" --export "$css" "$1" &&
    grep -q -- '--path13: #' "$css" && ! grep -q -- '--path13: #FFFFFF' "$css"
}
for f in "$@"; do
  check "installed '$f' where the Load dialog looks" test -f "$schemes/$f"
  check "installed program loads '$f'" loads "$schemes/$f"
done

export XDG_DATA_HOME="$prefix/share"
export XDG_DATA_DIRS=/usr/share
export XDG_CONFIG_HOME="$scratch/config"
export XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# What the package's triggers do on installation.
update-mime-database "$XDG_DATA_HOME/mime"
update-desktop-database "$XDG_DATA_HOME/applications"

files=$scratch/files
mkdir -p "$files"
for f in "$@"; do cp "$schemes/$f" "$files/$f"; done
printf '[General]\r\nName=x\r\n\r\n[Colors]\r\nKether=255\r\n' >"$files/later section.ini"
printf '\357\273\277[Colors]\nKether=255\n' >"$files/with mark.ini"
printf '[Colors]\nKether=255\n' >"$files/no extension"
printf '[Settings]\nColors=3\nName=x\n' >"$files/settings.ini"
printf '; [Colors] only in a comment\n[Other]\nx=1\n' >"$files/comment.ini"

type_of() {
  gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'
}
for f in "$@" "later section.ini" "with mark.ini" "no extension"; do
  check "'$f' is a scheme" test "$(type_of "$files/$f")" = application/x-velorin-scheme
done
for f in settings.ini comment.ini; do
  check "'$f' stays plain text" test "$(type_of "$files/$f")" = text/plain
done
check "the scheme type is plain text underneath" \
  grep -qx 'application/x-velorin-scheme text/plain' "$XDG_DATA_HOME/mime/subclasses"
# A menu entry counts only where its program is on the PATH.
check "the menu entry opens the scheme type" sh -c \
  "PATH='$prefix/bin':\$PATH gio mime application/x-velorin-scheme | grep -q velorin.desktop"

exit $fail
