#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each one for SECONDS on its seeds
# (the sample data, the test fixtures, files the command-line tool makes from them) and on the
# regression inputs in fuzz/regression/. Usage: scripts/fuzz.sh SECONDS [TARGET...]
# Every run is bounded: a regression input may take 300 s, any other input 10 s, and each 2 GB at
# most. A target that finds a crash, a leak, undefined behaviour, a timeout or an out-of-memory
# input fails the script (after all targets have run); what it found is kept in
# build-fuzz/fuzz-artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() { echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
seconds=$1
shift
[[ $seconds =~ ^[1-9][0-9]*$ ]] || usage
all_targets=(map lev options entdefs shaders bmp tga jpg stm 3ds compile)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $t "* ]] || { echo "fuzz.sh: no target '$t' (${all_targets[*]})" >&2; exit 2; }
done

build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDIVUDIRE_FUZZ=ON \
  -DDIVUDIRE_GUI=OFF -DDIVUDIRE_TESTS=OFF -DDIVUDIRE_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz -j "$(nproc)"

# Seeds are assembled afresh each run; the corpus each target grows is kept between runs.
seeds=$build/fuzz-seeds
regression=$build/fuzz-regression
rm -rf "$seeds" "$regression"
mkdir -p "$build/fuzz-corpus" "$build/fuzz-artifacts" "$build/fuzz-logs"
add_seeds() {  # TARGET FILE... (named after their paths: two folders may hold the same name)
  local target=$1 file
  shift
  mkdir -p "$seeds/$target"
  for file in "$@"; do cp "$file" "$seeds/$target/${file//\//_}"; done
}
add_seeds map data/maps/*.map data/prefabs/*.map tests/fixtures/*.map
add_seeds compile data/maps/box.map data/prefabs/*.map tests/fixtures/*.map
add_seeds options fuzz/seeds/options/*
add_seeds entdefs data/divudire.otd
add_seeds shaders data/scripts/*.shader
add_seeds bmp $(find data -name '*.bmp')
add_seeds tga $(find data -name '*.tga')
add_seeds jpg $(find data -name '*.jpg')
cli=$build/bin/divudire-cli
mkdir -p "$seeds/lev" "$seeds/stm" "$seeds/3ds"
# A compiled level without its lightmap page: 6 KB instead of 530, so it mutates a hundred times faster.
(cd "$seeds/lev" && "$cli" compile "$root/data/maps/box.map" box.lev --threads 1 >/dev/null &&
  awk '/^NLMAPS:/ { print "NLMAPS: 0\r"; skip = 1; next } /^GRIDSIZE:/ { skip = 0 } !skip' box.lev > no_pages.lev &&
  find . -type f ! -name no_pages.lev -delete)
"$cli" mesh-export data/maps/sample.map "$seeds/stm/sample.stm" >/dev/null
"$cli" mesh-export data/maps/sample.map "$seeds/3ds/sample.3ds" >/dev/null

# The map of 50 patches of 65 x 65 whose control points are written "()" (made here: 440 KB).
mkdir -p "$regression/map"
{
  row="($(printf '()%.0s' $(seq 65)))"
  printf '{\n"classname" "worldspawn"\n'
  for _ in $(seq 50); do
    printf '{\npatchDef2\n{\nzemin/tahta\n( 65 65 0 0 0 )\n(\n'
    for _ in $(seq 65); do printf '%s\n' "$row"; done
    printf ')\n}\n}\n'
  done
  printf '}\n'
} > "$regression/map/patches_without_points.map"

failed=()
report_failure() {  # TARGET STATUS LOG
  echo "fuzz_$1: FAILED (exit $2); see $3" >&2
  grep -m 3 -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$3" >&2 || true
  failed+=("$1")
}
for t in "${targets[@]}"; do
  # Absolute paths: the compile target works in a folder of its own.
  # 1. The regression inputs, each run once: they are the slow and large inputs found before, and
  #    one may take a few minutes under the sanitizers, so they have a bound of their own.
  regressions=()
  for dir in "$root/fuzz/regression/$t" "$regression/$t"; do
    [ -d "$dir" ] && regressions+=("$dir"/*)
  done
  [ "$t" = map ] && regressions+=("$root/fuzz/regression/compile"/*)
  if [ ${#regressions[@]} -gt 0 ]; then
    log=$build/fuzz-logs/$t-regression.log
    status=0
    start=$(date +%s)
    DIVUDIRE_FUZZ_ANY_EXTENT=1 "$build/bin/fuzz_$t" -timeout=300 -rss_limit_mb=2048 -artifact_prefix="$build/fuzz-artifacts/$t-" \
      "${regressions[@]}" >"$log" 2>&1 || status=$?
    if [ $status -eq 0 ]; then
      echo "fuzz_$t: ${#regressions[@]} regression input(s) pass in $(($(date +%s) - start)) s"
    else
      report_failure "$t" $status "$log"
    fi
  fi
  # 2. The campaign on the seeds and the corpus grown so far, 10 s at most per input.
  extra=()
  [ "$t" = compile ] && extra+=(-max_len=4096)
  mkdir -p "$build/fuzz-corpus/$t"
  log=$build/fuzz-logs/$t.log
  status=0
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/fuzz/dict/$t.dict" -artifact_prefix="$build/fuzz-artifacts/$t-" "${extra[@]}" \
    "$build/fuzz-corpus/$t" "$seeds/$t" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    echo "fuzz_$t: ${runs:-?} runs in ${seconds} s"
  else
    report_failure "$t" $status "$log"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: ${#failed[@]} target(s) failed: ${failed[*]}" >&2
  exit 1
fi
