#!/usr/bin/env bash
# Prepares a working directory for the editor from the sample game directory (data/) and starts the
# editor there: on the map given, or on data/maps/sample.map.
# The editor is taken from build/bin (DIVUDIRE_BUILD names another build directory); the working
# directory is editor-work in that build directory unless DIVUDIRE_WORKDIR names another.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="$root/data"
build="${DIVUDIRE_BUILD:-$root/build}"
editor="$build/bin/divudire"
work="${DIVUDIRE_WORKDIR:-$build/editor-work}"

if [ ! -x "$editor" ]; then
  echo "start-editor: $editor is missing; build first (bash scripts/run.sh)" >&2
  exit 1
fi
if [ $# -gt 0 ]; then
  map="$(realpath -- "$1")"
else
  map="$data/maps/sample.map"
fi

mkdir -p "$work"
# The editor finds its icons and prefabs beside its options file.
for dir in icons prefabs; do
  [ -e "$work/$dir" ] || ln -s "$data/$dir" "$work/$dir"
done
# Option values end at the first blank, so a base path with blanks goes through a link.
base="$data"
case "$base" in
  *" "*) ln -sfn "$data" "$work/game"; base="game" ;;
esac
# basepath and otdfile point into the sample game directory; every other setting the user made is kept.
ini="$work/divudire.ini"
{
  echo "basepath $base"
  echo "otdfile $base/divudire.otd"
  if [ -f "$ini" ]; then grep -v -i -E '^(basepath|otdfile)( |$)' "$ini" || true; fi
} > "$ini.tmp"
mv "$ini.tmp" "$ini"

cd "$work"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "start-editor: no display; starting the editor on a virtual one (xvfb-run)" >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$editor" "$map"
fi
exec "$editor" "$map"
