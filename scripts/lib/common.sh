# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/run, scripts/test and scripts/package: packages, privilege, build.
# shellcheck shell=bash

REPO_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_DIR=${SONALUME_BUILD_DIR:-$REPO_DIR/build}

BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libqt6opengl6-dev libgl-dev
                libxcb1-dev libxcb-xfixes0-dev libxcb-shm0-dev libpulse-dev libwayland-dev wayland-protocols libkissfft-dev libpugixml-dev libzip-dev libpipewire-0.3-dev)
RUNTIME_PACKAGES=(qt6-qpa-plugins libqt6dbus6 qt6-translations-l10n fonts-dejavu-core fonts-noto-cjk
                  shared-mime-info desktop-file-utils xdg-utils)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev
               xvfb openbox tint2 picom pulseaudio pulseaudio-utils xdotool x11-utils
               x11-xserver-utils imagemagick sox xclip x11-apps tesseract-ocr tesseract-ocr-eng
               tesseract-ocr-chi-sim libglib2.0-bin zip unzip python3
               pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon
               sway swaybg xwayland grim wev iproute2 cava clang-format clang-tidy)
# scripts/package: the Debian package (CPack runs dpkg-shlibdeps, which needs
# file) and the checks of its files.
PACKAGE_PACKAGES=(dpkg-dev file gzip lintian desktop-file-utils appstream man-db)
# scripts/test --sanitize: clang with its sanitizer and libFuzzer runtimes.
SANITIZE_PACKAGES=(clang libclang-rt-14-dev)
# tests/fuzz/run_fuzzers.sh: the same compiler and runtimes.
FUZZ_PACKAGES=("${SANITIZE_PACKAGES[@]}")

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs only what is missing, so a second run costs nothing.
install_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_project() {
  local build_type=${1:-RelWithDebInfo}
  shift || true
  cmake -S "$REPO_DIR" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@" >/dev/null
  cmake --build "$BUILD_DIR" -- -j"$(nproc)"
}

# Every sanitizer report fails the process that meets it; leaks that only
# the system libraries make are listed in the suppressions file.
use_sanitizer_options() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$REPO_DIR/tests/sanitizer/leaks.supp:print_suppressions=0
}
