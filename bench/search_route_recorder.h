// Records the stops' route searches of a stretch of a benchmark run and replays them alone, as
// the baseline of what the searches cost inside the work that made them. Recording copies each
// search's start stops and packet into storage reserved beforehand, so it allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

#include "halthandle_t.h"
#include "jorhalt.h"
#include "jorware.h"

namespace search_route_recorder {

// One search as it was asked: the start stops (at most MAX_STARTS are kept), the overcrowding
// setting, the packet before routing and whether a return packet was asked for.
struct search_t {
    static constexpr unsigned MAX_STARTS = 16;
    halthandle_t starts[MAX_STARTS];
    uint16 start_count = 0;
    bool no_routing_over_overcrowding = false;
    bool with_return = false;
    ware_t ware;
};

// Called after every search while set (null: none), recording or not, with the packet as the
// search left it and its result.
using observer_t = void (*)(const halthandle_t* starts, uint16 start_count, const ware_t& ware,
                            haltestelle_t::routing_result_flags result);
void set_observer(observer_t observer);

// Starts recording every search at the end of into; a search beyond its reserved capacity is
// counted as dropped rather than recorded.
void start(std::vector<search_t>* into);
// Stops recording; the number of searches that did not fit.
size_t stop();
// The wall time the recorded searches took where they were made, since reset_time.
double recorded_ms();
void reset_time();
// Runs every recorded search again on copies of its packets; the number of routes found.
size_t replay(const std::vector<search_t>& searches);

} // namespace search_route_recorder
