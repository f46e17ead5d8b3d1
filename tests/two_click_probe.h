// Test helper: a two-click tool whose position answer the test sets; it records its actions and
// previews with one marker on a tunnel ground it makes below the end.
#pragma once

#include <utility>
#include <vector>

#include "boden/tunnelboden.h"
#include "jorplan.h"
#include "jortool_two_click.h"
#include "jorworld.h"
#include "obj/zeiger.h"

// A two-click tool whose position answer the test sets; it records its actions and previews
// with one marker on a tunnel ground it makes below the end.
class probe_tool_t : public two_click_tool_t {
public:
    explicit probe_tool_t(uint16 id = GENERAL_TOOL | 99) : two_click_tool_t(id) {}
    bool is_grid_tool() const override { return grid; }
    bool remove_preview_necessary() const override { return remove_preview; }
    uint8 answer = 2;
    // Set as the error text when not null.
    const char* answer_error = nullptr;
    bool grid = false;
    bool remove_preview = false;
    std::vector<std::pair<koord3d, koord3d>> done;
    // The flags of the last action.
    uint8 done_flags = 0;
    void set_one_click(bool on) { one_click = on; }
    zeiger_t* get_start_marker() const { return start_marker; }
    uint32 preview_count() const { return marked.get_count(); }

protected:
    uint8 is_valid_pos(player_t*, const koord3d&, const char*& error, const koord3d&) override {
        if (answer_error) error = answer_error;
        return answer;
    }
    const char* do_work(player_t*, const koord3d& s, const koord3d& e) override {
        done.emplace_back(s, e);
        done_flags = flags;
        return nullptr;
    }
    void mark_tiles(player_t*, const koord3d&, const koord3d& end) override {
        const koord3d below = end - koord3d(0, 0, 1);
        grund_t* gr = karte_t::world->lookup(below);
        if (!gr) {
            gr = new tunnelboden_t(below, slope_t::flat);
            if (!add_preview_ground(gr)) return;
        }
        auto* marker = new zeiger_t(below, nullptr);
        gr->obj_add(marker);
        marked.append(marker);
    }
};
