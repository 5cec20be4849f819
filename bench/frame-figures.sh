#!/bin/sh
# The renderer's figures against this machine's floors, measured in one run:
#   bench/frame-figures.sh [build-dir] [frames]
# For scenes 2 and 3 at 1280x720 and 2560x1440, the stereo frame's median against render_floor
# drawing the same triangles per eye; then each scene's cold load, and start to first frame of
# scene 0 (where the window starts) against first_frame (a trivial SDL+GL program).
set -e
cd "$(dirname "$0")/.."
build=${1:-build} frames=${2:-30}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
value() { printf '%s\n' "$1" | tr ' ' '\n' | sed -n "s/^$2=//p"; }
for size in 1280x720 2560x1440; do
  for scene in 2 3; do
    line=$("$build/evacvr-window" --frame-bench $scene --size $size --frames "$frames" 2>/dev/null)
    per_eye=$(( $(value "$line" triangles) / 2 ))
    floor=$("$build/bench/render_floor" --size $size --triangles $per_eye --frames "$frames")
    echo "scene=$scene size=$size $line floor_$floor" |
      awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
             printf "%s ratio=%.2f\n", $0, v["median_ms"] / v["floor_median_ms"] }'
  done
done
trivial=$("$build/bench/first_frame")
for scene in 0 1 2 3 4; do
  line=$("$build/evacvr-window" --frame-bench $scene --frames 1 2>/dev/null)
  echo "scene=$scene $line trivial_$trivial" |
    awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
           printf "scene=%s load_ms=%s peak_rss_mb=%s", v["scene"], v["load_ms"], v["peak_rss_mb"]
           if (v["scene"] == 0)
             printf " first_frame_ms=%s trivial_first_frame_ms=%s start_ratio=%.2f",
                    v["first_frame_ms"], v["trivial_first_frame_ms"],
                    v["first_frame_ms"] / v["trivial_first_frame_ms"]
           printf "\n" }'
done
