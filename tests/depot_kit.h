// Test kit of depots: the road convoy world with named vehicle kinds in the vehicle registry,
// the depots its rows draw ('D' road, 'R' rail), depot command texts sent through the world,
// and what the news windows said. Registry, windows and world are reset in the teardown.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bauer/vehikelbauer.h"
#include "descriptor/desc_fixture.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jordepot_kinds.h"
#include "jortool_change_depot.h"
#include "pakwriter/pak_bytes.h"
#include "player/finance.h"
#include "road_convoy_kit.h"
#include "tool_dispatch_kit.h"

class depot_world : public road_convoy_world {
protected:
    void TearDown() override {
        destroy_all_win(true);
        // The partners belong to the kit's list; the links are not theirs to free.
        for (auto& l : links) l.first->children[l.second] = nullptr;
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
    // A road kind with leader and trailer slots (filled by link), known to the registry.
    vehicle_desc_t* coupled(const char* name, uint8 leaders, uint8 trailers) {
        const std::vector<uint8> data = pak_bytes_t()
                                            .version(11)
                                            .u32(10000)
                                            .u16(0)
                                            .u16(1000)
                                            .u16(100)
                                            .u32(10000)
                                            .u16(0)
                                            .u32(100)
                                            .u16(10)
                                            .u32(0)
                                            .u16(0)
                                            .u16(0)
                                            .u16(64)
                                            .u8((uint8)road_wt)
                                            .s8(-1)
                                            .u8(vehicle_desc_t::diesel)
                                            .u8(8)
                                            .u8(leaders)
                                            .u8(trailers)
                                            .u8(0)
                                            .take();
        vehicle_desc_t* v =
            node_bytes_t(obj_vehicle, data, (uint16)(6 + leaders + trailers)).read<vehicle_desc_t>();
        make_children(v, (uint16)(6 + leaders + trailers));
        set_name(v, name, (uint16)(6 + leaders + trailers));
        descs.push_back(v);
        vehicle_builder_t::register_desc(v);
        return v;
    }
    // Slot counts leaders first, then trailers.
    void link(vehicle_desc_t* d, int slot, vehicle_desc_t* partner) {
        d->children[6 + slot] = partner;
        links.push_back({d, 6 + slot});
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

    std::vector<std::pair<vehicle_desc_t*, int>> links;
};
