// Help text speed: a 50 KB help text in the flow text, re-drawn without a size change (the frame
// cost of an open help window) at the top and scrolled to the end, beside drawing the same words
// as plain, already wrapped lines in the same run and the same clip (target: each re-draw within
// 2x of the plain lines). The parse and first layout of the text are timed as well, for reference.
#include <benchmark/benchmark.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "bench_screen.h"
#include "display/jorgraph.h"
#include "display/text.h"
#include "gui/components/gui_flowtext.h"
#include "gui/gui_theme.h"

namespace {

constexpr int VIEW_W = 640, VIEW_H = 1000;

// The build folder's font: bench/ and font/ lie side by side.
std::string build_font() {
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0) return "font/prop.fnt";
    std::string path(exe, size_t(n));
    path.erase(path.find_last_of('/'));
    return path + "/../font/prop.fnt";
}

bool set_up() {
    static const bool ready = [] {
        bench_screen::start_renderer();
        gui_theme_t::init_gui_defaults();
        return display_load_font(build_font().c_str(), true) > 0;
    }();
    return ready;
}

// About 50 KB of help text: headings, paragraphs, links, emphasis and entities.
const std::string& help_text() {
    static const std::string text = [] {
        const char* const words[] = {"the",    "convoy", "leaves", "its",    "depot",   "and",
                                     "drives", "along",  "a",      "route",  "between", "stations",
                                     "where",  "goods",  "wait",   "loaded", "by",      "schedule"};
        std::string t = "<title>Help</title>";
        unsigned w = 0;
        for (int section = 0; t.size() < 50 * 1024; section++) {
            t += "<h1>Section " + std::to_string(section) + "</h1><p>";
            for (int i = 0; i < 120; i++) {
                if (i % 37 == 5) t += "<a href=\"topic" + std::to_string(i) + ".txt\">see also</a> ";
                if (i % 23 == 7) t += "<em>note</em> ";
                if (i % 41 == 9) t += "&lt;key&gt; ";
                t += words[w++ % (sizeof(words) / sizeof(words[0]))];
                t += ' ';
            }
            t += "</p>";
        }
        return t;
    }();
    return text;
}

// The words of the flow text wrapped at width into plain lines, once.
std::vector<std::string> plain_lines(const gui_flowtext_intern_t& f, int width) {
    std::vector<std::string> lines(1);
    int x = 0;
    const int space = display_calc_proportional_string_len_width(" ", 0x7fff);
    for (const gui_flowtext_intern_t::node_t& n : f.get_nodes()) {
        if (n.att == gui_flowtext_intern_t::ATT_NEWLINE || n.att == gui_flowtext_intern_t::ATT_H1_END) {
            lines.emplace_back();
            x = 0;
            continue;
        }
        if (n.att != gui_flowtext_intern_t::ATT_NONE && n.att != gui_flowtext_intern_t::ATT_NO_SPACE)
            continue;
        const int w = display_calc_proportional_string_len_width(n.text.c_str(), 0x7fff);
        if (x + w >= width && x > 0) {
            lines.emplace_back();
            x = 0;
        }
        lines.back() += n.text;
        x += w;
        if (n.att == gui_flowtext_intern_t::ATT_NONE) {
            lines.back() += ' ';
            x += space;
        }
    }
    return lines;
}

void BM_help_plain_lines(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("font not found");
        return;
    }
    gui_flowtext_t text;
    text.set_text(help_text().c_str());
    text.set_size(scr_size(VIEW_W, VIEW_H));
    text.set_size(scr_size(VIEW_W, VIEW_H));
    const std::vector<std::string> lines = plain_lines(*text.get_intern(), text.get_intern()->get_size().w);
    const int H = large_font_total_height;
    display_set_clip_wh(0, 0, VIEW_W, VIEW_H);
    for (auto _ : state) {
        int y = 0;
        for (const std::string& l : lines) {
            display_text_proportional_len_clip_rgb(0, scr_coord_val(y), l.c_str(), ALIGN_LEFT | DT_CLIP,
                                                   gui_theme_t::gui_color_text, false, -1);
            y += H;
        }
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(lines.size());
    state.counters["bytes"] = double(help_text().size());
}
BENCHMARK(BM_help_plain_lines);

void BM_help_flowtext_redraw(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("font not found");
        return;
    }
    gui_flowtext_t text;
    text.set_text(help_text().c_str());
    text.set_size(scr_size(VIEW_W, VIEW_H));
    text.set_size(scr_size(VIEW_W, VIEW_H));
    display_set_clip_wh(0, 0, VIEW_W, VIEW_H);
    for (auto _ : state) {
        text.draw(scr_coord(0, 0));
        benchmark::ClobberMemory();
    }
    state.counters["height"] = double(text.get_intern()->get_size().h);
}
BENCHMARK(BM_help_flowtext_redraw);

// Scrolled to the end: every word above the view is still laid out, the costliest re-draw.
void BM_help_flowtext_redraw_at_end(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("font not found");
        return;
    }
    gui_flowtext_t text;
    text.set_text(help_text().c_str());
    text.set_size(scr_size(VIEW_W, VIEW_H));
    text.set_size(scr_size(VIEW_W, VIEW_H));
    text.set_scroll_position(0, 1 << 20);
    display_set_clip_wh(0, 0, VIEW_W, VIEW_H);
    for (auto _ : state) {
        text.draw(scr_coord(0, 0));
        benchmark::ClobberMemory();
    }
    state.counters["scroll_y"] = double(text.get_scroll_y());
}
BENCHMARK(BM_help_flowtext_redraw_at_end);

void BM_help_flowtext_parse_and_layout(benchmark::State& state) {
    if (!set_up()) {
        state.SkipWithError("font not found");
        return;
    }
    for (auto _ : state) {
        gui_flowtext_t text;
        text.set_text(help_text().c_str());
        text.set_size(scr_size(VIEW_W, VIEW_H));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_help_flowtext_parse_and_layout);

} // namespace
