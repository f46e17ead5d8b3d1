// The small world of the convoy and line command targets: a row of 6 flat squares, companies 0
// and 2, lineless convoys of company 0 (ids 1 and 2, the second driving) and one of company 2
// (id 3), a road line (id 1), a train line (id 2) and a line of company 2 (id 3).
#pragma once

#include <cstdlib>
#include <initializer_list>

#include "boden/boden.h"
#include "dataobj/schedule.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"

class command_world_t {
public:
    karte_t world;
    player_t* me = nullptr;
    player_t* other = nullptr;
    convoihandle_t handles[3];
    jorline_t* lines[3] = {};

    command_world_t() {
        world.init_tiles(6, 1);
        for (sint16 x = 0; x < 6; x++)
            world.access(koord(x, 0))->kartenboden_setzen(new boden_t(koord3d(x, 0, 0), slope_t::flat), true);
        world.init_new_player(0, player_t::HUMAN);
        world.init_new_player(2, player_t::HUMAN);
        me = world.get_player(0);
        other = world.get_player(2);
        convoi_t* convoys[] = {new convoi_t(me), new convoi_t(me), new convoi_t(other)};
        for (convoi_t* c : convoys) c->set_schedule(schedule_of(new truck_schedule_t(), {0, 2, 4}));
        convoys[1]->set_state(convoi_t::DRIVING);
        lines[0] = new jorline_t(me, jorline_t::truckline);
        lines[1] = new jorline_t(me, jorline_t::trainline);
        lines[2] = new jorline_t(other, jorline_t::truckline);
        lines[0]->set_schedule(schedule_of(new truck_schedule_t(), {4, 2}));
        lines[1]->set_schedule(schedule_of(new train_schedule_t(), {}));
        lines[2]->set_schedule(schedule_of(new truck_schedule_t(), {1}));
        for (int i = 0; i < 3; i++) handles[i] = convoys[i]->get_handle();
    }

    // Runs the tool with text as a script issues it (no schedule editor) for company 0, and
    // closes the news it opened on this machine.
    void run(tool_t& tool, const char* text) {
        tool.set_default_param(text);
        tool.flags = tool_t::WFL_SCRIPT;
        bool suspended = false;
        world.call_work(&tool, me, koord3d::invalid, suspended);
        destroy_all_win(true);
    }

    // Stops the program when a convoy's current stop lies outside its schedule or its line
    // belongs to another company; then removes the convoys.
    void check_and_remove_convoys() {
        for (const convoihandle_t& h : handles) {
            if (!h.is_bound()) continue;
            if (h->get_line().is_bound() && h->get_line()->get_owner() != h->get_owner()) abort();
            h->unset_line();
            const schedule_t* s = h->get_schedule();
            if (s && s->get_count() ? s->get_current_stop() >= s->get_count()
                                    : s && s->get_current_stop() != 0)
                abort();
            world.rem_convoi(h);
            delete h.get_rep();
        }
    }

private:
    static schedule_t* schedule_of(schedule_t* s, std::initializer_list<int> xs) {
        for (int x : xs) {
            schedule_entry_t e;
            e.pos = koord3d((sint16)x, 0, 0);
            s->get_entries().append(e);
        }
        s->finish_editing();
        return s;
    }
};

// Fresh handle tables before a command world, so that its ids are the ones given out.
inline void reset_command_handles() {
    convoihandle_t::init(64);
    linehandle_t::init(64);
}
