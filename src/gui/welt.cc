/*
 * Lets the player set up a new world, with a small map preview and a memory estimate, and then
 * starts it. The controls write straight into the shared settings, and most actions end by drawing
 * the preview again. The map comes either from the map number or from a height map;
 * loaded_heightfield tells which, and a file name left in the settings by another window is picked
 * up in draw. Item counts follow the map size through densities, which change only when the player
 * changes a count.
 */
#include "gui/welt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "dataobj/environment.h"
#include "dataobj/height_map_loader.h"
#include "dataobj/koord.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/way_desc.h"
#include "gui/climate_gui.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_label.h"
#include "gui/jorwin.h"
#include "gui/load_relief_frame.h"
#include "gui/loadsave_frame.h"
#include "gui/messagebox.h"
#include "gui/reliefkarte.h"
#include "gui/scenario_frame.h"
#include "gui/settings_frame.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jormesg.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

namespace {

// Map edge length per item, taking the edge as the square root of the area. On a 256 x 256 map, 16
// towns give 256 / 16 = 16. Zero stands for no items, which also avoids dividing by zero.
double density_of(const settings_t* sets, sint32 count) {
    if (count == 0) return 0.0;
    return std::sqrt((double)sets->get_size_x() * (double)sets->get_size_y()) / count;
}

// The count that keeps the edge length per item of density on the current size, at least 1.
sint32 count_of(const settings_t* sets, double density) {
    // The density must not be 0; callers test that first. A density of 16 on a 512 x 512 map gives
    // 512 / 16 = 32, and adding 0.5 rounds to the nearest count.
    const int n = (int)(std::sqrt((double)sets->get_size_x() * (double)sets->get_size_y()) / density + 0.5);
    return std::max(1, n);
}

sint32 size_step(sint32 v) {
    return v < 64 ? 8 : v < 512 ? 64 : 128;
}

// The absolute value, with INT_MIN read as the largest value.
sint32 magnitude(sint32 v) {
    // The absolute value of INT32_MIN does not fit in a sint32, so it is caught before std::abs.
    return v == INT32_MIN ? INT32_MAX : std::abs(v);
}

void add_label(gui_aligned_container_t* c, const char* key) {
    c->new_component<gui_label_t>(key);
}

void init_button(gui_aligned_container_t* c, button_t& b, button_t::type typ, const char* key,
                 action_listener_t* listener) {
    b.init(typ, key);
    b.add_listener(listener);
    c->add_component(&b);
}

} // namespace

