// A team of worker threads that run one job together per round: the caller and n - 1 workers,
// each with its own index, separated by two barriers. Workers are made once per team size and
// sleep between rounds; a round costs two barrier passes and allocates nothing.
#pragma once

#include <atomic>
#include <barrier>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class thread_team_t {
public:
    thread_team_t() = default;
    thread_team_t(const thread_team_t&) = delete;
    thread_team_t& operator=(const thread_team_t&) = delete;
    ~thread_team_t() { stop(); }

    // Participants including the caller; 0 before start.
    int get_size() const { return size; }
    // Makes a team of n participants (n - 1 workers). Returns 0, or the number (from 1) of the
    // worker that could not be made, in which case no worker is left running.
    int start(int n);
    // Ends and joins the workers.
    void stop();
    // Runs job(t) on worker t for t < n - 1 and job(n - 1) on the calling thread; returns when
    // all are done. The job must not throw.
    void run(const std::function<void(int)>& job);

private:
    void work(int t);

    std::vector<std::thread> workers;
    std::unique_ptr<std::barrier<>> start_barrier, end_barrier;
    const std::function<void(int)>* current = nullptr;
    std::atomic<bool> quit{false};
    int size = 0;
};
