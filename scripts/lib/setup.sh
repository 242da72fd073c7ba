# Shared by scripts/run and scripts/test: installs what the build needs and
# configures and builds one build folder.

RADIO_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsimdjson-dev libpugixml-dev libicu-dev
  libcpp-httplib-dev libssl-dev
  libpng-dev libjpeg62-turbo-dev libcairo2-dev libpango1.0-dev librlottie-dev fonts-open-sans fonts-dejavu-core fonts-symbola fontconfig
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-alsa
  # The benchmarks' anchor: one fetch by curl's command.
  curl
  # The web engine of the web views (WebKitGTK) and the virtual display it
  # draws on.
  libwebkit2gtk-4.1-dev xvfb xauth
)
# scripts/fuzz only: clang with its libFuzzer and sanitizer runtimes.
RADIO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

radio_ensure_packages() {
  local missing=()
  for p in "${RADIO_PACKAGES[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

radio_jobs() { echo "${RADIO_JOBS:-$(nproc 2>/dev/null || echo 4)}"; }

# radio_build <folder> <cmake options...>
radio_build() {
  local dir="$1"; shift
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/radio-ccache}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
  # Paths below the checkout are hashed relative to it, so that another
  # checkout of the same code finds the same cached objects.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$(radio_jobs)"
}
