#!/usr/bin/env bash
# Runs the same command-line cases with two builds of rcplan and says which differ:
# standard output, standard error, exit status and every file a case leaves in its
# scratch folder (Files/, histories, stores). Times are masked; so are the lines of
# the run summary, which only the newer build may print.
#
#   tools/compare_runs.sh OLD_RCPLAN NEW_RCPLAN [FILTER]
#
# FILTER (a grep -E pattern) picks cases by name. Each case runs in a new folder
# holding copies of examples/; the differences of a failing case are printed.
set -uo pipefail
old=$(realpath "$1")
new=$(realpath "$2")
cd "$(dirname "$0")/.."
filter=${3:-.}
examples=$(realpath examples)
scratch=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "cases kept in $scratch" || trap 'rm -rf "$scratch"' EXIT

# name | arguments (run from the case's folder; net10 etc. are copies of examples/)
cases=$(cat <<'EOF'
ga-roulette-standard|run --method ga --iterations 20 --network-size 12 --population 30 --selection roulette --mode standard --elite-percent 5
ga-ranking-standard|run --method ga --iterations 15 --network-size 10 --population 40 --selection ranking --mode standard --elite-percent 10
ga-tournament-standard|run --method ga --iterations 15 --network-size 14 --population 20 --selection tournament --mode standard --elite-percent 0
ga-roulette-elite|run --method ga --iterations 15 --network-size 9 --population 30 --selection roulette --mode elite --elite-size 5
ga-ranking-elite|run --method ga --iterations 10 --network-size 20 --population 20 --selection ranking --mode elite --elite-size 1
ga-tournament-elite|run --method ga --iterations 10 --network-size 30 --population 20 --selection tournament --mode elite --elite-size 10
ga-pc-pm|run --method ga --iterations 10 --network-size 16 --population 20 --pc 0.5 --pm 0.2
ga-threads3|run --method ga --iterations 10 --network-size 40 --population 20 --threads 3
ga-100|run --method ga --iterations 3 --network-size 100 --population 10 --threads 4
ga-literature|run --method ga --iterations 10 --network-size 12 --population 20 --cost-model literature
ga-literature-40|run --method ga --iterations 5 --network-size 40 --population 20 --cost-model literature --threads 2
ga-runs3-continue|run --method ga --iterations 5 --network-size 8 --population 20 --runs 3 --seed continue --history h.json --json
ga-runs2-fixed|run --method ga --iterations 5 --network-size 8 --population 20 --runs 2 --seed fixed --seed-value 77 --history h.json
ga-seed-none|run --method ga --iterations 5 --network-size 8 --population 20 --seed none
ga-panes|run --method ga --iterations 5 --network-size 8 --population 20 --trace trace.txt --costs costs.txt --history h.json
ga-panes-stdout|run --method ga --iterations 4 --network-size 6 --population 10 --trace - --costs -
ga-comma|run --method ga --iterations 5 --network-size 8 --population 20 --decimal-separator , --pc 0,7 --history h.json --json
ga-loaded|run --method ga --iterations 10 --network net10.txt --network-size 10 --population 20 --history h.json
ga-loaded-20|run --method ga --iterations 5 --network net20.txt --network-size 20 --population 20 --json
tabu-single-whole|run --method tabu --iterations 10 --network-size 12 --operator single --neighbourhood whole --tabu-interval 5
tabu-single-set|run --method tabu --iterations 10 --network-size 12 --operator single --neighbourhood set --initial-set 6 --tabu-interval 3
tabu-pair-whole|run --method tabu --iterations 5 --network-size 10 --operator pair --neighbourhood whole --tabu-interval 2
tabu-pair-set|run --method tabu --iterations 8 --network-size 10 --operator pair --neighbourhood set --initial-set 12 --tabu-interval 10
tabu-30|run --method tabu --iterations 10 --network-size 30 --operator single --neighbourhood whole --tabu-interval 5 --threads 3
tabu-50|run --method tabu --iterations 6 --network-size 50 --operator single --neighbourhood whole --tabu-interval 7 --threads 4 --json
tabu-100|run --method tabu --iterations 3 --network-size 100 --operator single --neighbourhood whole --tabu-interval 5 --threads 4
tabu-pair-30|run --method tabu --iterations 2 --network-size 30 --operator pair --neighbourhood whole --tabu-interval 4 --threads 4
tabu-literature|run --method tabu --iterations 10 --network-size 12 --operator single --neighbourhood whole --tabu-interval 5 --cost-model literature
tabu-literature-30|run --method tabu --iterations 5 --network-size 30 --operator single --neighbourhood whole --tabu-interval 5 --cost-model literature --threads 2
tabu-literature-pair|run --method tabu --iterations 3 --network-size 20 --operator pair --neighbourhood whole --tabu-interval 5 --cost-model literature --threads 3
tabu-literature-set|run --method tabu --iterations 6 --network-size 40 --operator single --neighbourhood set --initial-set 8 --tabu-interval 5 --cost-model literature
tabu-loaded|run --method tabu --iterations 5 --network net8.txt --network-size 8 --operator single --neighbourhood whole --tabu-interval 3 --history h.json --json
tabu-runs2|run --method tabu --iterations 4 --network-size 10 --runs 2 --operator pair --neighbourhood set --initial-set 3 --tabu-interval 2 --history h.json --trace trace.txt
fail-population|run --method ga --iterations 5 --network-size 8 --population 0
fail-iterations|run --method ga --iterations 501 --network-size 8 --population 20
fail-iterations-text|run --method ga --iterations abc --network-size 8 --population 20
fail-size|run --method tabu --iterations 5 --network-size 3 --operator single --neighbourhood whole --tabu-interval 3
fail-pc|run --method ga --iterations 5 --network-size 8 --population 20 --pc 1.5
fail-pm-text|run --method ga --iterations 5 --network-size 8 --population 20 --pm x
fail-operator|run --method tabu --iterations 5 --network-size 8 --operator none --neighbourhood whole --tabu-interval 3
fail-neighbourhood|run --method tabu --iterations 5 --network-size 8 --operator single --neighbourhood none --tabu-interval 3
fail-network-missing|run --method ga --iterations 5 --network missing.txt --population 20
fail-network-garbage|run --method ga --iterations 5 --network garbage.txt --population 20
fail-method|run --method nothing
fail-cost-model|run --method ga --cost-model nothing
fail-threads|run --method ga --iterations 5 --network-size 8 --population 20 --threads -1
cost|cost net10.txt
cost-vicinity|cost net8.txt --vicinity
cost-literature|cost net20.txt --cost-model literature
cost-missing|cost missing.txt
solve-evaluations|solve --network-size 10 --evaluations 20000 --threads 2
solve-json|solve --network-size 12 --seed-value 5 --evaluations 30000 --threads 3 --json
solve-loaded|solve --network net20.txt --evaluations 40000 --threads 2
solve-literature|solve --network net10.txt --evaluations 20000 --threads 1 --cost-model literature --json
solve-comma|solve --network-size 8 --evaluations 10000 --threads 1 --decimal-separator ,
solve-bad-size|solve --network-size 3
solve-bad-threads|solve --network-size 8 --threads 5000
exact-4|exact --network net4.txt
exact-4-literature|exact --network net4.txt --cost-model literature
exact-json|exact --network net4.txt --json
study-grid|study run --store s.sqlite --network net4.txt --random-network 6:3 --repetitions 3 --seed 9 --method ga,tabu --iterations 10 --population 10 --jobs 1 ;; study report s.sqlite ;; study export s.sqlite
study-plan|study run plan.toml --store s.sqlite --jobs 1 ;; study report s.sqlite ;; study export s.sqlite --json
EOF
)

