/*
 * Joins two opinions on entering a ground, the wrapped driver's and the scenario's, and leaves the
 * other routing questions to the driver.
 */
#include "jortool_scenario_checker.h"

#include "boden/grund.h"
#include "dataobj/scenario.h"
#include "jortool.h"
#include "jorworld.h"

scenario_checker_t::~scenario_checker_t() {
    delete other;
}

bool scenario_checker_t::check_next_tile(const grund_t* gr) const {
    // The scenario is asked only about grounds the driver accepts; null means it has no objection.
    return other->check_next_tile(gr) &&
           scenario->is_work_allowed_here(player, id, (sint16)other->get_waytype(), gr->get_pos()) == nullptr;
}

test_driver_t* scenario_checker_t::apply(test_driver_t* driver, player_t* player, const tool_t* tool) {
    scenario_t* scenario = karte_t::world ? karte_t::world->get_scenario() : nullptr;
    if (!scenario || !scenario->is_scripted()) return driver;
    return new scenario_checker_t(driver, scenario, tool->get_id(), player);
}
