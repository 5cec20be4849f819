#!/bin/sh
# Screenshots of the tutorial room and the reflection walk, each reached from the menu by a script
# in tools/shots-walks/.
#   tools/shots-walks.sh [build-dir]     writes docs/screenshots/<name>.png
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
for script in tools/shots-walks/*.json; do
  name=$(basename "$script" .json)
  SDL_VIDEODRIVER=offscreen "$build/evacvr" --screenshot "docs/screenshots/$name.png" \
    --scene 0 --at 0.5 --size 960x540 --script "$script"
done
