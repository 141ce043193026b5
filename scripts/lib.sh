# Shared by run.sh, test.sh and fuzz.sh: install what is missing, then build into build/ (or
# another folder). Sourced, not run.

VELLIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELLIX_BUILD="$VELLIX_ROOT/build"

# Debian 12 packages the build, the tests and the benchmarks need.
# fonts-dejavu-core: Qt finds no font at all on a bare machine, and the
# toolbar captions would render as empty boxes under Xvfb.
# xdg-utils, shared-mime-info, desktop-file-utils, libfile-mimeinfo-perl: the
# tests check the viewer's desktop files with the desktop's own tools
# (xdg-mime answers a file's type through libfile-mimeinfo-perl's mimetype
# outside a desktop session).
# poppler-utils: the print tests print to a PDF file and read its page's
# pixels back through pdftoppm.
VELLIX_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  xdg-utils shared-mime-info desktop-file-utils libfile-mimeinfo-perl
  poppler-utils
)

# On top, for the sanitized build and the fuzz targets: clang with its sanitizer and libFuzzer
# runtimes, and the symbolizer that turns the addresses in their reports into source lines.
VELLIX_CLANG_PACKAGES=(clang libclang-rt-14-dev llvm)

# Run-time settings of the sanitizers, for every instrumented program and what it starts.
# Leaks are reported only outside the system libraries listed in the suppression file.
vellix_sanitizer_environment() {
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export LSAN_OPTIONS="suppressions=$VELLIX_ROOT/scripts/lsan-system.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}

# Installs the packages of VELLIX_PACKAGES and those given as arguments that are missing.
vellix_install_missing() {
  local missing=() pkg
  for pkg in "${VELLIX_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# vellix_build [FOLDER CMAKE-ARGUMENTS...]: the release build in build/, or a build in FOLDER
# configured with the given arguments.
vellix_build() {
  local dir="${1:-$VELLIX_BUILD}"
  [ $# -gt 0 ] && shift
  [ $# -gt 0 ] || set -- -DCMAKE_BUILD_TYPE=Release
  cmake -S "$VELLIX_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}