welt_gui_t::welt_gui_t(settings_t* sets_) : gui_frame_t(translator::translate("Neue Welt")), sets(sets_) {
    // The densities are taken from the settings as they arrive, so that later size changes scale
    // these starting counts.
    city_density = density_of(sets, sets->get_city_count());
    industry_density = density_of(sets, sets->get_factory_count());
    attraction_density = density_of(sets, sets->get_tourist_attractions());
    river_density = density_of(sets, sets->get_river_number());

    // Start years in which both a town hall and a road exist.
    sint32 first_year = 4999, last_year = 0;
    if (const auto* halls = hausbauer_t::get_list(building_desc_t::townhall)) {
        for (const building_desc_t* desc : *halls) {
            // Dates count months, and adding 11 before the division rounds up to the next full
            // year: month 23165 is in 1930 but gives 23176 / 12 = 1931, while 23160, the first
            // month of 1930, stays 1930.
            first_year = std::min(first_year, (sint32)(desc->get_intro_year_month() + 11) / 12);
            last_year = std::max(last_year, (sint32)(desc->get_retire_year_month() + 11) / 12);
        }
    }
    // The road dates can only narrow the range found from the town halls: the start moves later,
    // the end earlier.
    if (const way_desc_t* road = way_builder_t::get_earliest_way(road_wt))
        first_year = std::max(first_year, (sint32)(road->get_intro_year_month() + 11) / 12);
    if (const way_desc_t* road = way_builder_t::get_latest_way(road_wt))
        last_year = std::min(last_year, (sint32)(road->get_retire_year_month() + 11) / 12);

    // The window opens in random map mode. A name left in the settings would make draw load that
    // file at once.
    loaded_heightfield = false;
    sets->set_heightfield("");

    set_table_layout(1, 0);
    add_label(this, "1WORLD_CHOOSE");
    new_component<gui_divider_t>();

    add_table(3, 1);
    {
        add_table(2, 0);
        {
            add_label(this, "2WORLD_CHOOSE");
            // A negative map number in the settings is shown without its sign, as are the town,
            // factory and attraction counts and the starting year below.
            inp_map_number.init(magnitude(sets->get_map_number()), 0, INT32_MAX, 1, true, 5);
            inp_map_number.add_listener(this);
            add_component(&inp_map_number);

            size_label.buf().printf(translator::safe_format("Size (%d MB):"), 9999);
            size_label.update();
            add_component(&size_label);
            inp_x_size.init(sets->get_size_x(), 8, 32766, size_step(sets->get_size_x()) == 128 ? 128 : 64,
                            false, 5);
            inp_x_size.add_listener(this);
            add_component(&inp_x_size);

            new_component<gui_empty_t>(&size_label);
            inp_y_size.init(sets->get_size_y(), 8, 32766, size_step(sets->get_size_y()) == 128 ? 128 : 64,
                            false, 5);
            inp_y_size.add_listener(this);
            add_component(&inp_y_size);
        }
        end_table();
        new_component<gui_empty_t>();
        map_preview.set_map_data(&map);
        add_component(&map_preview);
    }
    end_table();

    add_table(2, 1)->set_force_equal_columns(true);
    {
        init_button(this, random_map, button_t::type(button_t::roundbox | button_t::flexible), "Random map",
                    this);
        random_map.set_tooltip("chooses a random map");
        init_button(this, load_map, button_t::type(button_t::roundbox | button_t::flexible), "Lade Relief",
                    this);
        load_map.set_tooltip("load height data from file");
    }
    end_table();

    add_table(2, 0);
    {
        // Adds one labelled row of the two-column table and registers this window as the listener,
        // so the row's changes arrive in action_triggered.
        const auto number_row = [this](const char* key, gui_numberinput_t& inp, sint32 value, sint32 lo,
                                       sint32 hi, sint32 step) {
            add_label(this, key);
            inp.init(value, lo, hi, step, true, 5);
            inp.add_listener(this);
            add_component(&inp);
        };
        number_row("5WORLD_CHOOSE", inp_number_of_towns, magnitude(sets->get_city_count()), 0, 999, 1);
        number_row("Median Citizen per town", inp_town_size, sets->get_mean_citizen_count(), 0, 999999, 50);
        number_row("Intercity road len:", inp_intercity_road_len, env_t::intercity_road_length, 0, 9999,
                   env_t::intercity_road_length < 1000 ? 20 : 100);
        number_row("No. of Factories", inp_other_industries, magnitude(sets->get_factory_count()), 0, 999, 1);
        number_row("Tourist attractions", inp_tourist_attractions, magnitude(sets->get_tourist_attractions()),
                   0, 999, 1);

        init_button(this, use_intro_dates, button_t::square_state, "Use timeline start year", this);
        inp_intro_date.init(magnitude(sets->get_starting_year()), first_year, last_year, 10, true, 5);
        inp_intro_date.add_listener(this);
        add_component(&inp_intro_date);

        use_beginner_mode.init(button_t::square_state, "Use beginner mode");
        use_beginner_mode.set_tooltip("Higher transport fees, crossconnect all factories");
        use_beginner_mode.add_listener(this);
        add_component(&use_beginner_mode, 2);
    }
    end_table();

    new_component<gui_divider_t>();
    add_table(2, 1)->set_force_equal_columns(true);
    {
        const auto flex = button_t::type(button_t::roundbox | button_t::flexible);
        init_button(this, open_setting_gui, flex, "Setting", this);
        init_button(this, open_climate_gui, flex, "Climate Control", this);
    }
    end_table();

    new_component<gui_divider_t>();
    add_table(2, 2)->set_force_equal_columns(true);
    {
        const auto flex = button_t::type(button_t::roundbox | button_t::flexible);
        init_button(this, load_game, flex, "Load game", this);
        init_button(this, load_scenario, flex, "Load scenario", this);
        init_button(this, start_game, flex, "Starte Spiel", this);
        init_button(this, quit_game, flex, "Beenden", this);
    }
    end_table();

    open_setting_gui.pressed = win_get_magic(magic_settings_frame_t) != nullptr;
    open_climate_gui.pressed = win_get_magic(magic_climate) != nullptr;
    // Bit 0 of the timeline setting is the switch shown here; bit 1 decides whether the player may
    // change it.
    use_intro_dates.pressed = sets->get_use_timeline() & 1;
    use_beginner_mode.pressed = sets->is_beginner_mode();

    // The preview and the memory text are filled before the minimum size is measured, so the
    // window is sized with its contents in place.
    update_preview(false);
    update_memory(&size_label, sets);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
    set_resizemode(diagonal_resize);
}

