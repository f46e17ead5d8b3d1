/*
 * Edits a copy of a line's schedule in the inherited schedule window and sends the result as a
 * change-line command when the window closes. Until then the line keeps its own schedule. The line
 * is held by handle and tested at each event, so the window goes away once its line is gone.
 * Saving stores both the edited schedule and the one it started from, which lets loading detect
 * that the line has changed since.
 */
#include "gui/line_management_gui.h"

#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorline.h"
#include "jortool_change_line.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"

line_management_gui_t::line_management_gui_t(linehandle_t l, player_t* player)
    : schedule_gui_t(nullptr, nullptr, convoihandle_t()) {
    // Without a line or schedule init is skipped and the handle stays unbound; rdwr can still fill
    // such a window.
    if (l.is_bound() && l->get_schedule()) {
        init(l->get_schedule()->copy(), player, convoihandle_t());
        line = l;
    }
}

line_management_gui_t::~line_management_gui_t() {
    delete old_schedule;
}

bool line_management_gui_t::infowin_event(const event_t* ev) {
    if (!player) return false;
    const bool closing = ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_CLOSE;
    if (!line.is_bound()) {
        // The close notice still takes the marks off the map; there is nothing to commit to.
        if (closing) {
            schedule_gui_t::infowin_event(ev);
        } else {
            destroy_win(this);
        }
        return false;
    }
    // The base class handles the close first; only then is the schedule written into the command.
    const bool handled = schedule_gui_t::infowin_event(ev);
    if (!closing) return handled;
    karte_t* welt = karte_t::world;
    if (tool_t* tool = welt ? create_tool(tool_change_line_t::ID) : nullptr) {
        cbuffer_t buf;
        buf.printf("g,%i,", (int)line.get_id());
        schedule->sprintf_schedule(buf);
        tool->set_default_param(buf.get_str());
        welt->set_tool(tool, line->get_owner());
        delete tool;
    }
    return true;
}

void line_management_gui_t::rdwr(loadsave_t* file) {
    scr_size size = get_windowsize();
    file->start_tag("koord");
    file->rdwr_long(size.w);
    file->rdwr_long(size.h);
    file->end_tag("koord");
    jorline_t::rdwr_linehandle_t(file, line);
    uint8 player_nr = player ? player->get_player_nr() : 0;
    file->rdwr_byte(player_nr);
    if (file->is_saving()) {
        // An empty schedule stands in for a missing one, so the file holds two in every case and
        // loading can read both unconditionally.
        truck_schedule_t empty;
        (schedule ? schedule : &empty)->rdwr(file);
        (old_schedule ? old_schedule : &empty)->rdwr(file);
        return;
    }
    // Both are read before any check, so a rejected window still leaves the file positioned behind
    // its data.
    truck_schedule_t work, stored_old;
    work.rdwr(file);
    stored_old.rdwr(file);
    karte_t* welt = karte_t::world;
    player_t* p = welt ? welt->get_player(player_nr) : nullptr;
    const schedule_t* now = line.is_bound() ? line->get_schedule() : nullptr;
    // The edit is restored only if the line still has the schedule it was based on and the edited
    // one fits it.
    if (file->is_error() || !p || !now || !stored_old.matches(welt, now) || !fits(now, &work)) {
        const int id = (int)line.get_id();
        dbg->error("line_management_gui_t::rdwr", "Could not restore schedule window for line id %i", id);
        // With player null, infowin_event returns at its first test, so a close notice during
        // destruction sends no command.
        player = nullptr;
        line = linehandle_t();
        // Deletes this window: nothing may follow.
        destroy_win(this);
        return;
    }
    // Starts from the line's current schedule as a fresh window does, then lays the stored edit
    // over it.
    init(line->get_schedule()->copy(), line->get_owner(), convoihandle_t());
    schedule->copy_from(&work);
    update_selection();
    set_windowsize(size);
    win_set_magic(this, (ptrdiff_t)line.get_rep());
}
