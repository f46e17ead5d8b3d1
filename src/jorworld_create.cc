// New worlds: the creation pipeline of karte_t::init and karte_t::enlarge_map (heights from
// noise or a height field, grounds, clean-up, lakes, climates, beaches, transitions, then the
// towns, decorations, trees and factories) and the import of height maps.
#include <cstring>
#include <memory>
#include <mutex>

#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer_search_context.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/height_map_loader.h"
#include "dataobj/route.h"
#include "dataobj/translator.h"
#include "descriptor/ground_desc.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "gui/reliefkarte.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorloadingscreen.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "script/coordinate_transform.h"
#include "utils/jorrandom.h"
#include "utils/log.h"
#include "vehicle/private_car.h"

namespace {

// The height of corner c (0 south-west .. 3 north-west) of a ground.
sint8 corner_height(const grund_t* gr, int c) {
    // The slope holds one base 3 digit for each corner, 0 to 2 steps above the ground's own
    // height, with the south-west corner as the lowest digit. Slope 5 is 2 + 1 * 3, so corner 0
    // lies two steps up, corner 1 one step up and corners 2 and 3 at the ground's height.
    static const int weight[4] = {1, 3, 9, 27};
    return (sint8)(gr->get_hoehe() + (gr->get_grund_hang() / weight[c]) % 3);
}

} // namespace

// Gives the terrain height of a grid point from the noise. The point is first turned back to the
// unrotated map, so a rotated world reads the same noise field. With rotation 2 and size (64, 64),
// point (10, 20) reads (54, 44) before the origin is added. Rotation 0 ignores size.
sint32 karte_t::perlin_hoehe(const settings_t* sets, koord k, koord size) {
    switch (sets->get_rotation()) {
    case 1:
        k = koord(k.y, (sint16)(size.x - k.x));
        break;
    case 2:
        k = koord((sint16)(size.x - k.x), (sint16)(size.y - k.y));
        break;
    case 3:
        k = koord((sint16)(size.y - k.y), k.x);
        break;
    default:
        break;
    }
    const sint16 x = (sint16)(k.x + sets->get_origin_x());
    const sint16 y = (sint16)(k.y + sets->get_origin_y());
    const sint32 h =
        (sint32)(perlin_noise_2D(x, y, sets->get_map_roughness()) * sets->get_max_mountain_height());
    // The division drops the fraction towards zero: 40 gives 2, -40 gives -2, and -15 to 15 all
    // give 0.
    return (sint8)(h / 16);
}

// Fills a half-open rectangle of grid points, as a worker of world_xy_loop. It passes size (0, 0),
// so on a rotated map the points turn negative: with rotation 2, (10, 20) reads (-10, -20) plus
// the origin. The origin shift at the end of enlarge_map counts on this.
void karte_t::perlin_hoehe_loop(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
    for (sint16 y = y_min; y < y_max; y++) {
        for (sint16 x = x_min; x < x_max; x++) {
            set_grid_hgt(koord(x, y), (sint8)perlin_hoehe(&settings, koord(x, y), koord(0, 0)));
        }
    }
}

