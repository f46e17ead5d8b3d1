// The route rules of a tool's test driver narrowed by a scripted scenario: a ground is entered
// only when the driver may and the scenario lets the tool work there. Owns the wrapped driver.
#pragma once

#include "dataobj/test_driver.h"

class player_t;
class scenario_t;
class tool_t;

class scenario_checker_t : public test_driver_t {
public:
    scenario_checker_t(test_driver_t* other, scenario_t* scenario, uint16 id, player_t* player)
        : other(other), scenario(scenario), id(id), player(player) {}
    ~scenario_checker_t() override;
    scenario_checker_t(const scenario_checker_t&) = delete;
    scenario_checker_t& operator=(const scenario_checker_t&) = delete;

    bool check_next_tile(const grund_t* gr) const override;
    ribi_t::ribi get_ribi(const grund_t* gr) const override { return other->get_ribi(gr); }
    waytype_t get_waytype() const override { return other->get_waytype(); }
    int get_cost(const grund_t* gr, const weg_t* w, sint32 max_speed, ribi_t::ribi from) override {
        return other->get_cost(gr, w, max_speed, from);
    }
    bool is_target(const grund_t* gr, const grund_t* prev) override { return other->is_target(gr, prev); }

    // In a scripted scenario driver wrapped for tool and player (the wrapper owns it); else
    // driver itself.
    static test_driver_t* apply(test_driver_t* driver, player_t* player, const tool_t* tool);

private:
    test_driver_t* other;
    scenario_t* scenario;
    uint16 id;
    player_t* player;
};
