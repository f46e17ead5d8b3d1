/*
 * Keeps a list of all power nets and turns each net's supply and demand into two ratios.
 * Constructor and destructor enter and remove the net under a mutex, and step_all walks the list
 * to refresh the ratios. The sums are stored unclamped and limited only when read, so subtracting
 * a contribution undoes adding it exactly.
 */
#include "dataobj/powernet.h"

#include <mutex>

namespace {

std::mutex netlist_mutex;

// The power-line code's unit: 2^-12 MW.
constexpr uint32 POWER_TO_MW = 12;

} // namespace

const uint64 powernet_t::max_capacity = (uint64)4000000 << POWER_TO_MW;
slist_tpl<powernet_t*> powernet_t::powernet_list;

static uint64 clamp_power(uint64 p) {
    return p < powernet_t::max_capacity ? p : powernet_t::max_capacity;
}

// Gives a/b in fixed point, 1.0 when b is zero or a reaches b: 1000 over 4000 gives 16384, or
// 0.25. Clamped inputs stay below 2^34, so the shift cannot overflow.
static sint32 compute_norm_sd(uint64 a, uint64 b) {
    return (b != 0 && a < b) ? (sint32)((a << powernet_t::FRACTION_PRECISION) / b)
                             : 1 << powernet_t::FRACTION_PRECISION;
}

powernet_t::powernet_t() {
    std::lock_guard<std::mutex> lock(netlist_mutex);
    powernet_list.insert(this);
}

powernet_t::~powernet_t() {
    std::lock_guard<std::mutex> lock(netlist_mutex);
    powernet_list.remove(this);
}

void powernet_t::new_world() {
    // The destructor takes the net off the list, which ends this loop. It also locks the mutex, so
    // holding that here would deadlock.
    while (!powernet_list.empty()) {
        powernet_t* net = powernet_list.front();
        delete net;
    }
}

uint32 powernet_t::get_net_count() {
    return powernet_list.get_count();
}

void powernet_t::step_all(uint32 delta_t) {
    if (delta_t == 0) return;
    for (powernet_t* net : powernet_list) net->step(delta_t);
}

uint64 powernet_t::get_supply() const {
    return clamp_power(power_supply);
}

uint64 powernet_t::get_demand() const {
    return clamp_power(power_demand);
}

void powernet_t::step(uint32 delta_t) {
    if (delta_t == 0) return;
    const uint64 s = clamp_power(power_supply);
    const uint64 d = clamp_power(power_demand);
    norm_demand = compute_norm_sd(d, s);
    norm_supply = compute_norm_sd(s, d);
}