// Replaces the running world by a new one. The basic state and the date come first, then
// enlarge_map builds the terrain and towns from an empty map, and trees, factories and attractions
// follow as they need finished ground. h_field may be null; it is read during the call only, so
// the caller keeps it and frees it afterwards.
void karte_t::init(settings_t* sets, const sint8* h_field) {
    script_api::new_world();
    clear_random_mode(INTERACTIVE_RANDOM | STEP_RANDOM | SYNC_STEP_RANDOM);
    is_sound = false;
    step_mode = PAUSE_FLAG;
    intr_disable();
    if (plan) destroy();

    // The first general tool becomes the selected tool of every slot, or null when no tools are
    // loaded. The same pointer is tested again near the end before the tool is activated.
    const tool_t* query = tool_t::general_tool.empty() ? nullptr : tool_t::general_tool[0];
    for (tool_t*& t : selected_tool) t = (tool_t*)query;
    display_show_pointer(false);
    if (viewport) viewport->change_world_position(koord3d(0, 0, 0));

    // From here on the world works on its own copy. The corrections below, such as the timeline
    // bit, go to that copy and not to the caller's settings.
    settings = *sets;
    if (const translator::lang_info* lang = translator::get_lang()) {
        if (lang->iso_base) settings.set_name_language_iso(lang->iso_base);
    }
    // Keeps the lowest bit alone: 3 becomes 1 and 2 becomes 0.
    settings.set_use_timeline(settings.get_use_timeline() & 1);

    ticks = 0;
    last_step_ticks = 0;
    schedule_counter = 0;
    last_month = 0;
    steps = 0;
    network_frame_count = 0;
    sync_steps = 0;
    sync_steps_barrier = 0;
    map_counter = 0;
    last_year = settings.get_starting_year();
    // Months are counted from year 0, so a start in 1930 gives 23160. The towns' growth and the
    // timeline compare against this count.
    current_month = last_year * 12;
    season = 2;
    set_ticks_per_world_month_shift(settings.get_bits_per_month());
    next_month_ticks = ticks_per_world_month_v;

    recalc_average_speed();
    koord::locality_factor = (uint32)settings.get_locality_factor((sint16)last_year);

    world_maximum_height = (sint8)settings.get_world_maximum_height();
    world_minimum_height = (sint8)settings.get_world_minimum_height();
    init_height_to_climate();
    // The snowline is an absolute height: groundwater -2 and a winter snowline of 7 give 5.
    snowline = (sint16)(settings.get_groundwater() + settings.get_winter_snowline());

    if (settings.is_beginner_mode()) {
        goods_manager_t::set_multiplier(settings.get_beginner_price_factor());
        settings.set_just_in_time(0);
    } else {
        goods_manager_t::set_multiplier(1000);
    }

    while (!stadt.empty()) remove_city(stadt[0]);
    recalc_season_snowline(false);

    dbg->message("karte_t::init()", "hausbauer_t::new_world()");
    hausbauer_t::new_world();
    // A zero size makes the enlarge_map call below take its path for a new map, as it reads the
    // old size from here. With the last world's size left in place it would try to carry over old
    // squares.
    cached_grid_size = koord(0, 0);
    dbg->message("karte_t::init()", "init_tiles");
    // The wanted size is saved across init_tiles(0, 0) and put back after it, because enlarge_map
    // takes the new size from these settings.
    const sint32 size_x = settings.get_size_x(), size_y = settings.get_size_y();
    init_tiles(0, 0);
    settings.set_size_x(size_x);
    settings.set_size_y(size_y);
    // Every new world starts with the player's company and the public service.
    for (uint8 i = 0; i < 2; i++) {
        // A slot that already holds a company keeps it.
        if (!players[i]) init_new_player(i, player_t::HUMAN);
    }
    // Passes the world's own settings, so enlarge_map sees that both are the same object and does
    // not write the size back.
    enlarge_map(&settings, h_field);

    dbg->message("karte_t::init()", "distributing trees");
    if (!settings.is_no_trees()) baum_t::distribute_trees(3);

    dbg->message("karte_t::init()", "built timeline");
    private_car_t::build_timeline_list((uint16)get_timeline_year_month());

    nosave = false;
    nosave_warning = false;
    dbg->message("karte_t::init()", "Creating factories ...");
    factory_builder_t::new_world();

    {
        // Read after enlarge_map, this is the number of towns that stand on the map, not the
        // number asked for: a place where no town could be founded is not counted.
        const sint32 cities = settings.get_city_count();
        const sint32 wanted = settings.get_factory_count();
        loadingscreen_t ls(translator::translate("distributing factories"),
                           (uint32)(16 + 4 * cities + wanted));
        int failures = 0;
        // Adds industry until the wanted number stands. A success resets the failure count; the
        // fourth failure in a row ends the loop, so a map without room for more factories does not
        // hang here.
        while ((sint32)fab_list.get_count() < wanted) {
            if (factory_builder_t::increase_industry_density(false)) {
                failures = 0;
            } else if (++failures > 3) {
                break;
            }
            const sint32 have = (sint32)fab_list.get_count();
            // The count is capped at wanted so that the bar stays within its total even when the
            // last step adds several factories at once.
            ls.set_progress((uint32)(16 + 4 * cities + (have < wanted ? have : wanted)));
        }
        // The settings and the statistics take the number reached, which may be below or above the
        // number wanted.
        settings.set_factory_count((sint32)fab_list.get_count());
        finance_history_year[0][WORLD_FACTORIES] = finance_history_month[0][WORLD_FACTORIES] =
            (sint64)fab_list.get_count();
    }
    factory_builder_t::distribute_attractions(settings.get_tourist_attractions());

    dbg->message("karte_t::init()", "Preparing startup ...");
    if (!zeiger) zeiger = new zeiger_t(koord3d::invalid, nullptr);
    active_player_nr = 0;
    active_player = players[0];
    if (query && active_player) local_set_tool((tool_t*)query, active_player);
    recalc_average_speed();

    // The map starts with the two fixed companies; every other slot the settings switch on
    // gets its company of the chosen kind, so computer players plan from the first month.
    for (uint8 i = 2; i < 15; i++) {
        // Covers slots 2 to 14. Slot 15 gets no company here, though the loop after this one still
        // sets its active state if it has one.
        if (!players[i] && settings.get_player_active(i) && settings.get_player_type(i) != player_t::EMPTY)
            init_new_player(i, settings.get_player_type(i));
    }
    for (uint8 i = 0; i < 16; i++) {
        if (players[i]) players[i]->set_active(settings.get_player_active(i));
    }
    // The new map's date and companies decide which tools the toolbars offer.
    tool_t::update_toolbars();
    set_dirty();
    step_mode = PAUSE_FLAG;
    jorloops = 60;
    reset_timer();
    // The searches of generation are over: their pools, sized to the step limit, go back.
    route_t::free_idle_pools();
    way_search_context_t::free_idle();
    display_show_pointer(true);
    is_sound = true;
}

