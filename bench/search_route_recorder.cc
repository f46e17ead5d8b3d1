// The route-search recorder: the benchmark program is linked with the stops' search_route
// wrapped (bench/CMakeLists.txt), so every call from the game's code passes here first.
#include "search_route_recorder.h"

#include <algorithm>
#include <chrono>

namespace {

// Borrowed from the caller of start, and it must live until stop; null means not recording.
std::vector<search_route_recorder::search_t>* recording = nullptr;
size_t dropped = 0;
// Adds up over several recordings: neither start nor stop clears it, only reset_time does.
double searching_ms = 0;
search_route_recorder::observer_t observer = nullptr;

using routing_result = haltestelle_t::routing_result_flags;

} // namespace

// The linker's names for the wrapped function and the original.
extern "C" routing_result __real__ZN13haltestelle_t12search_routeEPK14quickstone_tplIS_EtbR6ware_tPS4_(
    const halthandle_t* start_halts, uint16 start_halt_count, bool no_routing_over_overcrowding, ware_t& ware,
    ware_t* return_ware);

// With the linker's wrap option, calls to the mangled name arrive here and the __real_ name leads
// to the original. The name encodes the parameter types, so a changed signature needs new names
// here and in the link options. An observer takes precedence: while one is set, searches are
// neither recorded nor timed.
extern "C" routing_result __wrap__ZN13haltestelle_t12search_routeEPK14quickstone_tplIS_EtbR6ware_tPS4_(
    const halthandle_t* start_halts, uint16 start_halt_count, bool no_routing_over_overcrowding, ware_t& ware,
    ware_t* return_ware) {
    if (observer) {
        const routing_result r = __real__ZN13haltestelle_t12search_routeEPK14quickstone_tplIS_EtbR6ware_tPS4_(
            start_halts, start_halt_count, no_routing_over_overcrowding, ware, return_ware);
        observer(start_halts, start_halt_count, ware, r);
        return r;
    }
    if (!recording) {
        return __real__ZN13haltestelle_t12search_routeEPK14quickstone_tplIS_EtbR6ware_tPS4_(
            start_halts, start_halt_count, no_routing_over_overcrowding, ware, return_ware);
    }
    {
        // Staying within the capacity keeps emplace_back from reallocating; a vector without
        // reserved space records nothing and counts each search as dropped.
        if (recording->size() < recording->capacity()) {
            search_route_recorder::search_t& s = recording->emplace_back();
            // Of 20 start stops the first 16 are kept, and replay then searches from those 16.
            s.start_count = std::min<uint16>(start_halt_count, search_route_recorder::search_t::MAX_STARTS);
            for (uint16 i = 0; i < s.start_count; i++) s.starts[i] = start_halts[i];
            s.no_routing_over_overcrowding = no_routing_over_overcrowding;
            s.with_return = return_ware != nullptr;
            s.ware = ware;
        } else {
            dropped++;
        }
    }
    // Started after the copying, so only the search is timed; dropped searches are timed as well.
    const auto t = std::chrono::steady_clock::now();
    const routing_result r = __real__ZN13haltestelle_t12search_routeEPK14quickstone_tplIS_EtbR6ware_tPS4_(
        start_halts, start_halt_count, no_routing_over_overcrowding, ware, return_ware);
    searching_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    return r;
}

namespace search_route_recorder {

void set_observer(observer_t o) {
    observer = o;
}

// Appends to what the vector already holds.
void start(std::vector<search_t>* into) {
    dropped = 0;
    recording = into;
}

double recorded_ms() {
    return searching_ms;
}

void reset_time() {
    searching_ms = 0;
}

size_t stop() {
    recording = nullptr;
    return dropped;
}

// Call it after stop, because these searches pass through the wrapper too and would be recorded
// again. Each works on a fresh packet, so the recording can be replayed repeatedly.
size_t replay(const std::vector<search_t>& searches) {
    size_t found = 0;
    for (const search_t& s : searches) {
        ware_t w = s.ware;
        ware_t back(s.ware.get_desc());
        const routing_result r = haltestelle_t::search_route(
            s.starts, s.start_count, s.no_routing_over_overcrowding, w, s.with_return ? &back : nullptr);
        if (r == haltestelle_t::ROUTE_OK || r == haltestelle_t::ROUTE_WALK) found++;
    }
    return found;
}

} // namespace search_route_recorder
