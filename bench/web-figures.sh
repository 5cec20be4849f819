#!/usr/bin/env bash
# The page's figures in the system's headless chromium on loopback, against the native build in
# the same run:
#   bench/web-figures.sh [rounds] [page folder ...]      (default: 5 build-web)
# Each round runs the native frame bench (one evacuation frame's logic, bench_scenario_frame)
# and then the page's bench=FRAMES in every folder given, so a ratio pairs runs made back to back;
# each side gives the least of five repetitions (the one the shared machine disturbed least), and
# the median of the rounds' ratios is the figure. Then, for each folder and as many rounds:
# navigation to the first stereo frame cold (a fresh browser profile) and warm (the page closed
# and opened again in that browser), and the bytes the server sent for the first visit; medians. Needs build/ (with EVACVR_BENCH=ON) and the folders built
# by tools/web-build.sh; serves each with build/collector/evacvr-collect.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
rounds=${1:-5}
shift || true
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=(build-web)
native=build/bench/bench_scenario_frame
[ -x "$native" ] || evacvr_die "$native is missing: configure build/ with -DEVACVR_BENCH=ON"
driver=build-web/test
evacvr_web_driver "$driver"

source tools/loopback-collector.sh
evacvr_loopback_begin

ports=()
for i in "${!dirs[@]}"; do
  evacvr_start_collector "serve$i" --web "${dirs[$i]}"
  ports+=("$port")
done

native_us() {
  "$native" --benchmark_filter='^BM_EvacuationFrameGliding$' --benchmark_min_time=0.5 \
    --benchmark_repetitions=5 --benchmark_format=json 2>/dev/null |
    python3 -c 'import json,sys; print(min(b["real_time"] for b in json.load(sys.stdin)["benchmarks"]
                                         if b.get("run_type") == "iteration"))'
}
page_us() {
  node "$driver/browser.mjs" bench "http://127.0.0.1:$1/?bench=1500&nosw=1" "$tmp/bench.json"
  python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["frameUs"])' "$tmp/bench.json"
}

for r in $(seq 1 "$rounds"); do
  line="round=$r native_us=$(native_us)"
  for i in "${!dirs[@]}"; do line+=" page${i}_us=$(page_us "${ports[$i]}")"; done
  echo "$line"
done | tee "$tmp/rounds"
python3 - "$tmp/rounds" "${dirs[@]}" <<'PY'
import statistics, sys
rows = [dict(kv.split("=") for kv in line.split()) for line in open(sys.argv[1])]
for i, name in enumerate(sys.argv[2:]):
    ratios = [float(r[f"page{i}_us"]) / float(r["native_us"]) for r in rows]
    print(f"{name}: frame logic page/native median={statistics.median(ratios):.2f} "
          f"min={min(ratios):.2f} max={max(ratios):.2f} (goal at most 3)")
PY

for r in $(seq 1 "$rounds"); do
  for i in "${!dirs[@]}"; do
    node "$driver/browser.mjs" timing "http://127.0.0.1:${ports[$i]}/?scene=2" "$tmp/timing$i-$r.json"
  done
done
for i in "${!dirs[@]}"; do
  python3 - "${dirs[$i]}" "$tmp/timing$i"-*.json <<'PY'
import json, statistics, sys
runs = [json.load(open(f)) for f in sys.argv[2:]]
med = lambda k: statistics.median(r[k] for r in runs)
ratio = statistics.median(r["warmMs"] / r["coldMs"] for r in runs)
print(f"{sys.argv[1]}: first stereo frame, median of {len(runs)}: cold_ms={med('coldMs'):.0f} "
      f"warm_ms={med('warmMs'):.0f} warm/cold={ratio:.2f} "
      f"first_load_mb={med('firstLoadBytes') / 1e6:.2f} (goal at most 15)")
PY
done
