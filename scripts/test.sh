#!/usr/bin/env bash
# Build Vellix and run every test.
#
#   scripts/test.sh              the release build in build/
#   scripts/test.sh --sanitize   a clang build with AddressSanitizer and UndefinedBehaviorSanitizer
#                                in build-sanitize/: any memory fault, leak or undefined behaviour
#                                fails the test it happens in
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

case "${1:-}" in
  "")
    vellix_install_missing
    vellix_build
    build="$VELLIX_BUILD"
    ;;
  --sanitize)
    vellix_install_missing "${VELLIX_CLANG_PACKAGES[@]}"
    vellix_sanitizer_environment
    build="$VELLIX_ROOT/build-sanitize"
    # The benchmarks are not built: ctest never runs them, and their speed means nothing here.
    vellix_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DVELLIX_SANITIZE=ON -DVELLIX_BUILD_BENCH=OFF
    ;;
  *)
    echo "usage: $0 [--sanitize]" >&2
    exit 2
    ;;
esac

cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
