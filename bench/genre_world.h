// The world of the genre's scale the genre benches share: its side, its settings, the rules a game
// loads at start and the phase timer. Loading the rules reads the demo set once; settings are cheap.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "bench_screen.h"
#include "bench_world.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/settings.h"
#include "jorcity.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace genre_world {

// 1024, or the side JOR_GENRE_SIZE names (64 to 4096).
inline sint16 side() {
    const char* v = getenv("JOR_GENRE_SIZE");
    const int n = v ? atoi(v) : 0;
    return (sint16)(n >= 64 && n <= 4096 ? n : 1024);
}

// The demo set, the city rules and the speed bonuses, as the game loads them at start; false
// when the demo set or its rules are missing.
inline bool load_rules() {
    bench_screen::start_renderer();
    if (!bench_screen::load_demo_pakset()) return false;
    std::string error;
    if (!stadt_t::cityrules_reload(bench_screen::pak_folder(), error)) return false;
    vehicle_builder_t::speedbonus_init(bench_screen::pak_folder());
    return true;
}

// Settings of a world of side n: 432 towns, 880 factories and 40 attractions a 1024 x 1024 map,
// scaled with the area, map number 4711, no timeline.
inline settings_t settings(sint16 n) {
    const double area = (double)n * n / (1024.0 * 1024.0);
    settings_t s;
    s.set_default_climates();
    s.set_size_x(n);
    s.set_size_y(n);
    s.set_map_number(4711);
    s.set_city_count(std::max(2, (int)(432 * area)));
    s.set_factory_count(std::max(2, (int)(880 * area)));
    s.set_tourist_attractions(std::max(1, (int)(40 * area)));
    s.set_use_timeline(0);
    return s;
}

// The same world's land alone: no towns, factories, attractions or trees, which the benchmarks then
// place phase by phase.
inline settings_t bare_land_settings(sint16 n) {
    settings_t s = settings(n);
    s.set_city_count(0);
    s.set_factory_count(0);
    s.set_tourist_attractions(0);
    s.set_no_trees(true);
    return s;
}

// Starts the companies the world's settings switch on that its init left out, as the init of a
// build before the computer players started with the map did not start them; none today.
inline void start_companies(karte_t& world) {
    const settings_t& s = world.get_settings();
    for (uint8 i = 2; i < 15; i++) {
        if (world.get_player(i) || !s.get_player_active(i) || s.get_player_type(i) == player_t::EMPTY)
            continue;
        world.init_new_player(i, s.get_player_type(i));
        world.get_player(i)->set_active(true);
    }
}

// Runs f and stores its wall time in milliseconds into into_ms: the genre benches' phase timer.
template <typename F>
void time_phase(double& into_ms, F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    into_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace genre_world
