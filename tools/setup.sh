# Shared by run.sh and test.sh: installs the Debian packages the build needs, then configures and
# builds one tree. Sourced, not run.

EVACVR_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libglm-dev nlohmann-json3-dev libsdl2-dev libcurl4-openssl-dev libcpp-httplib-dev
  libssl-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libstb-dev fonts-dejavu-core
  libsqlite3-dev googletest libgtest-dev libgmock-dev libbenchmark-dev python3
  espeak-ng sox
)
# Pages looked at headless: the study report (tools/report-screenshot.sh).
EVACVR_PACKAGES+=(chromium)
EVACVR_PACKAGES+=(libqrencode-dev)  # the collector's QR code of the page's address

evacvr_die() {
  echo "evacvr setup: $*" >&2
  exit 1
}

# Installs whatever of EVACVR_PACKAGES is missing (through sudo when not root); nothing when all
# are present.
evacvr_ensure_packages() {
  local missing=()
  local p
  for p in "${EVACVR_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "evacvr setup: installing ${missing[*]}" >&2
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || evacvr_die "missing packages (${missing[*]}) and no sudo to install them"
    sudo=(sudo)
  fi
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq ||
    evacvr_die "apt-get update failed"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" ||
    evacvr_die "could not install: ${missing[*]}"
}

# evacvr_configure DIR [cmake options...]: options not given keep their cached values.
evacvr_configure() {
  local dir=$1
  shift
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1 ||
    { cat "$dir/configure.log" >&2; evacvr_die "configuring $dir failed (log above)"; }
}

# evacvr_compile DIR [targets...]: builds the targets (all when none is given).
evacvr_compile() {
  local dir=$1
  shift
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$dir" "${targets[@]}" || evacvr_die "building $dir failed (errors above)"
}

# clang with its libFuzzer runtime, for the fuzz harnesses (tools/test-fuzz.sh).
evacvr_ensure_fuzz_packages() {
  local EVACVR_PACKAGES=(clang libclang-rt-14-dev)
  evacvr_ensure_packages
}

# The page for phones (tools/web-build.sh) and its browser tests (tools/test-web.sh): the
# packages above and these. node and npm come from Debian only where the machine has none.
evacvr_web_packages() {
  EVACVR_PACKAGES+=(emscripten chromium gzip)
  command -v npm >/dev/null || EVACVR_PACKAGES+=(nodejs npm)
  evacvr_ensure_packages
}

# evacvr_web_driver DIR: the page's browser driver (tools/web-test/browser.mjs) with its pinned
# puppeteer-core in DIR; npm runs only when the pinned versions changed.
evacvr_web_driver() {
  local dir=$1
  mkdir -p "$dir"
  cp tools/web-test/package.json tools/web-test/package-lock.json tools/web-test/browser.mjs "$dir/"
  if ! cmp -s tools/web-test/package-lock.json "$dir/node_modules/.package-lock.json.evacvr" 2>/dev/null; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error) || evacvr_die "npm ci failed"
    cp tools/web-test/package-lock.json "$dir/node_modules/.package-lock.json.evacvr"
  fi
}
