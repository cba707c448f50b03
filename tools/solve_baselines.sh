#!/usr/bin/env bash
# The solver against its yardsticks on the same networks: the genetic algorithm and
# the tabu search at the window's limits, a restarted descent and an iterated local
# search with fixed evaluations. One line per run: network method seed cost seconds.
#   tools/solve_baselines.sh RCPLAN NETWORKS-FILE SEEDS [JOBS] [SOLVE-SECONDS] [SOLVE-THREADS]
# NETWORKS-FILE: lines with a network file, or "random N" for the network generated
# from size N and each seed.
set -euo pipefail
rcplan=$1; networks=$2; seeds=$3; jobs=${4:-3}; solve_seconds=${5:-2}; solve_threads=${6:-1}
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
export rcplan work solve_seconds solve_threads
one() {
    local spec=$1 size=$2 method=$3 seed=$4 dir net name
    dir=$(mktemp -d -p "$work")
    if [[ $spec == random ]]; then net=(--network-size "$size"); name=random_${size}x${size}_s$seed
    else net=(--network "$spec"); name=$(basename "$spec" .txt); fi
    local start end cost
    start=$(date +%s.%N)
    case $method in
    solve) cost=$("$rcplan" solve "${net[@]}" --seconds "$solve_seconds" --threads "$solve_threads" --seed-value "$seed" --json --workdir "$dir" | jq -r .cost) ;;
    ils1m) cost=$("$rcplan" solve "${net[@]}" --evaluations 1000000 --threads 1 --seed-value "$seed" --json --workdir "$dir" | jq -r .cost) ;;
    ga) [[ $spec == random ]] && net+=(--network-size "$size") || net+=(--network-size "$size")
        cost=$("$rcplan" run --method ga --iterations 500 --population 100 --selection tournament --mode elite \
                --elite-percent 10 --elite-size 10 --pc 0.8 --pm 0.01 --seed fixed --seed-value "$seed" "${net[@]}" \
                --threads 1 --workdir "$dir" --json | jq -r .best_cost) ;;
    tabu) [[ $spec == random ]] && net+=(--network-size "$size") || net+=(--network-size "$size")
        cost=$("$rcplan" run --method tabu --iterations 500 --operator single --neighbourhood whole --tabu-interval 5 \
                --seed fixed --seed-value "$seed" "${net[@]}" --threads 1 --workdir "$dir" --json | jq -r .best_cost) ;;
    esac
    end=$(date +%s.%N)
    echo "$name $method $seed $cost $(echo "$end - $start" | bc)"
    rm -rf "$dir"
}
export -f one
while read -r spec size; do
    [[ -z $spec || $spec == \#* ]] && continue
    if [[ $spec != random ]]; then size=$(sed -E 's/.*_([0-9]+)x[0-9]+\.txt/\1/' <<< "$spec"); fi
    # The restarted descent: seeds 1 to SEEDS in one call, its summary line.
    if [[ $spec == random ]]; then args=(--generated "$size"); name=random_${size}x${size}_s1; else args=("$spec" --generated); name=$(basename "$spec" .txt); fi
    "$rcplan" bench solve --method restarts --evaluations 100000 --seeds "$seeds" "${args[@]}" 2>/dev/null |
        awk -v name="$name" 'NR == 2 { print "#summary", name, "restarts", $3, $4, $5, $7 }' >&2
    for method in solve ils1m ga tabu; do
        for s in $(seq 1 "$seeds"); do echo "$spec $size $method $s"; done
    done
done < "$networks" | xargs -P "$jobs" -L 1 bash -c 'one "$0" "$1" "$2" "$3"'
