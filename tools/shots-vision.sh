#!/bin/sh
# Screenshots of every vision disorder at every grade in the evacuation corridor, the plan in view.
#   tools/shots-vision.sh [build-dir]     writes docs/screenshots/vision-<disorder>-<grade>.png
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
for script in tools/shots-vision/*.json; do
  disorder=$(basename "$script" .json)
  for grade in mild moderate severe; do
    SDL_VIDEODRIVER=offscreen "$build/evacvr" --vision-grade "$grade" --size 640x360 \
      --screenshot "docs/screenshots/vision-$disorder-$grade.png" --scene 0 --at 1 \
      --script "$script" | tail -n 1
  done
done
