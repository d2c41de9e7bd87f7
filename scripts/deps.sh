#!/usr/bin/env bash
# Installs the Debian packages that building, testing and playing need, when they are missing.
# Sourced by ./play and ./test; safe to run again (it only installs what is absent).
set -euo pipefail

CARDMIRE_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libspdlog-dev libfmt-dev libsqlite3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fonts-dejavu-core fonts-noto-cjk
  xvfb xauth
  # The fuzz targets: clang and the runtime that -fsanitize=fuzzer,address,undefined links
  # (libclang_rt.*), which clang only recommends, and recommends are not installed.
  clang libclang-rt-14-dev
)

cardmire_missing_packages() {
  local missing=()
  for p in "${CARDMIRE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

cardmire_install_deps() {
  local missing
  missing=$(cardmire_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages: $missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "error: packages are missing ($missing) and this user cannot install them (no root, no sudo)." >&2
      return 1
    fi
  fi
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  # shellcheck disable=SC2086
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

cardmire_jobs() {
  local n
  n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}
