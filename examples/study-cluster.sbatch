#!/bin/bash
# A study on a cluster with Slurm and Open MPI: one process per node owns nothing
# but its threads, rank 0 (on the first node) owns the store.
#
#   sbatch --nodes=4 examples/study-cluster.sbatch plan.toml results.sqlite
#
# The store is written by rank 0 alone, so it may live on a shared file system; the
# network files the plan names (and the generated ones, written next to the store)
# must be readable from every node. Run the same command again to finish a study
# that was cut short: tasks already in the store are not run again.
#SBATCH --job-name=rcplan-study
#SBATCH --ntasks-per-node=1
#SBATCH --cpus-per-task=16
#SBATCH --time=04:00:00
set -euo pipefail
plan=${1:?usage: sbatch examples/study-cluster.sbatch PLAN.toml STORE.sqlite}
store=${2:?usage: sbatch examples/study-cluster.sbatch PLAN.toml STORE.sqlite}
# Each process runs as many tasks at once as it has cores.
exec mpirun rcplan study run "$plan" --store "$store" --jobs "${SLURM_CPUS_PER_TASK:-1}"
