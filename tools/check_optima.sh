#!/usr/bin/env bash
# Re-prices every layout of docs/OPTIMA.md with `rcplan cost` and checks the table:
# each row's cost (and, under the literature's model, its total) as rcplan cost
# gives it for that layout, its lower bound at or below its cost, a proven row's
# bound equal to its cost, and its gap as the two give it.
#
#   tools/check_optima.sh RCPLAN BENCHMARK_FOLDER
#
# BENCHMARK_FOLDER holds the benchmark networks (tn01_4x4.txt ...); the rows of
# examples/ networks are priced from the repository's examples/.
set -uo pipefail
rcplan=$(realpath "$1")
benchmarks=$(realpath "$2")
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
rows=0
failed=0
while IFS='|' read -r _ network model status cost total lower _ gap _ _ _ layout _; do
    network=$(echo "$network" | xargs); model=$(echo "$model" | xargs); status=$(echo "$status" | xargs)
    cost=$(echo "$cost" | xargs); total=$(echo "$total" | xargs); lower=$(echo "$lower" | xargs)
    gap=$(echo "$gap" | xargs); layout=$(echo "$layout" | tr -d ' `')
    case "$network" in
        examples/*) file="$network.txt" ;;
        *) file="$benchmarks/$network.txt" ;;
    esac
    if [ ! -f "$file" ]; then
        echo "$network: no network file $file"; failed=$((failed + 1)); continue
    fi
    rows=$((rows + 1))
    # The network file with the row's layout as its reporting flags (every third
    # line from the first), its line ends kept.
    awk -v layout="$layout" 'BEGIN { RS = "\n" } {
        if ((NR - 1) % 3 == 0) { cr = sub(/\r$/, ""); $0 = substr(layout, (NR - 1) / 3 + 1, 1) (cr ? "\r" : "") }
        print }' "$file" > "$scratch/net.txt"
    priced=$("$rcplan" cost --cost-model "$model" --decimal-separator . "$scratch/net.txt")
    if [ "$model" = literature ]; then
        priced_total=${priced%% *}; priced_cost=${priced##* }
    else
        priced_total=$total; priced_cost=$priced
    fi
    verdict=$(awk -v c="$cost" -v p="$priced_cost" -v t="$total" -v pt="$priced_total" -v l="$lower" \
        -v s="$status" -v g="$gap" 'BEGIN {
        d = c - p; if (d < 0) d = -d
        if (d > 1e-9 * p) { print "its cost " c " is priced " p; exit }
        if (t != pt) { print "its total " t " is priced " pt; exit }
        if (l > c + 1e-12 * c) { print "its lower bound " l " lies above its cost " c; exit }
        if (s == "proven" && l != c) { print "proven, but its bound " l " is not its cost " c; exit }
        e = 100 * (c - l) / c - g; if (e < 0) e = -e
        if (e > 0.01) { print "its gap " g " % is not " 100 * (c - l) / c; exit }
        print "ok" }')
    if [ "$verdict" != ok ]; then
        echo "$network $model: $verdict"; failed=$((failed + 1))
    fi
done < <(grep -E '^\| *(tn[0-9]+_|examples/)' docs/OPTIMA.md)
echo "$rows rows re-priced, $failed failed"
[ "$rows" -gt 0 ] && [ "$failed" -eq 0 ]
