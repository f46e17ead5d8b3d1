// Feeds bytes as the parameter of the change-line command, run through the world's call_work
// for company 0 on a small world: lineless convoys of company 0 (ids 1 and 2, one driving), one
// of company 2 (id 3), a road line (id 1), a train line (id 2) and a line of company 2 (id 3).
// Schedules must stay in range and lines keep their convoys' company whatever is accepted.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "boden/boden.h"
#include "dataobj/schedule.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jorline.h"
#include "jorplan.h"
#include "jorlinemgmt.h"
#include "jortool_change_line.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {
schedule_t* schedule_of(schedule_t* s, std::initializer_list<int> xs) {
    for (int x : xs) {
        schedule_entry_t e;
        e.pos = koord3d((sint16)x, 0, 0);
        s->get_entries().append(e);
    }
    s->finish_editing();
    return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Fresh handle tables, so the ids above are the ones given out.
    convoihandle_t::init(64);
    linehandle_t::init(64);
    {
        karte_t world;
        world.init_tiles(6, 1);
        for (sint16 x = 0; x < 6; x++)
            world.access(koord(x, 0))->kartenboden_setzen(new boden_t(koord3d(x, 0, 0), slope_t::flat), true);
        world.init_new_player(0, player_t::HUMAN);
        world.init_new_player(2, player_t::HUMAN);
        player_t* me = world.get_player(0);
        player_t* other = world.get_player(2);
        convoi_t* convoys[] = {new convoi_t(me), new convoi_t(me), new convoi_t(other)};
        for (convoi_t* c : convoys) c->set_schedule(schedule_of(new truck_schedule_t(), {0, 2, 4}));
        convoys[1]->set_state(convoi_t::DRIVING);
        jorline_t* lines[] = {new jorline_t(me, jorline_t::truckline),
                              new jorline_t(me, jorline_t::trainline),
                              new jorline_t(other, jorline_t::truckline)};
        lines[0]->set_schedule(schedule_of(new truck_schedule_t(), {4, 2}));
        lines[1]->set_schedule(schedule_of(new train_schedule_t(), {}));
        lines[2]->set_schedule(schedule_of(new truck_schedule_t(), {1}));
        const convoihandle_t handles[] = {convoys[0]->get_handle(), convoys[1]->get_handle(),
                                          convoys[2]->get_handle()};

        for (jorline_t* l : lines) l->get_owner()->jorlinemgmt.add_line(l->get_handle());
        lines[0]->book(1000, LINE_CAPACITY);

        tool_change_line_t tool;
        tool.set_default_param(text.c_str());
        // As a script issues it: no schedule editor.
        tool.flags = tool_t::WFL_SCRIPT;
        bool suspended = false;
        world.call_work(&tool, me, koord3d::invalid, suspended);
        // The news a command opened on this machine.
        destroy_all_win(true);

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
        // The line managements delete the lines that are left, with the companies.
    }
    return 0;
}
