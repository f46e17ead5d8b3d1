// The minimap's network and the mailbox, each beside a baseline in the same run (counter
// "ratio"): rebuilding the overlay of 2,000 schedules of 20 stops beside a loop looking up the
// stop of every schedule entry; one frame with the network and a stop overlay over 20,000 stops
// beside blitting the image alone; taking in one new message with 50,000 in a filtered list
// beside measuring one line.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_screen.h"
#include "bench_world.h"
#include "dataobj/schedule.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/message_stats.h"
#include "gui/reliefkarte.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jormesg.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

using clock_type = std::chrono::steady_clock;

// Times three pieces of interface work, each beside a small baseline in the same loop, so that the
// reported ratio depends less on the machine than the raw times do. Setup stays outside the timed
// spans, and each benchmark keeps the smallest time it saw for either side. The two minimap
// benchmarks fill a network_world and drive the map reached through get_karte(), whose static mode
// has to be put back before that world goes. The mailbox benchmark needs only a small flat world
// and its message list.
double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A world of w x h tiles with a stop on every tile of the first rows (count stops) and
// schedules of 20 consecutive stops each, started from stop i * step; convoys on the road.
struct network_world {
    // Declared first and so destroyed last: the handle vectors below go before the world does.
    karte_t world;
    std::vector<halthandle_t> stops;
    std::vector<convoihandle_t> convoys;

    // Stops fill the tiles row by row, so count must not exceed w * h, and must be above zero if
    // there are schedules, because the stop index is taken modulo count. With w = 256, stop 300
    // lies at (44, 1), and 20,000 stops take 78 full rows and 32 tiles of the next.
    network_world(sint16 w, sint16 h, int count, int schedules, int step) {
        world.init_tiles(w, h);
        bench_world::flat_ground(world, w, h);
        world.init_new_player(0, player_t::HUMAN);
        player_t* owner = world.get_player(0);
        for (int i = 0; i < count; i++) {
            const koord k((sint16)(i % w), (sint16)(i / w));
            halthandle_t s = haltestelle_t::create(k, owner);
            s->add_grund(world.lookup_kartenboden(k), true);
            stops.push_back(s);
        }
        for (int c = 0; c < schedules; c++) {
            convoi_t* cnv = new convoi_t(owner, "line");
            schedule_t* sch = new truck_schedule_t();
            for (int i = 0; i < 20; i++) {
                schedule_entry_t e;
                // Entries lie 7 stops apart and wrap at the end. With step 4 and count 8,000,
                // schedule 1 visits stops 4, 11, 18 and so on up to 137, while schedule 1999
                // starts at 7996 and goes on with stop 3.
                e.pos = stops[(size_t)((c * step + i * 7) % count)]->get_basis_pos3d();
                sch->get_entries().append(e);
            }
            cnv->set_schedule(sch);
            cnv->add_goods_catg_index(0);
            cnv->set_state(convoi_t::DRIVING);
            convoihandle_t handle(cnv);
            world.add_convoi(handle);
            convoys.push_back(handle);
        }
        world.set_schedule_counter();
    }
    // Runs while the world member still exists, so the stops can be destroyed in it. The map is
    // switched to another mode, refreshed and given an empty view first, since it can be used
    // again by the next benchmark with a different world.
    ~network_world() {
        reliefkarte_t* map = reliefkarte_t::get_karte();
        reliefkarte_t::set_mode(reliefkarte_t::MAP_TOWN);
        reliefkarte_t::last_mode = reliefkarte_t::MAP_TOWN;
        map->update_schedule_cache();
        map->init();
        map->set_xy_offset_size(scr_coord(0, 0), scr_size(0, 0));
        // The world takes its convoys with it.
        for (halthandle_t s : stops) haltestelle_t::destroy(s);
    }
};

