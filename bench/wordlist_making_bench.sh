#!/usr/bin/env bash
# Word-list making over a folder of plain texts, beside two baselines run on the same files:
# Python's collections.Counter over re.findall(r"\w+", text.lower()) and `cat FILES | wc -w`.
# Each is run 3 times; wall time (s) and peak memory (KB) come from /usr/bin/time.
#
# Run (after scripts/example has cached the Brown texts, and a release build):
#   bench/wordlist_making_bench.sh [TEXT_FOLDER] [CORVANE_KW]
# TEXT_FOLDER defaults to the example's cache (${XDG_CACHE_HOME:-~/.cache}/corvane-example/brown),
# CORVANE_KW to build-rel/app/corvane-kw (or $CORVANE_KW). Nothing is fetched.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
texts="${1:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-example/brown}"
kw="${2:-${CORVANE_KW:-$here/build-rel/app/corvane-kw}}"
runs=3

[[ -d "$texts" ]] || { echo "no folder of texts at $texts (run scripts/example first)" >&2; exit 1; }
[[ -x "$kw" ]] || { echo "no corvane-kw at $kw (build it, or give its path)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }

mapfile -t files < <(find "$texts" -maxdepth 1 -type f -name '*.txt' | LC_ALL=C sort)
((${#files[@]} > 0)) || { echo "no .txt files in $texts" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/counter.py" <<'EOF'
import collections, re, sys
counts = collections.Counter()
for name in sys.argv[1:]:
    with open(name, encoding="utf-8", errors="replace") as f:
        counts.update(re.findall(r"\w+", f.read().lower()))
print(len(counts), sum(counts.values()))
EOF

# Runs a command $runs times; prints each run and leaves the best wall time and its memory in
# best_s and best_kb.
measure() {
  local label="$1"
  shift
  best_s="" best_kb=""
  for ((i = 1; i <= runs; i++)); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" ||
      { echo "$label failed:" >&2; cat "$work/err" >&2; exit 1; }
    read -r s kb <"$work/time"
    printf '  %-22s run %d: %6.2f s %8d KB\n' "$label" "$i" "$s" "$kb"
    if [[ -z "$best_s" ]] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
      best_s="$s" best_kb="$kb"
    fi
  done
}

echo "texts: ${#files[@]} files in $texts ($(cat "${files[@]}" | wc -c) bytes)"

measure "corvane-kw wordlist" "$kw" wordlist "${files[@]}" -o "$work/brown.lst"
kw_s="$best_s" kw_kb="$best_kb"
echo "  ($(cat "$work/err"))"

measure "python3 Counter" python3 "$work/counter.py" "${files[@]}"
py_s="$best_s" py_kb="$best_kb"
echo "  (types and tokens: $(cat "$work/out"))"

measure "cat | wc -w" sh -c 'cat "$@" | wc -w' sh "${files[@]}"
wc_s="$best_s" wc_kb="$best_kb"
echo "  (words: $(cat "$work/out"))"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 0.01; if (a <= 0) a = 0.01; printf "%.1f", a / b }'; }
echo
printf '%-22s %8s %10s\n' "best of $runs" "wall s" "peak KB"
printf '%-22s %8.2f %10d\n' "corvane-kw wordlist" "$kw_s" "$kw_kb"
printf '%-22s %8.2f %10d\n' "python3 Counter" "$py_s" "$py_kb"
printf '%-22s %8.2f %10d\n' "cat | wc -w" "$wc_s" "$wc_kb"
echo
echo "python3 Counter / corvane-kw: $(ratio "$py_s" "$kw_s") x (goal: 10 or more)"
echo "corvane-kw / wc -w:           $(ratio "$kw_s" "$wc_s") x (goal: 3 or less)"
echo "(times are rounded to 0.01 s by /usr/bin/time; a zero counts as 0.01)"