// Builds the map at the size in sets, either from nothing (old size 0) or around the existing
// squares, which keep their coordinates. For a new map the noise or h_field gives all heights; for
// an enlarged one h_field is ignored and only the added area gets new heights. The steps build on
// each other: heights, grounds, clean-up, lakes, climates, beaches, transitions, then towns.
void karte_t::enlarge_map(const settings_t* sets, const sint8* h_field) {
    const sint16 old_x = cached_grid_size.x, old_y = cached_grid_size.y;
    const sint16 new_x = (sint16)sets->get_size_x(), new_y = (sint16)sets->get_size_y();
    const bool enlarging = old_x > 0;
    const sint8 groundwater = get_groundwater();

    if (old_y > 0 && old_y != new_y) grund_t::enlarge_map(new_x, new_y);

    // New arrays; the old squares move over at their coordinates.
    const size_t tiles = (size_t)new_x * (size_t)new_y;
    // Heights belong to the corners of squares, so there is one more point than squares along each
    // axis: 256 by 256 squares need 257 by 257 points.
    const size_t points = (size_t)(new_x + 1) * (size_t)(new_y + 1);
    std::unique_ptr<planquadrat_t[]> new_plan(new planquadrat_t[tiles]);
    std::unique_ptr<sint8[]> new_grid(new sint8[points]);
    std::unique_ptr<sint8[]> new_water(new sint8[tiles]);
    // A byte fill is right here as each height is one byte; a negative groundwater level keeps its
    // value.
    memset(new_grid.get(), groundwater, points);
    memset(new_water.get(), groundwater, tiles);
    intr_disable();

    std::unique_ptr<loadingscreen_t> ls;
    if (enlarging) {
        is_sound = false;
        reliefkarte_t::is_visible = false;
        display_show_pointer(false);
        for (sint16 y = 0; y < old_y && y < new_y; y++) {
            for (sint16 x = 0; x < old_x && x < new_x; x++) {
                // The same square has a different index in each array because the row length
                // changes. Going from width 64 to 128, square (3, 2) moves from 131 to 259.
                const size_t o = (size_t)x + (size_t)y * (size_t)old_x,
                             n = (size_t)x + (size_t)y * (size_t)new_x;
                // Swapping hands the square over with all its grounds and objects. The old array
                // is left with the empty square, so freeing it later does not delete what was
                // moved.
                new_plan[n].swap(plan[o]);
                new_water[n] = water_hgts[o];
            }
        }
        // The bounds are inclusive since the grid has one more row and column than the squares.
        for (sint16 y = 0; y <= old_y && y <= new_y; y++) {
            for (sint16 x = 0; x <= old_x && x <= new_x; x++) {
                new_grid[(size_t)x + (size_t)y * (size_t)(new_x + 1)] =
                    grid_hgts[(size_t)x + (size_t)y * (size_t)(old_x + 1)];
            }
        }
        ls = std::make_unique<loadingscreen_t>(
            translator::translate("enlarge map"),
            (uint32)(4 * stadt.get_count() + 2 * sets->get_city_count() + 16));
    } else {
        ls = std::make_unique<loadingscreen_t>(
            translator::translate("Init map ..."),
            (uint32)(sets->get_factory_count() + 4 * sets->get_city_count() + 16));
    }
    // Objects deleted with the old squares look the map up: let them find nothing.
    cached_grid_size = koord(0, 0);
    cached_size = koord(-1, -1);
    // This assignment frees the old array, which is why the map size is zero at this moment. The
    // real size is set again further down, once all three arrays are in place.
    plan = std::move(new_plan);
    grid_hgts = std::move(new_grid);
    water_hgts = std::move(new_water);
    if (&settings != sets) {
        settings.set_size_x(new_x);
        settings.set_size_y(new_y);
    }
    cached_grid_size = koord(new_x, new_y);
    // The largest valid coordinate on each axis, not the size: 128 squares give 127.
    cached_size = koord((sint16)(new_x - 1), (sint16)(new_y - 1));
    cached_size_max = new_x > new_y ? new_x : new_y;
    // A new map starts both limits at the water level, and the ground heights are noted later. An
    // enlarged map keeps the limits of its old ground.
    if (!enlarging) max_height = min_height = groundwater;

    // The game generator goes on from where the start or the last world left it, unless -seed
    // fixed it: then every new world starts from that seed (an enlarged one goes on, as on the
    // other machines of a network game).
    const bool seeded = !enlarging && env_t::commandline_seed >= 0;
    setjorrand(seeded ? (uint32)env_t::commandline_seed : 0xFFFFFFFFu, (uint32)settings.get_map_number());
    // Clears every mode bit so that map creation is the one mode in force while terrain and towns
    // draw their numbers. It is taken off again near the end.
    clear_random_mode(0xFF);
    set_random_mode(MAP_CREATE_RANDOM);

    // Heights.
    const bool from_field = !enlarging && h_field && sets->get_heightfield()[0] != 0;
    // The field has one value for each square, while the grid has an extra row and column; those
    // repeat the last value. On a 4 by 4 map, point (4, 2) reads index 3 + 2 * 4 = 11. Each height
    // is stored one step above its field value.
    if (from_field) {
        for (sint32 y = 0; y <= new_y; y++) {
            const sint32 sy = y < new_y ? y : new_y - 1;
            for (sint32 x = 0; x <= new_x; x++) {
                const sint32 sx = x < new_x ? x : new_x - 1;
                set_grid_hgt(koord((sint16)x, (sint16)y), (sint8)(h_field[sx + sy * new_x] + 1));
            }
        }
    } else {
        // The noise map is prepared just for the case where perlin_hoehe asks for the plain map
        // coordinates, from 0 up to the size. A rotated or shifted map asks for other points.
        if (settings.get_rotation() == 0 && settings.get_origin_x() == 0 && settings.get_origin_y() == 0) {
            init_perlin_map(new_x, new_y);
        }
        if (enlarging) {
            for (sint16 y = 0; y <= new_y; y++) {
                // Points 0 to old_x of the rows up to old_y were copied and must stay, as old
                // grounds rest on them. Enlarging 64 by 64, row 64 starts at point 65 and row 65
                // at point 0.
                for (sint16 x = (y <= old_y ? (sint16)(old_x + 1) : (sint16)0); x <= new_x; x++) {
                    set_grid_hgt(koord(x, y),
                                 (sint8)perlin_hoehe(&settings, koord(x, y), koord(old_x, old_y)));
                }
                ls->set_progress((uint32)(y * 16 / new_y));
            }
        } else {
            world_xy_loop(&karte_t::perlin_hoehe_loop, GRIDS_FLAG);
        }
        exit_perlin_map();
    }
    if (!enlarging) ls->set_progress(2);

    // Grounds.
    if (enlarging && old_y > 0) {
        // The new terrain continues the old edge.
        for (sint16 x = 0; x < old_x; x++) {
            const grund_t* gr = lookup_kartenboden(x, (sint16)(old_y - 1));
            // Water edges are left to the noise, and there is nothing to fit when the map did not
            // grow to the south.
            if (!gr || gr->is_water() || old_y + 1 > new_y) continue;
            const sint8 h = corner_height(gr, 0);
            // The shared edge points already have their old heights; this sets the points one step
            // further out. Raising and then lowering to the same height brings the point there
            // whether it lay below or above.
            raise_grid_to(x, (sint16)(old_y + 1), h);
            lower_grid_to(x, (sint16)(old_y + 1), h);
        }
        for (sint16 y = 0; y < old_y; y++) {
            const grund_t* gr = lookup_kartenboden((sint16)(old_x - 1), y);
            if (!gr || gr->is_water() || old_x + 1 > new_x) continue;
            // Corner 2, the north-east one, is the grid point (old_x, y) on the old east edge, so
            // its height is carried to the point just east of it.
            const sint8 h = corner_height(gr, 2);
            raise_grid_to((sint16)(old_x + 1), y, h);
            lower_grid_to((sint16)(old_x + 1), y, h);
        }
        // The diagonal point beyond the old south-east corner belongs to neither edge loop and is
        // fitted on its own.
        const grund_t* gr = lookup_kartenboden((sint16)(old_x - 1), (sint16)(old_y - 1));
        if (gr && !gr->is_water() && old_x + 1 <= new_x && old_y + 1 <= new_y) {
            const sint8 h = corner_height(gr, 1);
            raise_grid_to((sint16)(old_x + 1), (sint16)(old_y + 1), h);
            lower_grid_to((sint16)(old_x + 1), (sint16)(old_y + 1), h);
        }
        for (sint16 y = 0; y < new_y; y++) {
            // Called row by row because the start differs: rows beside the old map begin at old_x,
            // rows below it at 0.
            create_grounds_loop(y < old_y ? old_x : (sint16)0, new_x, y, (sint16)(y + 1));
        }
    } else {
        // A new map's grounds are made once by the clean-up, as what it would turn flat grounds
        // into.
        ls->set_progress(10);
    }
    if (enlarging) {
        for (sint16 y = 0; y < new_y; y++) {
            for (sint16 x = (y < old_y ? old_x : (sint16)0); x < new_x; x++) {
                note_ground_height(lookup_kartenboden(x, y)->get_hoehe());
            }
        }
    } else {
        // The lowest and highest ground do not depend on the order the squares are read in. A flat
        // ground would lie at its square's lowest grid point or its water, the higher.
        std::mutex merge;
        world_xy_loop(
            [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
                // Reversed limits mark a part without squares. The first square read replaces
                // both; a part that had none returns below without noting 127 or -128 as heights.
                sint8 lo = 127, hi = -128;
                for (sint16 y = y_min; y < y_max; y++) {
                    for (sint16 x = x_min; x < x_max; x++) {
                        const koord k(x, y);
                        sint8 h = lookup_hgt(k);
                        // Takes the lowest of the four corner points. Corners 3, 2, 4 and 3 give
                        // 2; with water at 3 the square counts as 3.
                        for (const koord d : {koord(1, 0), koord(0, 1), koord(1, 1)}) {
                            const sint8 g = lookup_hgt(k + d);
                            if (g < h) h = g;
                        }
                        const sint8 water = get_water_hgt(k);
                        if (water >= h) h = water;
                        lo = h < lo ? h : lo;
                        hi = h > hi ? h : hi;
                    }
                }
                if (lo > hi) return;
                // Each part gathers its limits in its own variables, so the lock is needed just
                // for this short merge into the world's limits.
                const std::lock_guard<std::mutex> hold(merge);
                note_ground_height(lo);
                note_ground_height(hi);
            },
            0);
    }

    if (!enlarging) ls->set_progress(11);
    // For a new map this is where the grounds come into being, so it must run before any step that
    // looks a ground up.
    cleanup_karte(old_x, old_y);
    if (!enlarging) ls->set_progress(12);
    if (!enlarging && sets->is_lake()) create_lakes(old_x, old_y);
    if (!enlarging) ls->set_progress(13);

    if (enlarging) {
        for (sint16 y = 0; y < new_y; y++) {
            for (sint16 x = 0; x < new_x; x++) {
                // Besides the new squares, a band 19 squares wide inside the old edges gets its
                // climate anew. On an old map of 64 by 64, squares with both coordinates below 45
                // are skipped.
                if (x < old_x - 19 && y < old_y - 19) continue;
                calc_climate(koord(x, y), false);
            }
        }
    } else {
        // Each square's climate depends only on its own and its neighbours' grounds.
        world_xy_loop(
            [this](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
                for (sint16 y = y_min; y < y_max; y++) {
                    for (sint16 x = x_min; x < x_max; x++) calc_climate(koord(x, y), false);
                }
            },
            0);
    }
    if (!enlarging) ls->set_progress(14);
    create_beaches(old_x, old_y);
    if (!enlarging) ls->set_progress(15);

    // Ground textures need the world; tests of the bare world run without a pak set.
    if (ground_desc_t::outside) {
        if (!enlarging) ground_desc_t::init_ground_textures(this);
    } else {
        ground_desc_t::world = this;
    }
    if (enlarging) {
        for (sint16 y = 0; y < new_y; y++) {
            for (sint16 x = 0; x < new_x; x++) {
                // One square wider than the climate band, so squares that border on a recalculated
                // climate get their transitions renewed too.
                if (x < old_x - 20 && y < old_y - 20) continue;
                recalc_transitions(koord(x, y));
            }
        }
        for (sint16 y = 0; y < old_y; y++) {
            for (sint16 x = 0; x < old_x; x++) {
                if (x < old_x - 20 && y < old_y - 20) continue;
                const planquadrat_t* pl = access(koord(x, y));
                // Goes through all grounds of the square, not just the surface, as a square may
                // hold several levels.
                for (uint8 i = 0; i < pl->get_boden_count(); i++) pl->get_boden_bei(i)->calc_image();
            }
        }
    } else {
        world_xy_loop(&karte_t::recalc_transitions_loop, SYNCX_FLAG);
        ls->set_progress(16);
    }

    // The noise origin follows the rotation so that later enlargements continue the terrain.
    switch (settings.get_rotation()) {
    case 1:
        settings.set_origin_y((sint16)(settings.get_origin_y() + old_y - new_y));
        break;
    // Keeps the noise lined up for the next enlargement. Growing from 64 to 128 moves the origin
    // by -64, so x = 10 later reads 128 - 10 - 64 = 54, the same as 64 - 10 now. For a new map the
    // old size is 0, which matches the zero size in perlin_hoehe_loop.
    case 2:
        settings.set_origin_x((sint16)(settings.get_origin_x() + old_x - new_x));
        settings.set_origin_y((sint16)(settings.get_origin_y() + old_y - new_y));
        break;
    case 3:
        settings.set_origin_x((sint16)(settings.get_origin_x() + old_y - new_y));
        break;
    default:
        break;
    }

    // The town count goes in by value, which matters when sets is the world's own settings: the
    // call resets the count there and raises it with each town founded.
    distribute_groundobjs_cities(sets->get_city_count(), sets->get_mean_citizen_count(), old_x, old_y);
    factory_builder_t::new_world();
    set_schedule_counter();

    // Stops near the old edges now also cover the new squares beside them.
    const sint16 cov = (sint16)settings.get_station_coverage();
    // Adds each stop found on any ground of one square to the halt lists of a rectangle of
    // squares, bounds included. The rectangle may reach over the map edge, where access gives null
    // and the square is skipped.
    auto cover = [&](koord from, sint16 x0, sint16 x1, sint16 y0, sint16 y1) {
        const planquadrat_t* pl = access(from);
        for (uint8 i = 0; i < pl->get_boden_count(); i++) {
            const halthandle_t halt = pl->get_boden_bei(i)->get_halt();
            if (!halt.is_bound()) continue;
            for (sint16 y2 = y0; y2 <= y1; y2++) {
                for (sint16 x2 = x0; x2 <= x1; x2++) {
                    if (planquadrat_t* p = access(koord(x2, y2))) p->add_to_haltlist(halt, false);
                }
            }
        }
    };
    if (new_y > old_y && old_y > 0) {
        for (sint16 y = 0; y < old_y; y++) {
            for (sint16 px = (sint16)(old_x - cov > 0 ? old_x - cov : 0); px < old_x; px++) {
                cover(koord(px, y), (sint16)(px - cov), (sint16)(px + cov), y, (sint16)(y + cov));
            }
        }
    }
    if (new_x > old_x && old_x > 0) {
        for (sint16 py = (sint16)(old_y - cov > 0 ? old_y - cov : 0); py < old_y; py++) {
            for (sint16 x = 0; x < old_x; x++) {
                cover(koord(x, py), x, (sint16)(x + cov), (sint16)(py - cov), (sint16)(py + cov));
            }
        }
    }

    clear_random_mode(MAP_CREATE_RANDOM);
    // A new map skips this part, as init still has to place trees and factories and then brings
    // back the pointer, the sound and the toolbars itself.
    if (enlarging) {
        tool_t::update_toolbars();
        display_show_pointer(true);
        is_sound = true;
        reliefkarte_t* minimap = reliefkarte_t::get_karte();
        // The minimap is set up again for the new size before it is drawn.
        minimap->init();
        minimap->calc_map();
        reliefkarte_t::set_mode(reliefkarte_t::get_mode());
        set_dirty();
        reset_timer();
    }
}

// Takes ownership of s: the scenario installed before is deleted when another one replaces it.
void karte_t::set_scenario(scenario_t* s) {
    // Installing the same scenario again must not delete it under its owner; saving and
    // rotating expect a scenario, so null installs an empty one.
    if (!s) s = new scenario_t(this);
    if (scenario.get() != s) scenario.reset(s);
}

// Starts a new world from a height map file, whose dimensions become the map size. If the file
// can't be read, the player gets a message and the running world stays as it is.
bool karte_t::load_heightfield(settings_t* sets) {
    height_map_loader_t loader(true);
    sint8* h_field = nullptr;
    sint16 w = 0, h = 0;
    if (!loader.get_height_data_from_file(sets->get_heightfield(), (sint8)sets->get_groundwater(), h_field, w,
                                          h, false)) {
        dbg->error("karte_t::load_heightfield()", "Cant open file '%s'", sets->get_heightfield());
        create_win(new news_img("\nCan't open heightfield file.\n"), w_info, magic_none);
        return false;
    }
    // The size must be in the settings before init, since enlarge_map uses the width to index the
    // field.
    sets->set_size_x(w);
    sets->set_size_y(h);
    init(sets, h_field);
    delete[] h_field;
    return true;
}
