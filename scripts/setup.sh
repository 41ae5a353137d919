# Sourced by the other scripts: installs what a fresh Debian 12 machine lacks.
# shellcheck shell=bash

ASRKIT_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libcli11-dev nlohmann-json3-dev
  # the zlib wrappers of compressed archives
  zlib1g-dev
  qt6-base-dev libgl-dev
  # Play and Stop in the window's sound preview (optional: the build goes on without)
  qt6-multimedia-dev
  libstb-dev
  # the oracles the preview's tests compare our decoders with
  libsquish-dev libsndfile1-dev
  fonts-wine fonts-dejavu-core
  xvfb xauth
)

# Tools the tests compare our decoding and our files with, and drive the
# window on Xvfb with (real keys and clicks, the clipboard).
ASRKIT_TEST_PACKAGES=(imagemagick sox clang libclang-rt-14-dev python3 xdotool xclip)

# What scripts/package-deb needs beyond the build: dpkg-shlibdeps computes the
# package's dependencies, with file(1) to find the programs.
ASRKIT_PACKAGING_PACKAGES=(dpkg-dev file)

# What scripts/package-windows builds the zip and the installer with: the
# cross compiler, zip, and NSIS (Debian's has the 64-bit stubs).
ASRKIT_WINDOWS_PACKAGING_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev zip nsis)

# What scripts/test-package-deb checks the installed package with: the
# desktop's MIME and menu databases and the tools that query them, man, and
# a window finder under Xvfb.
ASRKIT_PACKAGE_TEST_PACKAGES=(shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl
                              man-db xdotool x11-utils)

asrkit_install_missing() {
  local missing=()
  local pkg
  for pkg in "${ASRKIT_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

asrkit_build() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
}
