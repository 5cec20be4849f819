#!/bin/sh
# Plays every participant script of a folder from the menu and writes a screenshot of each.
#   tools/shots-run.sh FOLDER PREFIX AT WxH [build-dir]
#     writes docs/screenshots/<PREFIX><script name>.png, taken AT game seconds into the run
set -e
cd "$(dirname "$0")/.."
folder=$1 prefix=$2 at=$3 size=$4 build=${5:-build}
for script in "$folder"/*.json; do
  name=$(basename "$script" .json)
  SDL_VIDEODRIVER=offscreen "$build/evacvr" --screenshot "docs/screenshots/$prefix$name.png" \
    --scene 0 --at "$at" --size "$size" --script "$script"
done
