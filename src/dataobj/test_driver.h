// What a tile search asks of the vehicle it searches for: which grounds it may enter, in which
// directions it may leave them and what a step costs. Called once per node, so keep it cheap.
#pragma once

#include "dataobj/ribi.h"
#include "jortypes.h"

class grund_t;
class weg_t;

class test_driver_t {
public:
    virtual ~test_driver_t() = default;
    // Whether the vehicle may stand on this ground.
    virtual bool check_next_tile(const grund_t* gr) const = 0;
    // The same question in a coupling search.
    virtual bool check_next_tile(const grund_t* gr, bool /*coupling*/) const { return check_next_tile(gr); }
    // The directions in which the vehicle may leave this ground.
    virtual ribi_t::ribi get_ribi(const grund_t* gr) const = 0;
    virtual waytype_t get_waytype() const = 0;
    // The cost of entering gr (with its way w, or none) in direction from.
    virtual int get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) = 0;
    // Whether gr (reached from prev, or none) ends a nearest-target search.
    virtual bool is_target(const grund_t* gr, const grund_t* prev) = 0;
    // The same in a coupling search; steps is a counter owned by that one search.
    virtual bool is_coupling_target(const grund_t*, const grund_t*, sint16& /*steps*/) { return false; }
    // The cost of one height step uphill, used in the estimate.
    virtual uint32 get_cost_upslope() const { return 0; }
};
