// Rotating the world a quarter turn clockwise: the squares move in parallel row bands, then the
// grid heights, sizes and everything that keeps positions of its own follow.
#include "boden/grund.h"
#include "display/viewport.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "script/coordinate_transform.h"
#include "utils/jorrandom.h"

void karte_t::rotate90_plans(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
    const sint32 W = cached_grid_size.x, H = cached_grid_size.y;
    // Blocks keep the source rows and the target columns in the cache together.
    for (sint32 by = y_min; by < y_max; by += 64) {
        const sint32 ey = by + 64 < y_max ? by + 64 : y_max;
        for (sint32 bx = x_min; bx < x_max; bx += 64) {
            const sint32 ex = bx + 64 < x_max ? bx + 64 : x_max;
            for (sint32 y = by; y < ey; y++) {
                for (sint32 x = bx; x < ex; x++) {
                    const koord k((sint16)x, (sint16)y);
                    planquadrat_t& pl = plan[x + y * W];
                    for (uint8 i = 0; i < pl.get_boden_count(); i++) pl.get_boden_bei(i)->rotate90();
                    rotate_transitions(k);
                    const sint32 target = (H - 1 - y) + x * H;
                    pl.swap(rotate90_new_plan[target]);
                    rotate90_new_water[target] = water_hgts[x + y * W];
                }
            }
        }
    }
}

void karte_t::rotate90() {
    dbg->message("karte_t::rotate90()", "called");
    script_api::rotate90();
    nosave = false;
    nosave_warning = false;
    const sint32 W = cached_grid_size.x, H = cached_grid_size.y;
    // Every object that turns its own positions gets the last y index of the old map.
    const sint16 y_size = (sint16)(H - 1);

    settings.set_rotation((uint8)((settings.get_rotation() + 1) & 3));
    const sint32 old_size_x = settings.get_size_x();
    settings.set_size_x(settings.get_size_y());
    settings.set_size_y(old_size_x);

    if (zeiger) zeiger->change_pos(koord3d::invalid);

    if (W > 0 && H > 0) {
        rotate90_new_plan.reset(new planquadrat_t[(size_t)W * (size_t)H]);
        rotate90_new_water.reset(new sint8[(size_t)W * (size_t)H]);
        world_xy_loop(&karte_t::rotate90_plans, 0);
        grund_t::finish_rotate90();
        plan = std::move(rotate90_new_plan);
        water_hgts = std::move(rotate90_new_water);

        std::unique_ptr<sint8[]> new_grid(new sint8[(size_t)(W + 1) * (size_t)(H + 1)]);
        for (sint32 by = 0; by <= H; by += 64) {
            for (sint32 bx = 0; bx <= W; bx += 64) {
                for (sint32 y = by; y <= H && y < by + 64; y++) {
                    for (sint32 x = bx; x <= W && x < bx + 64; x++) {
                        new_grid[(H - y) + x * (H + 1)] = grid_hgts[x + y * (W + 1)];
                    }
                }
            }
        }
        grid_hgts = std::move(new_grid);
    }

    cached_grid_size = koord(cached_grid_size.y, cached_grid_size.x);
    cached_size = koord(cached_size.y, cached_size.x);
    // The minimap's shape changes with a non-square map.
    if (W != H) reliefkarte_t::get_karte()->init();
    if (reliefkarte_t::is_visible) reliefkarte_t::set_mode(reliefkarte_t::get_mode());

    for (stadt_t* s : stadt) s->rotate90(y_size);
    for (fabrik_t* fab : fab_list) fab->rotate90(y_size);
    // Stops link the turned factories again.
    for (halthandle_t h : haltestelle_t::alle_haltestellen) {
        if (h.is_bound()) h->rotate90(y_size);
    }
    // Schedules, routes and targets turn with the map; the vehicles turn with their grounds.
    for (convoihandle_t cnv : convoi_array) {
        if (cnv.is_bound()) cnv->rotate90(y_size);
    }
    for (player_t* p : players) {
        if (p) p->rotate90(y_size);
    }
    for (koord& k : labels) k.rotate90(y_size);
    viewport->rotate90(y_size);
    msg->rotate90(y_size);

    scenario->rotate90(y_size);

    set_schedule_counter();
    set_dirty();
}
