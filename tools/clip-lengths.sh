#!/usr/bin/env bash
# Prints the length of every generated clip, so a person can check that voice lines stay short.
#
#   tools/clip-lengths.sh [clips-dir] [min-seconds] [max-seconds]
#
# Defaults: build/clips, 1.5 and 7. Voice clips outside the range are marked and make the exit
# status 1; sound effects are listed but never marked.
set -euo pipefail

dir="${1:-build/clips}"
min="${2:-1.5}"
max="${3:-7}"

if ! command -v soxi >/dev/null; then
  echo "clip-lengths: soxi not found (Debian package sox)" >&2
  exit 2
fi
if [[ ! -d "$dir" ]]; then
  echo "clip-lengths: no clips in $dir (build the clips target first)" >&2
  exit 2
fi

outside=0
count=0
while IFS= read -r -d '' clip; do
  rel="${clip#"$dir"/}"
  seconds="$(soxi -D "$clip")"
  mark=""
  if [[ "$rel" == voice/* ]] &&
     awk -v s="$seconds" -v lo="$min" -v hi="$max" 'BEGIN { exit !(s < lo || s > hi) }'; then
    mark="  <-- outside ${min}-${max} s"
    outside=$((outside + 1))
  fi
  printf '%7.2f  %s%s\n' "$seconds" "$rel" "$mark"
  count=$((count + 1))
done < <(find "$dir" -name '*.wav' ! -name '*.part.wav' ! -name '*.speech.wav' -print0 | sort -z)

if [[ $count -eq 0 ]]; then
  echo "clip-lengths: no clips in $dir" >&2
  exit 2
fi
echo "$count clips, $outside voice clips outside ${min}-${max} s"
[[ $outside -eq 0 ]]