scr_size welt_gui_t::preview_size(sint32 size_x, sint32 size_y) {
    // The longer edge gets PREVIEW pixels and the other is scaled by the ratio, but not below
    // MIN_PREVIEW. A 1024 x 512 map has ratio 2 and becomes PREVIEW by PREVIEW / 2; a square map
    // takes the second return and is PREVIEW on both edges.
    const float r = (float)size_x / (float)size_y;
    if (r > 1) return scr_size(PREVIEW, std::max(MIN_PREVIEW, (int)(PREVIEW / r)));
    return scr_size(std::max(MIN_PREVIEW, (int)(r * PREVIEW)), PREVIEW);
}

void welt_gui_t::resize_preview() {
    const scr_size s = preview_size(sets->get_size_x(), sets->get_size_y());
    map.resize(s.w, s.h);
}

// Scales the item counts after a size change. Working from the stored densities keeps rounding
// from piling up: 10 towns on 256 x 256 have density 25.6, shrinking to 64 x 64 leaves 3, and
// going back to 256 x 256 gives 10 again, where scaling the 3 would give 12. A density of 0 leaves
// its count alone, since count_of would otherwise divide by zero.
void welt_gui_t::update_densities() {
    // The input clamps the count to its limits; the settings take what it shows.
    const auto rescale = [this](double density, gui_numberinput_t& inp) {
        if (density != 0.0) inp.set_value(count_of(sets, density));
        return inp.get_value();
    };
    if (city_density != 0.0) sets->set_city_count(rescale(city_density, inp_number_of_towns));
    if (industry_density != 0.0) sets->set_factory_count(rescale(industry_density, inp_other_industries));
    if (attraction_density != 0.0)
        sets->set_tourist_attractions(rescale(attraction_density, inp_tourist_attractions));
    if (river_density != 0.0) {
        // Rivers have no field in this window; an open climate window shows the number and has to
        // be told. The cast yields null when that window is closed.
        sets->set_river_number((sint16)count_of(sets, river_density));
        if (auto* climate = dynamic_cast<climate_gui_t*>(win_get_magic(magic_climate)))
            climate->update_river_number(sets->get_river_number());
    }
}

void welt_gui_t::update_preview(bool load_heightfield) {
    if (loaded_heightfield || load_heightfield) {
        // Once set, the flag sends later calls this way too, until the player returns to a random
        // map.
        loaded_heightfield = true;
        update_from_heightfield(sets->get_heightfield());
        map_preview.set_map_data(&map);
        return;
    }
    resize_preview();
    // Seeds the generator from the map number before the heights are sampled.
    setjorrand(0xFFFFFFFFu, (uint32)sets->get_map_number());
    // The whole-number step rounds down, so the last sample stays inside the map: 500 tiles over
    // 128 pixels give step 3, and pixel 127 reads tile 381.
    const sint32 dx = sets->get_size_x() / (sint32)map.get_width();
    const sint32 dy = sets->get_size_y() / (sint32)map.get_height();
    for (unsigned y = 0; y < map.get_height(); y++) {
        for (unsigned x = 0; x < map.get_width(); x++) {
            const sint32 h =
                karte_t::perlin_hoehe(sets, koord((sint16)(x * dx), (sint16)(y * dy)), koord::invalid);
            map.at(x, y) = reliefkarte_t::calc_hoehe_farbe((sint16)h, sets->get_groundwater());
        }
    }
    sets->set_heightfield("");
    map_preview.set_map_data(&map);
}

// Takes the map size from the file and draws the preview from its heights. When the file cannot be
// read it returns false before touching the settings or the preview.
bool welt_gui_t::update_from_heightfield(const char* filename) {
    dbg->message("welt_gui_t::update_from_heightfield()", "%s", filename);
    height_map_loader_t loader(env_t::new_height_map_conversion);
    sint8* heights = nullptr;
    sint16 w = 0, h = 0;
    if (!loader.get_height_data_from_file(filename, (sint8)sets->get_groundwater(), heights, w, h, false))
        return false;
    // The size goes into the settings first, because both update_densities and resize_preview read
    // it from there.
    sets->set_size_x(w);
    sets->set_size_y(h);
    update_densities();
    inp_x_size.set_value(w);
    inp_y_size.set_value(h);
    resize_preview();
    const sint32 dx = w / (sint32)map.get_width();
    const sint32 dy = h / (sint32)map.get_height();
    for (unsigned y = 0; y < map.get_height(); y++) {
        for (unsigned x = 0; x < map.get_width(); x++) {
            // The heights lie row by row, w to a row. The index is computed as size_t because a
            // large map has more tiles than a 16-bit value can count.
            const sint8 height = heights[(size_t)(y * dy) * w + x * dx];
            map.at(x, y) = reliefkarte_t::calc_hoehe_farbe(height, (sint16)(sets->get_groundwater() - 1));
        }
    }
    // The loader hands over an array that this method has to free.
    delete[] heights;
    map_preview.set_map_data(&map);
    return true;
}

