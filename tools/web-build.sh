#!/usr/bin/env bash
# Builds the page for participants' phones into build-web/ (index.html is the start page):
#   tools/web-build.sh
# The clips are made by the native build (build/) and carried as 8-bit PCM: the same frame count
# and rate as the source, so every clip's length, which timings depend on, stays that of the
# source. Serve the folder with: build/collector/evacvr-collect serve --web build-web
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
evacvr_web_packages

out=build-web
[ -f build/CMakeCache.txt ] || evacvr_configure build
evacvr_compile build clips >&2

# Clips: converted only when the source is newer, several at a time.
mkdir -p "$out/clips"
(cd build/clips && find . -name '*.wav' -print0) |
  xargs -0 -P "$(nproc)" -I{} sh -c '
    src="build/clips/$1"; dst="$2/clips/$1"
    [ "$dst" -nt "$src" ] && exit 0
    mkdir -p "$(dirname "$dst")"
    sox "$src" -e unsigned-integer -b 8 "$dst.tmp.wav" && mv "$dst.tmp.wav" "$dst"
  ' _ {} "$out" || evacvr_die "converting the clips failed"
# Clips whose source is gone go too.
(cd "$out/clips" && find . -name '*.wav') | while read -r f; do
  [ -f "build/clips/$f" ] || rm -f "$out/clips/$f"
done

# The optimizer of Debian's emscripten needs Debian's node modules.
export NODE_PATH=/usr/share/nodejs
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$out/cmake/CMakeCache.txt" ]; then
  mkdir -p "$out/cmake"
  emcmake cmake -S . -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
    -DEVACVR_WEB_CLIPS_DIR="$PWD/$out/clips" >"$out/cmake/configure.log" 2>&1 ||
    { cat "$out/cmake/configure.log" >&2; evacvr_die "configuring the web build failed"; }
fi
cmake --build "$out/cmake" || evacvr_die "the web build failed (errors above)"

cp "$out/cmake/evacvr.js" "$out/cmake/evacvr.wasm" "$out/cmake/evacvr.data" "$out/"
cp app/web/page/index.html app/web/page/start.js "$out/"
# The service worker keeps each build's files under a name of their own.
build_id=$(cd "$out" && cat evacvr.js evacvr.wasm evacvr.data index.html start.js | sha256sum | cut -c1-16)
sed "s/@BUILD@/$build_id/" app/web/page/sw.js >"$out/sw.js"
# Compressed once here; the collector serves these to browsers that accept gzip.
for f in evacvr.js evacvr.wasm evacvr.data; do
  [ "$out/$f.gz" -nt "$out/$f" ] || gzip -9 -k -f "$out/$f"
done
echo "evacvr: the page is in $out/ (start page $out/index.html)" >&2
