#!/bin/sh
# Screenshots of the participant's body: the hands, the floating skip control, the avatar seen
# looking down. Each is reached from the menu by a script in tools/shots-body/; kept small.
#   tools/shots-body.sh [build-dir]     writes docs/screenshots/<name>.png
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
for script in tools/shots-body/*.json; do
  name=$(basename "$script" .json)
  SDL_VIDEODRIVER=offscreen "$build/evacvr" --screenshot "docs/screenshots/$name.png" \
    --scene 0 --at 0.5 --size 640x360 --script "$script"
done
