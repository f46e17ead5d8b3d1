/*
 * Lays the world's city road between two tiles: the inherited calc_route finds the route and the
 * way builder builds it, with the sound switched off meanwhile.
 */
#include "jortool_build_cityroad.h"

#include "bauer/wegbauer.h"
#include "jorworld.h"

const way_desc_t* tool_build_cityroad_t::get_desc(uint16, bool) const {
    return karte_t::world ? karte_t::world->get_city_road() : nullptr;
}

const char* tool_build_cityroad_t::do_work(player_t* player, const koord3d& start_pos,
                                           const koord3d& end_pos) {
    if (!desc) return "";
    karte_t* welt = karte_t::world;
    way_builder_t builder(player);
    builder.set_overtaking_mode(overtaking_mode);
    builder.set_build_sidewalk(true);
    calc_route(builder, start_pos, end_pos == koord3d::invalid ? start_pos : end_pos);
    // A road needs at least two tiles, so a shorter route ends here with an empty message.
    if (builder.get_count() < 2) return "";
    welt->set_sound(false);
    builder.build();
    welt->set_sound(true);
    return nullptr;
}
