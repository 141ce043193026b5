#!/usr/bin/env bash
# Build Vellix and run every test.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

vellix_install_missing
vellix_build

cd "$VELLIX_BUILD"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
