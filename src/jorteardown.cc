#include "jorteardown.h"

#include <mutex>
#include <system_error>
#include <thread>

#include "jorplan.h"

thread_local bool world_teardown_t::on_worker = false;

namespace {

// The one worker; its world is freed before a next one is taken, and before the program's
// static objects go.
struct worker_t {
    std::mutex mutex;
    std::thread thread;

    void join() {
        std::lock_guard<std::mutex> lock(mutex);
        if (thread.joinable()) thread.join();
    }
    ~worker_t() { join(); }
};

worker_t& worker() {
    static worker_t w;
    return w;
}

} // namespace

void world_teardown_t::empty_squares(planquadrat_t* plan, size_t tiles) {
    for (size_t i = tiles; i-- > 0;) {
        for (int stage = 0; stage < 3; stage++) {
            const size_t ahead = (size_t)planquadrat_t::PREFETCH_AHEAD[stage];
            if (i >= ahead) plan[i - ahead].prefetch(stage);
        }
        planquadrat_t gone;
        gone.swap(plan[i]);
    }
}

void world_teardown_t::free_later(planquadrat_t* plan, size_t tiles) {
    if (!plan) return;
    worker_t& w = worker();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (w.thread.joinable()) w.thread.join();
    auto free_all = [plan, tiles] {
        on_worker = true;
        empty_squares(plan, tiles);
        delete[] plan;
        on_worker = false;
    };
    try {
        w.thread = std::thread(free_all);
    } catch (const std::system_error&) {
        // No thread to be had: this one frees the world now, as the worker would.
        free_all();
    }
}

void world_teardown_t::wait() {
    worker().join();
}
