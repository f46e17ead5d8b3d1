/*
 * Keeps worker threads parked at a start barrier and lets them through once per round. run
 * publishes the job, opens the start barrier, does its own share and meets the workers at the end
 * barrier. stop opens the same start barrier with quit set, so that the workers return instead.
 */
#include "utils/thread_team.h"

#include <system_error>

int thread_team_t::start(int n) {
    stop();
    if (n < 1) n = 1;
    start_barrier = std::make_unique<std::barrier<>>(n);
    end_barrier = std::make_unique<std::barrier<>>(n);
    size = n;
    for (int t = 0; t < n - 1; t++) {
        try {
            workers.emplace_back(&thread_team_t::work, this, t);
        } catch (const std::system_error&) {
            // The workers made so far wait for n arrivals: arrive for the missing ones.
            quit = true;
            (void)start_barrier->arrive((std::ptrdiff_t)(n - t));
            // With n = 4 and t = 1, one worker and 3 arrivals open the barrier. The barriers may
            // be destroyed only after the joins.
            for (std::thread& w : workers) w.join();
            workers.clear();
            start_barrier.reset();
            end_barrier.reset();
            size = 0;
            quit = false;
            return t + 1;
        }
    }
    return 0;
}

void thread_team_t::stop() {
    if (size == 0) return;
    quit = true;
    start_barrier->arrive_and_wait();
    for (std::thread& w : workers) w.join();
    workers.clear();
    start_barrier.reset();
    end_barrier.reset();
    size = 0;
    quit = false;
}

void thread_team_t::run(const std::function<void(int)>& job) {
    if (size <= 1) {
        job(0);
        return;
    }
    current = &job;
    // current must be set before this: passing the barrier makes it visible to the workers.
    start_barrier->arrive_and_wait();
    job(size - 1);
    end_barrier->arrive_and_wait();
    current = nullptr;
}

void thread_team_t::work(int t) {
    for (;;) {
        start_barrier->arrive_and_wait();
        if (quit) return;
        (*current)(t);
        end_barrier->arrive_and_wait();
    }
}
