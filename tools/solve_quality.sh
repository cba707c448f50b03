#!/usr/bin/env bash
# Quality of `rcplan solve` over network files and seeds: for every network the
# best, mean and worst cost, the runs that reach a target and the mean time the
# best was last improved at.
#   tools/solve_quality.sh RCPLAN TARGETS [SECONDS] [SEEDS] [THREADS] [JOBS] [EXTRA...]
# TARGETS: lines "file target-cost" (a target of 0: none, only the statistics).
# EXTRA: further options of rcplan solve (for example --cost-model literature).
set -euo pipefail
rcplan=$1; targets=$2; seconds=${3:-2}; seeds=${4:-20}; threads=${5:-1}; jobs=${6:-4}
shift $(( $# < 6 ? $# : 6 ))
extra=("$@")
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
while read -r file target; do
    [[ -z $file || $file == \#* ]] && continue
    for s in $(seq 1 "$seeds"); do echo "$file $s"; done
done < "$targets" > "$work/jobs"
run_one() {
    local file=$1 seed=$2 tag; tag=$(basename "$file" .txt)_$seed
    mkdir -p "$work/$tag"
    "$rcplan" solve --network "$file" --seconds "$seconds" --threads "$threads" --seed-value "$seed" \
        --json --progress --workdir "$work/$tag" "${extra[@]}" > "$work/$tag/out.json" 2> "$work/$tag/progress.txt"
}
export -f run_one; export rcplan seconds threads work; export extra_text="${extra[*]}"
xargs -P "$jobs" -L 1 bash -c 'extra=($extra_text); run_one "$0" "$1"' < "$work/jobs"
printf '%-16s %12s %12s %12s %7s %9s\n' network best mean worst hits t_last
while read -r file target; do
    [[ -z $file || $file == \#* ]] && continue
    name=$(basename "$file" .txt)
    for s in $(seq 1 "$seeds"); do
        jq -r '.cost' "$work/${name}_$s/out.json"
    done | awk -v t="$target" -v name="$name" -v dir="$work" -v seeds="$seeds" '
        { c[NR] = $1; s += $1; if (NR == 1 || $1 < b) b = $1; if (NR == 1 || $1 > w) w = $1
          if (t > 0 && $1 <= t + 5e-7) h++ }
        END { printf "%-16s %12.6f %12.6f %12.6f %4d/%-2d", name, b, s / NR, w, h, NR }'
    # time of the last improvement, from the progress lines "... seconds ..." when present
    for s in $(seq 1 "$seeds"); do
        jq -r '.best_seconds // empty' "$work/${name}_$s/out.json" 2>/dev/null
    done | awk '{ s += $1; n++ } END { if (n) printf " %9.3f\n", s / n; else printf " %9s\n", "-" }'
done < "$targets"
