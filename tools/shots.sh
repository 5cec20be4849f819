#!/bin/sh
# Screenshots of the evacuation scene, each reached from the menu by a script in tools/shots/.
#   tools/shots.sh [build-dir]     writes docs/screenshots/evacuation-<name>.png
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
for script in tools/shots/*.json; do
  name=$(basename "$script" .json)
  SDL_VIDEODRIVER=offscreen "$build/evacvr" --screenshot "docs/screenshots/evacuation-$name.png" \
    --scene 0 --at 1 --size 960x540 --script "$script"
done
