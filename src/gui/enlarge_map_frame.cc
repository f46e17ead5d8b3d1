/*
 * Lets the player choose a larger map and shows what it would look like. All choices are collected
 * in sets, a private copy of the world's settings, so the running world is unaffected while the
 * window is being edited. A size change goes through action_triggered into the copy and then to
 * update_preview, which redraws the picture and also proposes a new number of towns. Before
 * drawing, the copy is turned to match the world's rotation.
 */
#include "gui/enlarge_map_frame.h"

#include <algorithm>
#include <cstdlib>

#include "dataobj/koord.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_label.h"
#include "gui/jorwin.h"
#include "gui/reliefkarte.h"
#include "gui/welt.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

namespace {

// Larger maps move in larger steps: 63 gives 8, 64 gives 64 and 512 gives 128.
sint32 size_step(sint32 v) {
    return v < 64 ? 8 : v < 512 ? 64 : 128;
}

// Special colour indices: the old border, and the unused part of the image.
constexpr PIXVAL BORDER_COLOUR = 215;
constexpr PIXVAL OUTSIDE_COLOUR = 208;

} // namespace

enlarge_map_frame_t::enlarge_map_frame_t()
    : gui_frame_t(translator::translate("enlarge map")),
      sets(std::make_unique<settings_t>(welt->get_settings())), map(PREVIEW, PREVIEW) {
    const koord size = welt->get_size();
    sets->set_size_x(size.x);
    sets->set_size_y(size.y);

    set_table_layout(1, 0);
    add_table(2, 1);
    {
        add_table(2, 2);
        {
            map_number_label.buf().printf(translator::safe_format("Map number: %d"),
                                          (int)sets->get_map_number());
            map_number_label.update();
            add_component(&map_number_label);
            // The world's own width is both the start value and the lower limit, so the map cannot
            // be made smaller here.
            inp_x_size.init(size.x, size.x, 32766, size.x >= 512 ? 128 : 64, false, 5);
            inp_x_size.add_listener(this);
            add_component(&inp_x_size);
            add_component(&size_label);
            inp_y_size.init(size.y, size.y, 32766, size.y >= 512 ? 128 : 64, false, 5);
            inp_y_size.add_listener(this);
            add_component(&inp_y_size);
        }
        end_table();
        map_preview.set_map_data(&map);
        add_component(&map_preview);
    }
    end_table();

    add_table(2, 0);
    {
        new_component<gui_label_t>("5WORLD_CHOOSE");
        inp_number_of_towns.init(0, 0, 999, 1, true, 5);
        inp_number_of_towns.add_listener(this);
        add_component(&inp_number_of_towns);
        new_component<gui_label_t>("Median Citizen per town");
        inp_town_size.init(sets->get_mean_citizen_count(), 0, 999999, 50, true, 5);
        inp_town_size.add_listener(this);
        add_component(&inp_town_size);
    }
    end_table();

    new_component<gui_divider_t>();
    start_button.init(button_t::type(button_t::roundbox | button_t::flexible), "enlarge map");
    start_button.add_listener(this);
    add_component(&start_button);

    welt_gui_t::update_memory(&size_label, sets.get());
    // Must follow the set-up of inp_number_of_towns, because it writes the proposal into that
    // field. At this point the sizes equal the world's, so the proposal is 0.
    update_preview();
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

// Defined here because the header only declares settings_t, and unique_ptr needs the complete type
// to delete it.
enlarge_map_frame_t::~enlarge_map_frame_t() = default;

void enlarge_map_frame_t::update_preview() {
    // Seeding from the map number before any terrain is computed makes each run for the same world
    // start from the same seed.
    setjorrand(0xFFFFFFFFu, (uint32)welt->get_settings().get_map_number());
    const koord old_size = welt->get_size();
    const sint32 ox = old_size.x, oy = old_size.y;
    const sint32 px = std::min<sint32>(sets->get_size_x(), PREVIEW),
                 py = std::min<sint32>(sets->get_size_y(), PREVIEW);
    // Tiles per pixel, rounded down: 512 / 62 gives 8, so the picture covers 496 tiles. A side
    // shorter than 62 gets a step of 1 and leaves the remaining pixels to the outside colour.
    const sint32 dx = sets->get_size_x() / px, dy = sets->get_size_y() / py;
    const sint16 water = sets->get_groundwater();
    const PIXVAL border = color_idx_to_rgb(BORDER_COLOUR), outside = color_idx_to_rgb(OUTSIDE_COLOUR);
    for (sint32 j = 0; j < PREVIEW; j++) {
        for (sint32 i = 0; i < PREVIEW; i++) {
            PIXVAL& pixel = map.at((unsigned)i, (unsigned)j);
            if (i >= px || j >= py) {
                pixel = outside;
                continue;
            }
            const sint32 x = i * dx, y = j * dy;
            if (x > ox || y > oy) {
                const sint32 h = karte_t::perlin_hoehe(sets.get(), koord((sint16)x, (sint16)y), old_size);
                pixel = reliefkarte_t::calc_hoehe_farbe((sint16)h, water);
            } else if (i == ox / dx || j == oy / dy) {
                // Besides drawing the edge, this keeps lookup_hgt inside the old map. With an old
                // width of 256 and a step of 8, pixel 32 is x = 256, one past the last tile, and
                // is caught here.
                pixel = border;
            } else {
                pixel = reliefkarte_t::calc_hoehe_farbe(welt->lookup_hgt(koord((sint16)x, (sint16)y)), water);
            }
        }
    }
    map_preview.set_map_data(&map);
    sets->set_heightfield("");

    // Towns for the added land, in proportion to the towns the world was made with.
    const sint64 towns = welt->get_settings().get_city_count();
    // Scales the towns by area and subtracts the existing ones: going from 256 x 256 with 10 towns
    // to 512 x 256 gives 20 - 10 = 10. The 64-bit start matters, as the product can exceed 32
    // bits.
    const sint64 proposed = (sint64)sets->get_size_x() * sets->get_size_y() * towns /
                                ((sint64)ox * oy > 0 ? (sint64)ox * oy : 1) -
                            towns;
    // The proposal replaces any number typed earlier, so each size change or turn resets the
    // towns.
    sets->set_city_count((sint32)proposed);
    inp_number_of_towns.set_value((sint32)std::min<sint64>(std::llabs(proposed), INT32_MAX));
    welt_gui_t::update_memory(&size_label, sets.get());
}

bool enlarge_map_frame_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    if (comp == &inp_x_size || comp == &inp_y_size) {
        if (comp == &inp_x_size)
            sets->set_size_x(v.i);
        else
            sets->set_size_y(v.i);
        (comp == &inp_x_size ? inp_x_size : inp_y_size).set_increment_mode(size_step(v.i));
        update_preview();
    } else if (comp == &inp_number_of_towns) {
        sets->set_city_count(v.i);
    } else if (comp == &inp_town_size) {
        sets->set_mean_citizen_count(v.i);
    } else if (comp == &start_button) {
        destroy_all_win(true);
        welt->enlarge_map(sets.get(), nullptr);
    } else {
        return false;
    }
    return true;
}

void enlarge_map_frame_t::draw(scr_coord pos, scr_size size) {
    // The world may be several turns ahead, so this runs one quarter turn per pass; from 3 to 1 it
    // goes through 0 and swaps the sides twice.
    while (sets->get_rotation() != welt->get_settings().get_rotation()) {
        // A quarter turn swaps the sides: the new size and the limits swap with them, so the new
        // size stays at least the world's in each direction.
        sets->set_rotation((uint8)((sets->get_rotation() + 1) % 4));
        const sint32 w = sets->get_size_x();
        sets->set_size_x(sets->get_size_y());
        sets->set_size_y(w);
        const koord size = welt->get_size();
        // The world's size is already the final one during an intermediate pass, so a side of the
        // copy can be below it for a moment. The minimum keeps the limit from exceeding the value
        // set next.
        inp_x_size.set_limits(std::min<sint32>(size.x, sets->get_size_x()), 32766);
        inp_y_size.set_limits(std::min<sint32>(size.y, sets->get_size_y()), 32766);
        inp_x_size.set_value(sets->get_size_x());
        inp_y_size.set_value(sets->get_size_y());
        update_preview();
    }
    gui_frame_t::draw(pos, size);
}
