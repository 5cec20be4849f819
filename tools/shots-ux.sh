#!/bin/sh
# Screenshots of what the participant sees, each reached from the menu by a script written by
# tools/shots-ux/make.py: menu pages in portrait, the VR scenes in landscape.
#   tools/shots-ux.sh [build-dir]     writes docs/screenshots/ux-<name>.png
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
for script in tools/shots-ux/*.json; do
  name=$(basename "$script" .json)
  case $name in menu-* | questionnaire-*) size=360x640 ;; *) size=640x360 ;; esac
  SDL_VIDEODRIVER=offscreen "$build/evacvr" --screenshot "docs/screenshots/ux-$name.png" \
    --scene 0 --at 1 --size "$size" --script "$script"
done
