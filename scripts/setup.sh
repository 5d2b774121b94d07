#!/usr/bin/env bash
# Installs what is missing, builds, then plays or tests.
#   scripts/setup.sh play [game options]   build and start the game
#   scripts/setup.sh test                  build and run the whole suite (normal, ASan+UBSan, TSan,
#                                          and the fuzz targets built with clang)
#   scripts/setup.sh build [preset]        only build (release by default)
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config git clang libclang-rt-dev python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libsdl2-dev libsdl2-mixer-dev libglew-dev libimgui-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libstb-dev libcpp-httplib-dev libtinygltf-dev
  xvfb xauth libgl1-mesa-dri libgles-dev imagemagick
  fonts-dejavu-core
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

JOBS=$(nproc)

# The test command builds with warnings as errors, as CI does. Play and build leave the
# setting as the build folder has it, so switching commands does not rebuild everything.
CONFIGURE_EXTRA=()

build() {
  local preset=${1:-release}
  local log
  log=$(mktemp)
  # Quiet when it works; the compiler's own words when it does not.
  if ! { cmake --preset "$preset" "${CONFIGURE_EXTRA[@]}" && cmake --build --preset "$preset" -j "$JOBS"; } >"$log" 2>&1; then
    grep -E 'error|Error|warning' "$log" | head -40
    tail -20 "$log"
    rm -f "$log"
    echo "Build ($preset) failed" >&2
    exit 1
  fi
  grep -E 'warning:' "$log" | head -20 || true
  rm -f "$log"
}

run_tests() {
  # The test presets carry each build's settings (time-out, sanitizer options).
  ctest --preset "$1" -j "$JOBS"
}

cmd=${1:-play}
[ $# -gt 0 ] && shift
install_missing
case "$cmd" in
  play)
    build release
    exec ./build/app/pickup "$@"
    ;;
  build)
    build "${1:-release}"
    ;;
  test)
    CONFIGURE_EXTRA=(-DPICKUP_WERROR=ON)
    presets=(release asan tsan fuzz)
    [ $# -gt 0 ] && presets=("$@")
    for p in "${presets[@]}"; do
      echo "== $p build"
      build "$p"
      echo "== $p tests"
      run_tests "$p"
    done
    ;;
  *)
    echo "usage: $0 play [game options] | test [release|asan|tsan|fuzz ...] | build [preset]" >&2
    exit 2
    ;;
esac
