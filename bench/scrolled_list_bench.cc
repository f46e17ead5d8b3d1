// Scrolled list speed: sorting 5,000 rows by their texts beside std::sort of the same 5,000 keys
// in the same run (target: within 3x), resizing the container to its rows, and drawing one
// screen of a 5,000-row and a 500-row list (target: the two within 1.3x of each other).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench_screen.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_theme.h"

namespace {

struct screen_t {
    screen_t() {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
    }
};

using list_t = gui_scrolled_list_t;

// The row texts: numbered station-like names in a fixed shuffled order.
const std::vector<std::string>& keys() {
    static const std::vector<std::string> k = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 5000; i++) v.push_back("Station " + std::to_string((i * 7919) % 5000) + " Road");
        return v;
    }();
    return k;
}

// A row whose text the benchmark can deal out anew between rounds.
struct row_t : list_t::const_text_scrollitem_t {
    explicit row_t(const char* t) : const_text_scrollitem_t(t, 0xFFFF) {}
};

void fill(list_t& l, int n) {
    for (int i = 0; i < n; i++) l.new_component<row_t>(keys()[(size_t)i].c_str());
}

// Gives the rows the keys in a new random order.
void deal(list_t& l, std::mt19937& rng, std::vector<const char*>& scratch) {
    std::shuffle(scratch.begin(), scratch.end(), rng);
    for (int i = 0; i < l.get_count(); i++) {
        dynamic_cast<row_t*>(l.get_element(i))->set_text_pointer(scratch[(size_t)i], false);
    }
}

void BM_std_sort_5000_keys(benchmark::State& state) {
    std::vector<const char*> shuffled, work;
    for (const std::string& k : keys()) shuffled.push_back(k.c_str());
    std::mt19937 rng(1);
    for (auto _ : state) {
        state.PauseTiming();
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        work = shuffled;
        state.ResumeTiming();
        std::sort(work.begin(), work.end(), [](const char* a, const char* b) { return strcmp(a, b) < 0; });
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_std_sort_5000_keys);

void BM_list_sort_5000_rows(benchmark::State& state) {
    static screen_t s;
    list_t l(list_t::listskin, list_t::scrollitem_t::compare);
    fill(l, 5000);
    std::vector<const char*> scratch;
    for (const std::string& k : keys()) scratch.push_back(k.c_str());
    std::mt19937 rng(1);
    for (auto _ : state) {
        state.PauseTiming();
        deal(l, rng, scratch);
        state.ResumeTiming();
        l.sort(0);
    }
}
BENCHMARK(BM_list_sort_5000_rows);

void BM_list_reset_container_size_5000_rows(benchmark::State& state) {
    static screen_t s;
    list_t l(list_t::listskin, list_t::scrollitem_t::compare);
    fill(l, 5000);
    for (auto _ : state) l.reset_container_size();
}
BENCHMARK(BM_list_reset_container_size_5000_rows);

void draw_screen(benchmark::State& state, int rows) {
    static screen_t s;
    list_t l(list_t::listskin, list_t::scrollitem_t::compare);
    fill(l, rows);
    l.reset_container_size();
    l.set_pos(scr_coord(100, 100));
    l.set_size(scr_size(400, 800));
    l.set_selection(rows / 2);
    l.show_selection(rows / 2);
    for (auto _ : state) {
        l.draw(scr_coord(0, 0));
        benchmark::ClobberMemory();
    }
}

void BM_list_draw_screen_5000_rows(benchmark::State& state) {
    draw_screen(state, 5000);
}
BENCHMARK(BM_list_draw_screen_5000_rows);

void BM_list_draw_screen_500_rows(benchmark::State& state) {
    draw_screen(state, 500);
}
BENCHMARK(BM_list_draw_screen_500_rows);

} // namespace
