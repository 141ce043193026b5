#!/usr/bin/env bash
# Build Vellix and open a plot: the given file, or the bundled example.
# Without a display the plot is rendered to a PNG instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The bundled example is full HPGL: the viewer translates it on opening.
plot="${1:-$VELLIX_ROOT/examples/house.hpgl}"

vellix_install_missing
vellix_build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  png="$VELLIX_BUILD/$(basename "${plot%.*}").png"
  "$VELLIX_BUILD/viewer/vellix" --render "$png" "$plot"
  echo "No display available: rendered $plot to $png"
else
  exec "$VELLIX_BUILD/viewer/vellix" "$plot"
fi
