#!/bin/bash
# `vellix --render` over a large generated simple-HPGL file (100 MB unless
# MEGABYTES is given): elapsed time and peak memory, and the same for
# `hp2xx -m png` on the same file when hp2xx is installed (Debian package
# hp2xx; for this comparison only, never needed to build or test).
#   bash bench/viewer_huge_render.sh [BUILD_DIR] [MEGABYTES]
set -euo pipefail
build=${1:-build}
megabytes=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config" "$work/cache" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime

"$build/bench/bench_viewer_plot_file" "$work/plot.plt" "$megabytes"

# Prints the elapsed seconds and the peak resident memory of one run.
measure() {
    local name=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1 || echo "$name: exit status $?"
    read -r seconds kilobytes <"$work/time"
    printf '%-28s %8s s  %8d MB peak\n' "$name" "$seconds" $((kilobytes / 1024))
}

measure "vellix --render (png)" "$build/viewer/vellix" --render "$work/vellix.png" "$work/plot.plt"
if command -v hp2xx >/dev/null; then
    measure "hp2xx -m png" hp2xx -q -m png -f "$work/hp2xx.png" "$work/plot.plt"
else
    echo "hp2xx not installed: apt-get install hp2xx for the comparison"
fi
