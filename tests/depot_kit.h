// Test kit of depots: the road convoy world with named vehicle kinds in the vehicle registry,
// the depots its rows draw ('D' road, 'R' rail), depot command texts sent through the world,
// and what the news windows said. Registry, windows and world are reset in the teardown.
#pragma once

#include <string>

#include "bauer/vehikelbauer.h"
#include "descriptor/desc_fixture.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jordepot_kinds.h"
#include "jortool_change_depot.h"
#include "player/finance.h"
#include "road_convoy_kit.h"
#include "tool_dispatch_kit.h"

class depot_world : public road_convoy_world {
protected:
    void TearDown() override {
        destroy_all_win(true);
        vehicle_builder_t::clear_descs();
        road_convoy_world::TearDown();
    }

    // A vehicle kind of that name and figures, known to the vehicle registry.
    const vehicle_desc_t* kind(const char* name, vehicle_spec_t spec = {}) {
        desc(spec);
        vehicle_desc_t* v = descs.back();
        obj_desc_t* old_name = v->children[0];
        set_name(v, name, 6);
        delete_tree(old_name);
        vehicle_builder_t::register_desc(v);
        return v;
    }
    depot_t* depot_at(sint16 x, sint16 y) const { return ground(x, y)->get_depot(); }

    // The command text a depot window sends.
    static std::string command(char letter, const depot_t* d, convoihandle_t cnv = {},
                               const char* extra = nullptr) {
        std::string s =
            std::string(1, letter) + "," + d->get_pos().get_str() + "," + std::to_string(cnv.get_id());
        if (extra) s += std::string(",") + extra;
        return s;
    }
    tool_dispatch_t::result_t send(const std::string& text, player_t* player = nullptr, bool local = true) {
        return tool_dispatch_t::run(*world, tool_change_depot_t::TOOL_CHANGE_DEPOT, text,
                                    player ? player : owner, koord3d::invalid, local);
    }
    // The text of the topmost news window, "" when none is open.
    static std::string top_news() {
        const news_window* n = dynamic_cast<const news_window*>(win_get_top());
        return n ? n->get_text() : "";
    }
    sint64 balance() const { return owner->get_finance()->get_account_balance(); }
};
