#!/bin/sh
# Two builds' vision pass measured in turn, to decide a change by paired runs on a shared machine:
#   bench/vision-pair.sh BUILD_A BUILD_B [rounds] [frames] [disorder:grade ...]
# Each round runs every pair (default: the blur-and-contrast grades) with A then B; the last
# lines give each build's mean cpu_share per pair. LP_NUM_THREADS=0 (single-threaded software
# GL) makes the figures steadier.
set -e
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: $0 BUILD_A BUILD_B [rounds] [frames] [disorder:grade ...]" >&2; exit 2; }
a=$1 b=$2 rounds=${3:-3} frames=${4:-25}
shift 2
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- macular:moderate macular:severe diabetic:moderate diabetic:severe
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
round=0
while [ "$round" -lt "$rounds" ]; do
  round=$((round + 1))
  for pair in "$@"; do
    for build in "$a" "$b"; do
      share=$("$build/bench/vision_cost" --script "tools/shots-vision/${pair%%:*}.json" \
        --vision-grade "${pair##*:}" --size 1280x720 --frames "$frames" 2>/dev/null |
        sed -n 's/.*cpu_share=\([-0-9.]*\).*/\1/p')
      echo "round=$round pair=$pair build=$build cpu_share=$share"
    done
  done
done | awk '{ print; split($4, s, "="); k = $2 " " $3; sum[k] += s[2]; n[k]++ }
  END { for (k in sum) printf "mean %s cpu_share=%.3f\n", k, sum[k] / n[k] }'
