/*
 * Selects ways from the shared description table for lists and menus, and announces those whose
 * dates come round. List and menu use the same filter: matching way and system type, available in
 * the current month, and with a builder tool. Without a world they take the month as 0. The menu
 * first asks the scenario whether building is allowed and sorts what it finds, while the monthly
 * news goes through the whole table regardless of type or builder.
 */
#include "bauer/wegbauer.h"

#include <algorithm>
#include <cstring>

#include "bauer/way_desc_table.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "gui/tool_selector.h"
#include "jormesg.h"
#include "jortool_build_way.h"
#include "jorworld.h"
#include "tpl/vector_tpl.h"
#include "utils/cbuffer.h"

// The registry's lists, menus and timeline news; the table itself and the lookups live beside
// the route search in wegbauer.cc.

namespace {
// Menu order: slower first, then earlier, then by name.
bool compare_ways(const way_desc_t* a, const way_desc_t* b) {
    // A later key counts only where the earlier ones are equal: a way of speed 80 from 1900 stands
    // before one of speed 120 from 1850.
    if (a->get_topspeed() != b->get_topspeed()) return a->get_topspeed() < b->get_topspeed();
    if (a->get_intro_year_month() != b->get_intro_year_month())
        return a->get_intro_year_month() < b->get_intro_year_month();
    return strcmp(a->get_name(), b->get_name()) < 0;
}

} // namespace

const vector_tpl<const way_desc_t*>& way_builder_t::get_way_list(waytype_t wtyp, systemtype_t styp) {
    // One static list serves all calls. Each call clears and refills it, so a reference from an
    // earlier call shows the new result from then on. Entries keep the table's order.
    static vector_tpl<const way_desc_t*> list;
    list.clear();
    const uint16 month = karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
    for (const auto& entry : way_desc_table()) {
        const way_desc_t* desc = entry.value;
        if (desc->get_wtyp() == wtyp && desc->get_styp() == styp && desc->is_available(month) &&
            desc->get_builder()) {
            list.append(desc);
        }
    }
    return list;
}

void way_builder_t::new_month() {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    const uint16 month = welt->get_timeline_year_month();
    // Stopping at 0 also keeps a date of 0 from matching below.
    if (month == 0) return;
    message_t* msg = welt->get_message();
    for (const auto& entry : way_desc_table()) {
        const way_desc_t* desc = entry.value;
        // Image 5 of the first flat list: the straight north-south piece.
        const image_id image = desc->get_image_id(ribi_t::northsouth, false);
        struct news_t {
            uint16 date;
            const char* text;
        };
        // Introduced and retired in one month: both messages.
        const news_t news[2] = {{desc->get_intro_year_month(), "way %s now available:\n"},
                                {desc->get_retire_year_month(), "way %s cannot longer used:\n"}};
        for (const news_t& n : news) {
            if (n.date != month) continue;
            cbuffer_t buf;
            // The translated text is itself the format, so a translation has to keep its single %s
            // for the way's name.
            buf.printf(translator::translate(n.text), translator::translate(desc->get_name()));
            if (msg)
                msg->add_message(buf, koord::invalid, message_t::new_vehicle, color_idx_to_rgb(76), image);
        }
    }
}

void way_builder_t::fill_menu(tool_selector_t* selector, waytype_t wtyp, systemtype_t styp, sint16) {
    const karte_t* welt = karte_t::world;
    // The scenario is asked about tram tracks as tram_wt, while the filter below goes on using
    // wtyp and styp as given.
    const waytype_t scenario_wt = (wtyp == track_wt && styp == type_tram) ? tram_wt : wtyp;
    const scenario_t* scen = welt ? welt->get_scenario() : nullptr;
    if (scen &&
        !scen->is_tool_allowed(welt->get_active_player(),
                               uint16(int(tool_t::TOOL_BUILD_WAY) | tool_t::GENERAL_TOOL), scenario_wt))
        return;
    const uint16 month = welt ? welt->get_timeline_year_month() : 0;
    vector_tpl<const way_desc_t*> ways;
    for (const auto& entry : way_desc_table()) {
        const way_desc_t* desc = entry.value;
        if (desc->get_styp() == styp && desc->get_wtyp() == wtyp && desc->get_builder() &&
            desc->is_available(month)) {
            ways.append(desc);
        }
    }
    std::stable_sort(ways.begin(), ways.end(), compare_ways);
    for (const way_desc_t* desc : ways) selector->add_tool_selector(desc->get_builder());
}
