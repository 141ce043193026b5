#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# build-fuzz/ and runs each for SECONDS (60 by default), starting from its committed corpus and
# reproducers under fuzz/.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]     TARGET: zip, settings, translator, plot
#
# Exits non-zero on any crash, hang (an input running longer than PER_INPUT seconds), leak,
# memory over MEMORY_MB or sanitizer report, and prints the path of the input that does it. New
# inputs found are kept in build-fuzz/corpus/TARGET for the next run; a finding belongs, once
# mended, in fuzz/reproducers/TARGET so that the tests replay it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

seconds="${1:-60}"
[ $# -gt 0 ] && shift
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: $0 [SECONDS [TARGET...]]" >&2; exit 2; }
per_input="${PER_INPUT:-20}"
memory_mb="${MEMORY_MB:-2048}"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  # Every target fuzz/CMakeLists.txt declares.
  mapfile -t targets < <(sed -n 's/^vellix_fuzz_target(\([a-z_]*\) .*/\1/p' "$VELLIX_ROOT/fuzz/CMakeLists.txt")
fi

vellix_install_missing "${VELLIX_CLANG_PACKAGES[@]}"
vellix_sanitizer_environment
build="$VELLIX_ROOT/build-fuzz"
cmake -S "$VELLIX_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELLIX_FUZZ=ON -DVELLIX_BUILD_TESTS=OFF -DVELLIX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

failed=0
for target in "${targets[@]}"; do
  work="$build/corpus/$target" findings="$build/findings/$target" log="$build/fuzz-$target.log"
  mkdir -p "$work" "$findings"
  inputs=("$VELLIX_ROOT/fuzz/corpus/$target")
  [ -d "$VELLIX_ROOT/fuzz/reproducers/$target" ] && inputs+=("$VELLIX_ROOT/fuzz/reproducers/$target")
  options=(-max_total_time="$seconds" -timeout="$per_input" -rss_limit_mb="$memory_mb"
           -artifact_prefix="$findings/" -print_final_stats=1)
  case "$target" in translator | plot) options+=(-dict="$VELLIX_ROOT/fuzz/hpgl.dict") ;; esac
  echo "fuzz_$target: $seconds s"
  if "$build/fuzz/fuzz_$target" "${options[@]}" "$work" "${inputs[@]}" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    failed=1
    echo "fuzz_$target FAILED (log: $log)" >&2
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|.*check failed)' "$log" | head -n 5 >&2 || true
    reproducer="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)"
    echo "reproducer: ${reproducer:-none written (see the log)}" >&2
  fi
done
exit "$failed"