// Both sides go through the same 2,000 * 20 = 40,000 schedule entries. Over 8,000 stops that is
// five entries per stop on average, so schedules share stops: number 0 passes stop 28, where
// number 7 begins.
void BM_minimap_overlay_rebuild(benchmark::State& state) {
    network_world net(256, 256, 8000, 2000, 4);
    reliefkarte_t* map = reliefkarte_t::get_karte();
    reliefkarte_t::set_mode(reliefkarte_t::MAP_LINES);
    map->init();
    map->update_schedule_cache();
    const player_t* owner = net.world.get_player(0);
    // Starting values far above any real time, in seconds, so the first pass replaces them.
    double rebuild = 1e9, plain = 1e9;
    for (auto _ : state) {
        // Done before the clock starts: the update below is to be timed on an invalidated cache,
        // not on one still valid from the previous pass.
        map->invalidate_map_lines_cache();
        auto start = clock_type::now();
        map->update_schedule_cache();
        rebuild = std::min(rebuild, seconds_since(start));
        benchmark::DoNotOptimize(map->get_schedule_cache().get_count());

        start = clock_type::now();
        // The sum is handed to DoNotOptimize, which keeps the compiler from dropping the lookups
        // as unused.
        sint64 sum = 0;
        for (convoihandle_t c : net.convoys)
            for (const schedule_entry_t& e : c->get_schedule()->get_entries()) {
                const halthandle_t h = haltestelle_t::get_halt(e.pos, owner);
                if (h.is_bound()) sum += h->get_basis_pos().x;
            }
        benchmark::DoNotOptimize(sum);
        plain = std::min(plain, seconds_since(start));
    }
    state.counters["rebuild_ms"] = rebuild * 1000;
    state.counters["plain_ms"] = plain * 1000;
    state.counters["ratio"] = rebuild / plain;
}
BENCHMARK(BM_minimap_overlay_rebuild)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_minimap_frame_with_network(benchmark::State& state) {
    bench_screen::start_renderer();
    network_world net(256, 256, 20000, 1000, 20);
    reliefkarte_t* map = reliefkarte_t::get_karte();
    // The modes are bits that can be combined; the cast is needed because the result of | is an
    // integer, which does not convert back to the enum by itself.
    reliefkarte_t::set_mode(
        (reliefkarte_t::MAP_MODES)(reliefkarte_t::MAP_LINES | reliefkarte_t::MAP_WAITING));
    map->init();
    map->set_xy_offset_size(scr_coord(0, 0), map->get_max_size());
    // One untimed draw, so that work done only on the first frame does not count, and the image is
    // fetched after it.
    map->draw(scr_coord(0, 0));
    const array2d_tpl<PIXVAL>* img = map->get_image();
    double frame = 1e9, blit = 1e9;
    for (auto _ : state) {
        auto start = clock_type::now();
        map->draw(scr_coord(0, 0));
        frame = std::min(frame, seconds_since(start));

        start = clock_type::now();
        display_array_wh(0, 0, (scr_coord_val)img->get_width(), (scr_coord_val)img->get_height(),
                         &img->at(0, 0));
        blit = std::min(blit, seconds_since(start));
    }
    // Reported so that a reader can tell how many stops the cache held when the ratio was taken.
    state.counters["stops"] = (double)map->get_stop_cache().get_count();
    state.counters["frame_ms"] = frame * 1000;
    state.counters["blit_ms"] = blit * 1000;
    state.counters["ratio"] = frame / blit;
}
BENCHMARK(BM_minimap_frame_with_network)->Unit(benchmark::kMillisecond)->Iterations(5);

// The list starts with 25,000 messages of each of two types. Adding the new message is not timed,
// only the draw that follows it. The fixed 50 iterations keep the list close to its starting
// length.
void BM_mailbox_new_message(benchmark::State& state) {
    bench_screen::start_renderer();
    karte_t world;
    world.init_tiles(16, 16);
    bench_world::flat_ground(world, 16, 16);
    message_t* msg = world.get_message();
    msg->set_message_flags(0, 0, 0, 0);
    for (int i = 0; i < 50000; i++)
        msg->add_message(i % 2 ? "Traffic jam near the station of the old town" : "A convoy arrived",
                         koord::invalid, (uint16)(i % 2 ? message_t::traffic_jams : message_t::general), 0,
                         IMG_EMPTY);
    message_stats_t stats;
    stats.filter_messages(0x300);
    double take_in = 1e9, one_line = 1e9;
    int n = 0;
    for (auto _ : state) {
        char text[64];
        // The running number makes each text differ from the ones before it.
        snprintf(text, sizeof(text), "Traffic jam number %d", n++);
        msg->add_message(text, koord::invalid, message_t::traffic_jams, 0, IMG_EMPTY);
        // Clipped to nothing: the take-in alone is timed.
        display_set_clip_wh(0, 0, 0, 0);
        auto start = clock_type::now();
        stats.draw(scr_coord(0, 0));
        take_in = std::min(take_in, seconds_since(start));

        start = clock_type::now();
        char date[32];
        message_stats_t::format_date(msg->get_list().front()->time, date, sizeof(date));
        benchmark::DoNotOptimize(display_calc_proportional_string_len_width(date, 0x7FFF) +
                                 display_calc_proportional_string_len_width(text, 0x7FFF));
        one_line = std::min(one_line, seconds_since(start));
    }
    // The clip rectangle outlasts this function; left empty, it would blank later drawing in the
    // same program.
    display_set_clip_wh(0, 0, bench_screen::W, bench_screen::H);
    state.counters["take_in_us"] = take_in * 1e6;
    state.counters["one_line_us"] = one_line * 1e6;
    state.counters["ratio"] = take_in / one_line;
}
BENCHMARK(BM_mailbox_new_message)->Unit(benchmark::kMicrosecond)->Iterations(50);

} // namespace
