// Drawing of a map square: its stacked grounds and their objects, and the overlays.
#include <algorithm>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "display/blend.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "descriptor/factory_desc.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "jorplan.h"
#include "player/jorplay.h"

// Only tunnels are refreshed besides the surface; other stacked grounds are left as they are. The
// loop reads data.some only when ground_size is above 1, since with a single ground the union
// holds that ground's pointer itself.
void planquadrat_t::update_underground() const {
    if (ground_size == 0) return;
    get_kartenboden()->check_update_underground();
    for (uint8 i = 1; i < ground_size; i++) {
        if (data.some[i]->ist_tunnel()) data.some[i]->check_update_underground();
    }
}

// Draws from the bottom up: grounds up to the surface height, the surface with its objects, then
// the grounds above, so that a higher ground is painted over what lies beneath. The index i runs
// on from the first loop to the last, which keeps a ground from being drawn twice.
void planquadrat_t::display_obj(sint16 xpos, sint16 ypos, sint16 w, bool is_global, sint8 hmin, sint8 hmax,
                                sint8 clip_num) const {
    if (ground_size == 0) return;
    grund_t* gr0 = get_kartenboden();
    sint8 h0 = gr0->get_hoehe();
    // In level mode a surface above the shown level counts as lying at that level, and h0 is the
    // height that belongs to ypos. With the surface at 5 and the level at 3, a tunnel at 3 is
    // drawn at ypos itself.
    if (grund_t::underground_mode == grund_t::ugm_level) h0 = std::min(h0, grund_t::underground_level);
    // Screen y grows downwards, so a higher ground gets a smaller y. With w 64 and a height step
    // of 16, a ground two levels above h0 lands 32 pixels higher.
    auto y_of = [&](const grund_t* g) {
        return (sint16)(ypos - (((g->get_hoehe() - h0) * env_t::pak_tile_height_step * w) >> 6));
    };
    // The highest corner decides against hmin: a slope at height 2 that rises by 1 is still drawn
    // when hmin is 3.
    auto top = [](const grund_t* g) { return g->get_hoehe() + slope_t::max_diff(g->get_grund_hang()); };
    auto draw = [&](const grund_t* g) {
        g->display_boden(xpos, y_of(g), w, clip_num, false);
        g->display_obj_all(xpos, y_of(g), w, is_global, clip_num);
    };

    if (gr0->get_flag(grund_t::dirty)) gr0->set_all_obj_dirty();

    uint8 i = 1;
    if (hmin < h0 && ground_size > 1) {
        for (; i < ground_size; i++) {
            const grund_t* g = data.some[i];
            // The stack is sorted by height, so the first ground above h0 ends the loop and i
            // stays on it for the steps below.
            if (g->get_hoehe() > h0) break;
            if (top(g) >= hmin) draw(g);
        }
    }

    if (gr0->get_flag(grund_t::draw_as_obj) || !gr0->is_karten_boden_visible()) {
        gr0->display_boden(xpos, ypos, w, clip_num, false);
    }

    if (env_t::simple_drawing) {
        gr0->display_obj_all_quick_and_dirty(xpos, ypos, w, is_global, clip_num);
    } else {
        // Looks for the lowest remaining ground that will be shown. One that lies wholly below
        // hmin or above hmax is not drawn and so must not cut off the surface objects.
        const grund_t* above = nullptr;
        for (uint8 j = i; j < ground_size; j++) {
            const grund_t* g = data.some[j];
            if (g->get_hoehe() > hmax) break;
            if (g->get_hoehe() + slope_t::max_diff(g->get_grund_hang()) >= hmin) {
                above = g;
                break;
            }
        }
        bool pushed = false;
        if (above) {
            // The surface objects end at the corners of the ground above them.
            const int y_clip =
                ypos + ((3 * w) >> 2) - (((above->get_hoehe() - h0) * env_t::pak_tile_height_step * w) >> 6);
            const clip_dimension cr = display_get_clip_wh(clip_num);
            // Clips only when the current area starts at or above y_clip; otherwise the pushed
            // area would reach higher than the one in force. The lower edge cr.yy is kept.
            if (cr.y <= y_clip) {
                display_push_clip_wh(cr.x, (scr_coord_val)y_clip, cr.w, (scr_coord_val)(cr.yy - y_clip),
                                     clip_num);
                pushed = true;
            }
        }
        gr0->display_obj_all(xpos, ypos, w, is_global, clip_num);
        // The old clip area must be back before the grounds above are drawn, as they reach higher
        // than y_clip.
        if (pushed) display_pop_clip_wh(clip_num);
    }

    for (; i < ground_size; i++) {
        const grund_t* g = data.some[i];
        if (g->get_hoehe() > hmax) break;
        if (top(g) >= hmin) draw(g);
    }
}

