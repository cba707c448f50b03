#pragma once

#include <cstdint>
#include <vector>

#include "study/runner.h"

namespace rcplan::study::mpi {

// True when this process was started by mpirun (or another MPI launcher): the study
// then runs over every process of the job.
bool launched_by_mpi_launcher();

// MPI for the life of this object: initialised with calls from one thread only.
class MpiSession {
public:
    MpiSession();
    ~MpiSession();
    MpiSession(const MpiSession&) = delete;
    MpiSession& operator=(const MpiSession&) = delete;

    int rank() const noexcept { return rank_; }
    int size() const noexcept { return size_; }
    bool owner() const noexcept { return rank_ == 0; }

    // Ends every process of the job with `status`: for an owner that cannot go on
    // while its workers wait for tasks.
    [[noreturn]] void abort_job(int status) const;

private:
    int rank_ = 0;
    int size_ = 1;
};

// The owner's side of a study that does not begin (refused, or stopped while it was
// prepared): the workers, waiting for the task list, are told there is none and
// end as after a study, cleaning up after themselves.
void release_workers(const MpiSession& session);

// The owner's side (rank 0): sends the task list to every worker, hands out the
// tasks that the store does not hold yet, one at a time as workers ask, and writes
// each result in its own transaction. `store` is used on rank 0 only. Workers run
// `options.jobs` tasks at once each. The result is the same as run_tasks on one
// machine.
RunnerSummary run_tasks_over_mpi(const MpiSession& session, Store* store, std::int64_t study_id,
                                 const std::vector<Task>& tasks, const TaskExecutor& execute,
                                 const RunnerOptions& options);

} // namespace rcplan::study::mpi
