#!/usr/bin/env bash
# The page's browser tests, in the system's headless chromium driven by puppeteer-core:
#  - the collector serves the page on loopback; the page plays tests/scripts/visit.json; the
#    collector then holds exactly one row, equal field by field to the row the native headless
#    run of the same script and seed sends, and the page's record equals the native record;
#  - the address's vision-grade and vision-profile reach the run; bad ones stop it with one line;
#  - scene 2 in stereo: turning the device orientation by 90 degrees changes the gaze target;
#    a screenshot of the stereo view is left in build-web/test/stereo-scene2.png;
#  - a browser without WebGL gets the page's message saying so (build-web/test/no-webgl2.png).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
evacvr_web_packages
tools/web-build.sh
evacvr_compile build evacvr evacvr-collect >&2

test_dir=build-web/test
evacvr_web_driver "$test_dir"

source tools/loopback-collector.sh
evacvr_loopback_begin
form_url() { sed -n 's/^evacvr-collect: form URL //p' "$tmp/$1.out"; }

seed=7
evacvr_start_collector native
build/evacvr --headless --script tests/scripts/visit.json --seed $seed --form-url "$(form_url native)" \
  --record-out "$tmp/native-record.json" >"$tmp/native-run.log" 2>&1 ||
  { tail -20 "$tmp/native-run.log" >&2; evacvr_die "the native visit failed"; }

evacvr_start_collector web --web build-web
node "$test_dir/browser.mjs" visit "http://127.0.0.1:$port/?script=visit&seed=$seed&nosw=1" \
  "$tmp/web-visit.json" || evacvr_die "the page's visit did not end"
for name in native web; do
  build/collector/evacvr-collect export --db "$tmp/$name.sqlite" --out "$tmp/$name.csv"
done
python3 - "$tmp" <<'PY' || evacvr_die "the page's visit differs from the native one"
import csv, json, sys
tmp = sys.argv[1]
def rows(name):
    with open(f"{tmp}/{name}.csv", newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))
native, web = rows("native"), rows("web")
assert len(native) == 1, f"the native run stored {len(native)} rows"
assert len(web) == 1, f"the page stored {len(web)} rows"
# The collector's own columns (its row number, when it received the post) are not the visit's,
# and the visit id is drawn at random for each visit, outside the form's wire format.
own = {"response", "received_at", "visit"}
diff = {k: (native[0][k], web[0].get(k)) for k in native[0] if k not in own and native[0][k] != web[0].get(k)}
assert not diff and native[0].keys() == web[0].keys(), f"fields differ (native, page): {diff}"
page = json.load(open(f"{tmp}/web-visit.json"))["result"]
assert page["exitCode"] == 0, f"the page's run ended with {page['exitCode']}"
record = json.load(open(f"{tmp}/native-record.json"))
assert page["record"] == record, "the page's record differs from the native record"
print(f"web visit: one row, {len(native[0]) - len(own)} fields equal to the native run's")
PY

# The address's vision parameters reach the run: a grade and a bundled profile play; a grade that
# is none, a profile not in the vision folder and one outside it each stop the run before its first
# scene with their one line.
vision_cases=(
  "0 vision-grade=severe&vision-profile=glaucoma-mild"
  "2 vision-grade=worst|vision-grade must be mild, moderate or severe, not \"worst\""
  "2 vision-profile=none-such|/evacvr/content/vision/none-such.json: cannot open file"
  "2 vision-profile=..%2Fvoice|vision-profile in the address must name a file of the vision folder"
)
for i in "${!vision_cases[@]}"; do
  query=${vision_cases[$i]#* }
  node "$test_dir/browser.mjs" visit \
    "http://127.0.0.1:$port/?script=skip-tutorial&nosw=1&${query%%|*}" "$tmp/vision-$i.json" ||
    evacvr_die "the page's run with ${query%%|*} did not end"
done
python3 - "$tmp" "${vision_cases[@]}" <<'PY' || evacvr_die "the address's vision parameters were not kept to"
import json, sys
tmp, cases = sys.argv[1], sys.argv[2:]
for i, case in enumerate(cases):
    code, _, rest = case.partition(" ")
    query, _, line = rest.partition("|")
    run = json.load(open(f"{tmp}/vision-{i}.json"))
    got = run["result"]["exitCode"]
    assert got == int(code), f"{query}: exit code {got}, not {code}"
    if line:
        said = [l for l in run["logs"] if line in l]
        assert said, f"{query}: no line saying {line!r} in {run['logs'][-5:]}"
        assert "\n" not in said[0].strip(), f"{query}: more than one line: {said[0]!r}"
print(f"web vision address: {len(cases)} cases kept to")
PY

node "$test_dir/browser.mjs" look "http://127.0.0.1:$port/?scene=2&nosw=1" "$tmp/look.json" \
  "$test_dir/stereo-scene2.png" || evacvr_die "the stereo view did not come up"
python3 - "$tmp/look.json" <<'PY' || evacvr_die "turning the phone did not move the gaze"
import json, sys
look = json.load(open(sys.argv[1]))
assert look["before"], "no gaze target before the turn"
assert look["after"] != look["before"], f"the gaze stayed on {look['before']}"
print(f"web look: the gaze moved from {look['before']} to {look['after']}")
PY
node "$test_dir/browser.mjs" nowebgl "http://127.0.0.1:$port/?nosw=1" "$tmp/nowebgl.json" \
  "$test_dir/no-webgl2.png" || evacvr_die "the page showed nothing without WebGL"
python3 - "$tmp/nowebgl.json" <<'PY' || evacvr_die "the page without WebGL2 does not say why"
import json, sys
shown = json.load(open(sys.argv[1]))
assert "WebGL2" in shown["message"], f"the message is {shown['message']!r}"
assert not shown["startShown"], "the start button still shows"
print(f"web without WebGL: {shown['message']}")
PY
echo "evacvr: the page's browser tests passed"
