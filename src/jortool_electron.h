// The route rules of a power line for the way tools' route checks: it follows power lines
// along their directions, one cost a step, and never stops on its own (give it the end).
#pragma once

#include "dataobj/test_driver.h"

class electron_t : public test_driver_t {
public:
    bool check_next_tile(const grund_t* gr) const override;
    ribi_t::ribi get_ribi(const grund_t* gr) const override;
    waytype_t get_waytype() const override { return invalid_wt; }
    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
    bool is_target(const grund_t*, const grund_t*) override { return false; }
};
