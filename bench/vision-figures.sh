#!/bin/sh
# What the vision pass costs, measured in one run against the same frame without it:
#   bench/vision-figures.sh [build-dir] [frames]
# For each disorder at each grade, scene 2 down the corridor with the plan in view (the
# screenshot scripts of tools/shots-vision), stereo at 1280x720: the median frame with the
# disorder seen and without, and pass_share, the median of on/off - 1 over pairs drawn in turn.
set -e
cd "$(dirname "$0")/.."
build=${1:-build} frames=${2:-30}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
for script in tools/shots-vision/*.json; do
  for grade in mild moderate severe; do
    line=$("$build/bench/vision_cost" --script "$script" --vision-grade $grade --size 1280x720 \
      --frames "$frames" 2>/dev/null)
    echo "disorder=$(basename "$script" .json) grade=$grade $line"
  done
done
