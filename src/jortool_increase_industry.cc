/*
 * Does all its work on selection: init passes one request to factory_builder_t and returns false.
 */
#include "jortool_increase_industry.h"

#include "bauer/fabrikbauer.h"
#include "jortool_tooltip.h"

const char* tool_increase_industry_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Increase Industry density");
}

bool tool_increase_industry_t::init(player_t*) {
    factory_builder_t::increase_industry_density(false);
    return false;
}