// Paints in layers: the factory's power status first, then stop coverage, then the overlay of the
// surface and last those of the other grounds from low to high.
void planquadrat_t::display_overlay(sint16 xpos, sint16 ypos) const {
    if (ground_size == 0) return;
    grund_t* gr = get_kartenboden();
    const int w = tile_raster_width;

    const karte_t* welt = karte_t::world;
    // In level mode the surface qualifies only when it lies exactly one way clearance above the
    // shown level: with level 2 and clearance 1, at height 3.
    const bool underground_shown =
        grund_t::underground_mode == grund_t::ugm_all ||
        (grund_t::underground_mode == grund_t::ugm_level && welt &&
         gr->get_hoehe() == grund_t::underground_level + welt->get_settings().get_way_height_clearance());
    // The count is tested before the tool list is indexed, and the entry for null before it is
    // asked whether it is selected.
    if (underground_shown && gr->get_typ() == grund_t::fundament &&
        tool_t::general_tool.get_count() > tool_t::TOOL_TRANSFORMER &&
        tool_t::general_tool[tool_t::TOOL_TRANSFORMER] &&
        tool_t::general_tool[tool_t::TOOL_TRANSFORMER]->is_selected()) {
        const gebaeude_t* gb = dynamic_cast<const gebaeude_t*>(gr->get_objlist().suche(obj_t::gebaeude, 0));
        if (const fabrik_t* fab = gb ? gb->get_fabrik() : nullptr) {
            const bool producer = fab->get_desc() && fab->get_desc()->is_electricity_producer();
            const uint8 colour = power_status_colour(producer, fab->get_transformer() != nullptr,
                                                     fab->get_prodfactor_electric());
            display_rezoomed_img_blend(gr->get_overlay_image(), xpos, ypos, 0,
                                       color_idx_to_rgb(colour) | 0x480000u, false, true, 0);
        }
    }

    if (env_t::station_coverage_show && halt_list_count > 0) {
        if (env_t::use_transparency_station_coverage) {
            const image_id img = gr->get_overlay_image();
            // Every stop blends the whole tile once more, so overlapping catchments mix their
            // colours. A stop that is unbound or has no owner uses colour index 4.
            for (uint8 k = 0; k < halt_list_count; k++) {
                const player_t* owner = halt_list[k].is_bound() ? halt_list[k]->get_owner() : nullptr;
                const PIXVAL c = color_idx_to_rgb((PIXVAL)((owner ? owner->get_player_color1() : 0) + 4));
                display_rezoomed_img_blend(img, xpos, ypos, 0, c | 0xA80000u, false, false, 0);
            }
        } else {
            // Small boxes in a diagonal row, drawn from the last stop to the first so that the
            // first lies on top. With w 64 and three stops, r is 8 and c is 2: the boxes start at
            // x +20, y +44 and end at x +24, y +40. The first stop's box keeps that place whatever
            // the count.
            const int r = w / 8, c = w >> 5, n = halt_list_count;
            int x = xpos + w / 2 - r - c * (n - 1);
            int y = ypos + 3 * w / 4 - r + c * (n - 1);
            if (gr->get_grund_hang() != slope_t::flat) y -= w >> 3;
            for (int k = n - 1; k >= 0; k--) {
                const player_t* owner = halt_list[k].is_bound() ? halt_list[k]->get_owner() : nullptr;
                const PIXVAL colour =
                    color_idx_to_rgb((PIXVAL)((owner ? owner->get_player_color1() : 0) + 4));
                display_fillbox_wh_clip_rgb((scr_coord_val)x, (scr_coord_val)y, (scr_coord_val)r,
                                            (scr_coord_val)r, colour, gr->get_flag(grund_t::dirty), 0);
                x += c;
                y -= c;
            }
        }
    }

    gr->display_overlay(xpos, ypos);
    sint8 h0 = gr->get_hoehe();
    if (grund_t::underground_mode == grund_t::ugm_level) h0 = std::min(h0, grund_t::underground_level);
    for (uint8 i = 1; i < ground_size; i++) {
        grund_t* g = data.some[i];
        sint8 h = g->get_hoehe();
        // Both heights are capped alike, so in level mode grounds above the level share the
        // surface's position: surface 5 and ground 7 at level 3 give an offset of 0.
        if (grund_t::underground_mode == grund_t::ugm_level) h = std::min(h, grund_t::underground_level);
        g->display_overlay(xpos, (sint16)(ypos - ((h - h0) * w) / 2));
    }
}

// The order of the tests matters: a producer is judged by its transformer alone, while for other
// factories a positive factor outranks the transformer. A consumer with a transformer but factor 0
// gets 155.
uint8 planquadrat_t::power_status_colour(bool electricity_producer, bool has_transformer,
                                         uint32 prodfactor_electric) {
    if (electricity_producer) return has_transformer ? 55 : 103;
    if (prodfactor_electric > 0) return 140;
    return has_transformer ? 155 : 131;
}
