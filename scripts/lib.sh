# Shared by run.sh and test.sh: install what is missing, then build into build/.
# Sourced, not run.

VELLIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VELLIX_BUILD="$VELLIX_ROOT/build"

# Debian 12 packages the build, the tests and the benchmarks need.
# fonts-dejavu-core: Qt finds no font at all on a bare machine, and the
# toolbar captions would render as empty boxes under Xvfb.
# xdg-utils, shared-mime-info, desktop-file-utils, libfile-mimeinfo-perl: the
# tests check the viewer's desktop files with the desktop's own tools
# (xdg-mime answers a file's type through libfile-mimeinfo-perl's mimetype
# outside a desktop session).
VELLIX_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libgl-dev
  zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  xdg-utils shared-mime-info desktop-file-utils libfile-mimeinfo-perl
)

vellix_install_missing() {
  local missing=() pkg
  for pkg in "${VELLIX_PACKAGES[@]}"; do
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

vellix_build() {
  cmake -S "$VELLIX_ROOT" -B "$VELLIX_BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$VELLIX_BUILD" -j"$(nproc)"
}
