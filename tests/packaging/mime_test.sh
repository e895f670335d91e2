#!/bin/sh
# The scheme file type as a desktop sees it: the package's magic compiled into
# a private mime database, then the type gio gives each file of the table
# fixtures/mime/types.
#
#   sh tests/packaging/mime_test.sh MIME_XML
set -eu
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/fixtures/mime
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export XDG_DATA_HOME="$scratch/share"
export XDG_DATA_DIRS=/usr/share
export XDG_CONFIG_HOME="$scratch/config"
# Local files only: no file-system daemon looked for on a session bus.
export GIO_USE_VFS=local
mkdir -p "$XDG_DATA_HOME/mime/packages" "$XDG_CONFIG_HOME"
cp "$1" "$XDG_DATA_HOME/mime/packages/velorin.xml"
update-mime-database "$XDG_DATA_HOME/mime"

fail=0
while read -r expected file; do
  case $expected in '' | '#'*) continue ;; esac
  got=$(gio info -a standard::content-type "$fixtures/$file" |
        sed -n 's/^ *standard::content-type: //p')
  if [ "$got" = "$expected" ]; then
    echo "ok   $file: $got"
  else
    echo "FAIL $file: $got, not $expected"
    fail=1
  fi
done <"$fixtures/types"
exit $fail