# Copies of the examples and a garbage file in the case's folder.
prepare() {
  local dir=$1
  mkdir -p "$dir"
  cp "$examples/random_4x4_seed1.txt" "$dir/net4.txt"
  cp "$examples/random_8x8_seed3.txt" "$dir/net8.txt"
  cp "$examples/random_10x10_seed4.txt" "$dir/net10.txt"
  cp "$examples/random_20x20_seed5.txt" "$dir/net20.txt"
  printf 'not a network\n' >"$dir/garbage.txt"
  cp "$examples/random_6x6_seed2.txt" "$dir/random_6x6_seed2.txt"
  cp "$examples/random_4x4_seed1.txt" "$dir/random_4x4_seed1.txt"
  sed 's/repetitions = 10/repetitions = 2/; s/iterations = 40/iterations = 8/' "$examples/selections.toml" >"$dir/plan.toml"
}

# The times a run prints or records, masked.
mask() {
  sed -E -e 's/"(seconds|best_seconds|elapsed_seconds|seconds_to_best|time)": [0-9.e+-]+/"\1": T/g' \
    -e 's/[0-9]+[.,][0-9]+ s\b/T s/g' -e 's/\b[0-9]{2}:[0-9]{2}:[0-9]{2}\b/HH:MM:SS/g' \
    -e 's/\b[0-9]+\.[0-9]{9}\b/T/g' -e 's/\| [0-9.e-]+ \|$/| T |/' -e '/^run [0-9]+: /d'
}

run_case() {
  local binary=$1 dir=$2 args=$3
  prepare "$dir"
  # Commands of one case are separated by ' ;; '; each is a list of words.
  local command
  while read -r command; do
    # shellcheck disable=SC2086
    (cd "$dir" && timeout 120 "$binary" $command >>stdout.raw 2>>stderr.raw </dev/null; echo $? >>status)
  done < <(sed 's/ ;; /\n/g' <<<"$args")
  sed "s#$binary#RCPLAN#g; s#$dir#DIR#g" "$dir/stdout.raw" | mask >"$dir/stdout"
  sed "s#$binary#RCPLAN#g; s#$dir#DIR#g" "$dir/stderr.raw" | mask >"$dir/stderr"
  rm -f "$dir/stdout.raw" "$dir/stderr.raw"
  # Files the case left: masked copies side by side.
  rm -f "$dir"/*.sqlite-wal "$dir"/*.sqlite-shm; find "$dir" -type f ! -name "*.masked" ! -name "*.sqlite" | while read -r file; do
    mask <"$file" >"$file.masked" 2>/dev/null && mv "$file.masked" "$file"
  done
}

total=0
differ=0
while IFS='|' read -r name args; do
  [ -z "$name" ] && continue
  echo "$name" | grep -Eq "$filter" || continue
  total=$((total + 1))
  run_case "$old" "$scratch/old/$name" "$args"
  run_case "$new" "$scratch/new/$name" "$args"
  if ! diff -r -x "*.sqlite" "$scratch/old/$name" "$scratch/new/$name" >"$scratch/diff" 2>&1; then
    differ=$((differ + 1))
    echo "DIFFERS: $name ($args)"
    head -40 "$scratch/diff"
  fi
done <<<"$cases"
echo "$total cases, $differ differ"
[ "$differ" -eq 0 ]