void welt_gui_t::update_memory(gui_label_buf_t* label, const settings_t* sets) {
    // The sum is done in 64 bits because the largest maps pass 4 GB. A 1024 x 1024 map with trees
    // and no towns needs 96 * 1048576 + 1680 * 2048 + 1274088 = 105378024 bytes, shown as 100 MB;
    // without trees the tile share falls from 96 to 72 bytes and the label says 76.
    const uint64 x = (uint64)(uint32)sets->get_size_x(), y = (uint64)(uint32)sets->get_size_y();
    const uint64 bytes = (96 - 24 * (uint64)sets->is_no_trees()) * x * y +
                         2888 * (uint64)(uint32)sets->get_city_count() + 1680 * (x + y) + 1274088;
    label->buf().clear();
    label->buf().printf(translator::safe_format("Size (%d MB):"), (int)(bytes >> 20));
    label->update();
}

// Reports every event as handled, whatever the base class answers.
bool welt_gui_t::infowin_event(const event_t* ev) {
    gui_frame_t::infowin_event(ev);
    return true;
}

bool welt_gui_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    // Read up front, since the code at the end stores it and redraws the preview for whichever
    // control was used. Branches that pick another map number overwrite it.
    sint32 map_number = inp_map_number.get_value();
    const auto to_random_mode = [this] {
        sets->set_heightfield("");
        loaded_heightfield = false;
    };
    const auto density_for = [this](sint32 count) { return density_of(sets, count); };
    // Closes the window under magic, or opens the one make builds, placed by its width.
    const auto toggle_window = [](button_t& button, ptrdiff_t magic, auto make, bool right_aligned) {
        // The window is looked up by its magic number each time, so a window closed by other means
        // is simply opened again.
        if (gui_frame_t* open = win_get_magic(magic)) {
            destroy_win(open);
            button.pressed = false;
            return;
        }
        gui_frame_t* frame = make();
        const scr_coord_val x = right_aligned ? display_get_width() - 10 - frame->get_windowsize().w : 10;
        create_win(x, 40, frame, w_info, magic);
        button.pressed = true;
    };

    if (comp == &inp_map_number) {
        to_random_mode();
    } else if (comp == &inp_x_size || comp == &inp_y_size) {
        gui_numberinput_t& inp = comp == &inp_x_size ? inp_x_size : inp_y_size;
        // A height map fixes the size, so the field is put back to the value in the settings.
        if (loaded_heightfield) {
            inp.set_value(comp == &inp_x_size ? sets->get_size_x() : sets->get_size_y());
        } else {
            if (comp == &inp_x_size)
                sets->set_size_x(v.i);
            else
                sets->set_size_y(v.i);
            // Small maps change in finer steps: 8 below 64, 64 below 512, and 128 from there on.
            inp.set_increment_mode(size_step(v.i));
            update_densities();
        }
    } else if (comp == &inp_number_of_towns) {
        sets->set_city_count(v.i);
        // Only a count entered by the player sets a new density; counts scaled by a size change
        // leave it as it was.
        city_density = density_for(v.i);
    } else if (comp == &inp_town_size) {
        sets->set_mean_citizen_count(v.i);
    } else if (comp == &inp_intercity_road_len) {
        env_t::intercity_road_length = v.i;
        inp_intercity_road_len.set_increment_mode(v.i < 1000 ? 20 : 100);
    } else if (comp == &inp_other_industries) {
        sets->set_factory_count(v.i);
        industry_density = density_for(v.i);
    } else if (comp == &inp_tourist_attractions) {
        sets->set_tourist_attractions(v.i);
        attraction_density = density_for(v.i);
    } else if (comp == &inp_intro_date) {
        sets->set_starting_year((sint16)v.i);
    } else if (comp == &random_map) {
        map_number = (sint32)jorrand(9999);
        inp_map_number.set_value(map_number);
        to_random_mode();
    } else if (comp == &load_map) {
        // Back to random map mode until the chooser hands a height map back.
        to_random_mode();
        map_number = sets->get_map_number();
        if (!win_get_magic(magic_load_t)) {
            gui_frame_t* chooser = new load_relief_frame_t(sets);
            create_win(display_get_width() - 10 - chooser->get_windowsize().w, env_t::iconsize.h, chooser,
                       w_info, magic_load_t);
        }
    } else if (comp == &use_intro_dates) {
        // The start year switch reacts only while bit 1 is set: 3 becomes 2 and 2 becomes 3, but 0
        // and 1 stay as they are.
        if (sets->get_use_timeline() & 2) {
            sets->set_use_timeline(sets->get_use_timeline() ^ 1);
            use_intro_dates.pressed = sets->get_use_timeline() & 1;
        }
    } else if (comp == &use_beginner_mode) {
        sets->set_beginner_mode(!sets->is_beginner_mode());
        use_beginner_mode.pressed = sets->is_beginner_mode();
    } else if (comp == &open_setting_gui) {
        toggle_window(
            open_setting_gui, magic_settings_frame_t, [this] { return new settings_frame_t(sets); }, false);
    } else if (comp == &open_climate_gui) {
        toggle_window(
            open_climate_gui, magic_climate, [this] { return new climate_gui_t(sets); }, true);
    } else if (comp == &load_game) {
        if (welt) welt->get_message()->clear();
        create_win(new loadsave_frame_t(true), w_info, magic_load_t);
    } else if (comp == &load_scenario) {
        destroy_all_win(true);
        if (welt) welt->get_message()->clear();
        create_win(new scenario_frame_t(), w_info, magic_load_t);
    } else if (comp == &start_game) {
        start_new_world();
    } else if (comp == &quit_game) {
        destroy_all_win(true);
        env_t::quit_jorvalund = true;
    }

    if (map_number >= 0) {
        sets->set_map_number(map_number);
        // With a height map loaded the preview does not depend on the map number, so it is left
        // alone.
        if (!loaded_heightfield) update_preview(false);
    }
    return true;
}

