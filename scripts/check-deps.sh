#!/usr/bin/env bash
# Proves that every package the build read from is installed by scripts/install-deps.sh: each file
# under /usr that the last build used (header dependencies, libraries and tools in build.ninja, the
# package configuration directories of CMakeCache.txt) must belong to a package that install-deps.sh
# names or to a hard dependency of one. A package that is merely present on this machine fails here
# instead of on a user's fresh install.
# Usage: scripts/check-deps.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

if [ ! -f "$build/build.ninja" ] || [ ! -f "$build/CMakeCache.txt" ]; then
  echo "check-deps: no Ninja build in '$build'; build first" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 1. Files under /usr the build read.
{
  ninja -C "$build" -t deps | sed -n 's/^ \+\(\/usr\/.*\)$/\1/p'
  grep -o '/usr/[^ :$|;"]*' "$build/build.ninja"
  # Package configuration directories: the files inside them are what CMake read.
  sed -n 's/^[A-Za-z0-9_]*_DIR:[A-Z]*=\(\/usr\/.*\)$/\1/p' "$build/CMakeCache.txt" | while read -r dir; do
    if [ -d "$dir" ]; then find "$dir" -maxdepth 1 -type f -name '*.cmake'; else echo "$dir"; fi
  done
} | sort -u >"$work/files"
# Only regular files name a package; directories belong to many.
while read -r f; do if [ -f "$f" ]; then echo "$f"; fi; done <"$work/files" >"$work/used"
if [ ! -s "$work/used" ]; then
  echo "check-deps: found no files under /usr in the build; nothing to check" >&2
  exit 2
fi

# 2. Their packages. dpkg -S takes many paths at once; a path it cannot place is retried through its
#    real path (symlinks into another folder).
owners() { dpkg -S "$@" 2>/dev/null | sed 's/: \/.*$//' | tr ',' '\n' | sed 's/^ *//; s/:.*$//' ; }
xargs -d '\n' -a "$work/used" sh -c 'dpkg -S "$@" 2>/dev/null' _ >"$work/owned" || true
sed 's/^.*: \(\/.*\)$/\1/' "$work/owned" | sort -u >"$work/placed"
sort -u "$work/used" | comm -23 - "$work/placed" >"$work/unplaced"
: >"$work/orphans"
while read -r f; do
  real=$(readlink -f "$f")
  pkg=$(owners "$real" | head -n 1)
  if [ -n "$pkg" ]; then echo "$pkg: $f" >>"$work/owned"; else echo "$f" >>"$work/orphans"; fi
done <"$work/unplaced"

# package -> one file it supplied (for the message)
sed 's/^\(.*\): \(\/.*\)$/\1\t\2/' "$work/owned" | while IFS=$'\t' read -r pkgs file; do
  echo "$pkgs" | tr ',' '\n' | sed 's/^ *//; s/:.*$//' | while read -r p; do printf '%s\t%s\n' "$p" "$file"; done
done | sort -u -k1,1 >"$work/packages"

# 3. What install-deps.sh installs: the named packages and their hard dependencies.
mapfile -t named < <(bash scripts/install-deps.sh --list)
apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks --no-replaces \
  --no-enhances "${named[@]}" 2>/dev/null |
  sed -n 's/^\([^ <][^ ]*\)$/\1/p; s/^ *|\?\(Pre\)\?Depends: \([^<][^ ]*\)$/\2/p' |
  sed 's/:.*$//' | sort -u >"$work/allowed"
printf '%s\n' "${named[@]}" | sort -u | sort -u - "$work/allowed" -o "$work/allowed"

status=0
while IFS=$'\t' read -r pkg file; do
  if ! grep -qxF "$pkg" "$work/allowed"; then
    echo "check-deps: package '$pkg' (for example $file) is used by the build but not installed by scripts/install-deps.sh" >&2
    status=1
  fi
done <"$work/packages"
while read -r f; do
  echo "check-deps: $f is used by the build but belongs to no package" >&2
  status=1
done <"$work/orphans"

if [ "$status" -eq 0 ]; then
  echo "check-deps: $(wc -l <"$work/used") files from $(wc -l <"$work/packages") packages, all installed by scripts/install-deps.sh"
fi
exit "$status"
