// Test kit for the way tools: the infrastructure world with money for the company, land laid
// out from rows, a clicker that drives a two-click tool as the interaction does (first click,
// drag, second click), and a count of the markers left on the map.
#pragma once

#include <string>
#include <vector>

#include "bauer/ascii_terrain.h"
#include "obj/infra_obj_fixture.h"
#include "jortool_two_click.h"
#include "obj/zeiger.h"
#include "player/finance.h"

class way_tools_test : public infra_obj_test {
protected:
    // Side of the square map.
    static constexpr sint16 SIDE = 16;

    void SetUp() override {
        infra_obj_test::SetUp();
        make_world();
    }
    // A fresh flat world in place of the present one, with the companies and their money: the
    // next machine of a network game.
    void make_world() {
        world.reset();
        world = std::make_unique<karte_t>();
        world->init_tiles(SIDE, SIDE);
        for (sint16 y = 0; y < SIDE; y++) {
            for (sint16 x = 0; x < SIDE; x++) {
                world->access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        }
        public_player = new player_t(1);
        company = new player_t(COMPANY);
        world->set_player(1, public_player);
        world->set_player(COMPANY, company);
        world->set_date(1950, 0, 0);
        // The test ways carry no dates; a timeline test switches it on itself.
        world->get_settings().set_use_timeline(0);
        company->get_finance()->set_account_balance(100000000);
        public_player->get_finance()->set_account_balance(100000000);
    }
    // Lays out the land of rows (ascii_terrain) with a way-height clearance of 1; laying out
    // starts the companies afresh, so the company gets a new start with its money.
    void lay_out_land(const std::vector<std::string>& rows) {
        ascii_terrain::lay_out(*world, rows);
        public_player = world->get_player(1);
        company = new player_t(COMPANY);
        world->set_player(COMPANY, company);
        company->get_finance()->set_account_balance(100000000);
        world->get_settings().set_way_height_clearance(1);
        world->get_settings().set_use_timeline(0);
    }
    // A way of desc from (x0, y) to (x1, y) for owner, joined along the row.
    void row(const way_desc_t* desc, sint16 x0, sint16 x1, sint16 y, player_t* owner) {
        for (sint16 x = x0; x <= x1; x++) {
            const ribi_t::ribi r = (ribi_t::ribi)((x > x0 ? ribi_t::west : 0) | (x < x1 ? ribi_t::east : 0));
            build_on(ground(x, y), desc, r, owner);
        }
    }
    sint64 cash() const { return company->get_finance()->get_account_balance(); }
    koord3d at(sint16 x, sint16 y) const { return ground(x, y)->get_pos(); }

    // Selects tool for the company on the local machine with flags; the init result.
    static bool select(two_click_tool_t& tool, player_t* p, uint8 flags = 0) {
        tool.flags = (uint8)(tool_t::WFL_LOCAL | flags);
        return tool.init(p);
    }
    // A drag with tool (selected first) from a to b, then the click at b; that click's result.
    static const char* two_clicks(two_click_tool_t& tool, player_t* p, koord3d a, koord3d b,
                                  uint8 flags = 0) {
        select(tool, p, flags);
        tool.flags = (uint8)(tool_t::WFL_LOCAL | flags);
        const char* first = tool.move(p, 1, a);
        if (tool.is_first_click()) return first ? first : "drag refused";
        tool.move(p, 1, b);
        tool.flags = (uint8)(tool_t::WFL_LOCAL | flags);
        return tool.work(p, b);
    }
    // Markers (tool previews and start marks) on every ground of the map.
    int markers_on_map() const {
        int n = 0;
        for (sint16 y = 0; y < world->get_size().y; y++) {
            for (sint16 x = 0; x < world->get_size().x; x++) {
                const planquadrat_t* pl = world->access(koord(x, y));
                for (uint8 i = 0; i < pl->get_boden_count(); i++) {
                    const grund_t* gr = pl->get_boden_bei(i);
                    for (uint8 j = 0; j < gr->get_top(); j++) {
                        if (gr->obj_bei(j) && gr->obj_bei(j)->get_typ() == obj_t::zeiger) n++;
                    }
                }
            }
        }
        return n;
    }
    // Grounds above the surface on every square.
    int upper_grounds() const {
        int n = 0;
        for (sint16 y = 0; y < world->get_size().y; y++) {
            for (sint16 x = 0; x < world->get_size().x; x++)
                n += world->access(koord(x, y))->get_boden_count() - 1;
        }
        return n;
    }
};