void welt_gui_t::start_new_world() {
    destroy_all_win(true);
    if (welt) welt->get_message()->clear();
    const skin_desc_t* symbol = skinverwaltung_t::neueweltsymbol;
    // A notice that stays up while the world is being built; the second destroy_all_win removes
    // it.
    create_win(200, 100,
               new news_img("Erzeuge neue Karte.\n", symbol ? symbol->get_image_id(0) : IMG_EMPTY,
                            env_t::default_window_title_color),
               w_info, magic_none);
    if (welt) {
        if (loaded_heightfield) {
            welt->load_heightfield(&env_t::default_settings);
        } else {
            // The name is cleared so that neither the new world nor the settings saved below refer
            // to a height map.
            env_t::default_settings.set_heightfield("");
            welt->init(&env_t::default_settings, nullptr);
        }
        destroy_all_win(true);
        welt->step_month(env_t::default_settings.get_starting_month());
        welt->set_pause(false);
    } else {
        destroy_all_win(true);
    }
    // Written with or without a world. When the file cannot be opened, the step is skipped and the
    // game goes on.
    loadsave_t file;
    if (file.wr_open("default.sve", loadsave_t::binary, "settings only/", "0.120.8.22")) {
        env_t::default_settings.rdwr(&file);
        file.close();
    }
}

void welt_gui_t::draw(scr_coord pos, scr_size size) {
    // The relief chooser works on the same settings, so a name appearing there while no height map
    // is loaded is the request to load it.
    if (!loaded_heightfield && sets->get_heightfield()[0] != 0) {
        if (update_from_heightfield(sets->get_heightfield())) {
            loaded_heightfield = true;
        } else {
            // Without clearing the name, a file that fails to load would be tried again at every
            // draw.
            sets->set_heightfield("");
        }
    }
    open_setting_gui.pressed = win_get_magic(magic_settings_frame_t) != nullptr;
    open_climate_gui.pressed = win_get_magic(magic_climate) != nullptr;
    if (open_climate_gui.pressed) {
        const double edge = std::sqrt((double)sets->get_size_x() * (double)sets->get_size_y());
        // The climate window changes the river number behind this window's back, so the number the
        // density implies is compared with the settings. While they agree the density keeps its
        // exact value: at edge 256, 10 rivers mean 25.6, which gives 10 again. If the player picks
        // 16, the density becomes 256 / 16 = 16, and later size changes scale from there.
        const int expected = river_density == 0.0 ? 1 : std::max(1, (int)(edge / river_density + 0.5));
        if (sets->get_river_number() != (sint16)expected)
            river_density = sets->get_river_number() == 0 ? 0.0 : edge / sets->get_river_number();
    }
    // Other windows edit the same settings, so the boxes and the memory text are refreshed at
    // every draw.
    use_intro_dates.pressed = sets->get_use_timeline() & 1;
    use_beginner_mode.pressed = sets->is_beginner_mode();
    update_memory(&size_label, sets);
    gui_frame_t::draw(pos, size);
}
