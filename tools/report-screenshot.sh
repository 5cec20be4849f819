#!/usr/bin/env bash
# tools/report-screenshot.sh COLLECTOR DB SCENE OUT.png: writes the study report of DB and takes
# a picture of the page in headless chromium (at 0.6 scale, the whole page), to look at.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 COLLECTOR DB SCENE OUT.png" >&2; exit 2; }
collector=$1 db=$2 scene=$3 out=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$collector" report --db "$db" --scene "$scene" --out "$dir/report.html"
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --force-device-scale-factor=0.6 \
  --window-size=1150,3900 --screenshot="$dir/report.png" "file://$dir/report.html" 2>/dev/null
cp "$dir/report.png" "$out"
echo "report screenshot in $out"
