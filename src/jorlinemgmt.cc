/*
 * Keeps one company's list of lines and carries out the operations that touch all of them. Lines
 * are held as handles, and the list decides how long they live: delete_line and the destructor
 * delete the line behind a handle and then detach the handle. The list is put in compare_lines
 * order after create_line, before saving and in finish_rd, while add_line and reading leave it as
 * it comes. Loading needs rdwr first and finish_rd second, because a line stored with id 0 gets
 * its handle late and is completed there.
 */
#include "jorlinemgmt.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "gui/jorwin.h"
#include "gui/schedule_list.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorline.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

// The number after a leading "(": optional sign, decimal digits up to the first other
// character, 0 without digits; saturates instead of overflowing on absurd names.
long long bracket_number(const char* s) {
    // Steps over the bracket unchecked, so the caller must have seen it, as compare_lines does.
    s++;
    bool negative = false;
    if (*s == '-' || *s == '+') negative = *s++ == '-';
    long long n = 0;
    for (; *s >= '0' && *s <= '9'; s++) {
        // Below LLONG_MAX / 10 one more digit cannot overflow; from there on n becomes LLONG_MAX
        // and stays there. "(12) North" gives 12, "(-3)" gives -3 and "(x" gives 0.
        if (n < LLONG_MAX / 10)
            n = n * 10 + (*s - '0');
        else
            n = LLONG_MAX;
    }
    return negative ? -n : n;
}

} // namespace

jorlinemgmt_t::~jorlinemgmt_t() {
    if (win_get_magic((ptrdiff_t)this)) destroy_win((ptrdiff_t)this);
    while (!all_managed_lines.empty()) {
        linehandle_t line = all_managed_lines.pop_back();
        if (line.is_bound()) delete line.get_rep();
        // A line read with id 0 holds its slot through this handle only until finish_rd.
        line.detach();
    }
}

linehandle_t jorlinemgmt_t::create_line(int type, player_t* player) {
    if (type < jorline_t::truckline || type > jorline_t::narrowgaugeline) {
        dbg->fatal("jorlinemgmt_t::create_line()", "Cannot create default line!");
    }
    jorline_t* line = new jorline_t(player, (jorline_t::linetype)type);
    all_managed_lines.append(line->get_handle());
    sort_lines();
    return line->get_handle();
}

linehandle_t jorlinemgmt_t::create_line(int type, player_t* player, schedule_t* schedule) {
    linehandle_t line = create_line(type, player);
    // Copies into the schedule the line already owns, so the caller keeps its own object.
    if (schedule) line->get_schedule()->copy_from(schedule);
    return line;
}

void jorlinemgmt_t::delete_line(linehandle_t line) {
    if (line.is_null()) return;
    // Taken out first, so that the list holds no handle to the line while it is being deleted.
    all_managed_lines.remove(line);
    if (line.is_bound()) delete line.get_rep();
    line.detach();
}

void jorlinemgmt_t::update_line(linehandle_t line) {
    if (!line.is_bound()) return;
    for (convoihandle_t cnv : line->get_convoys()) {
        if (!cnv.is_bound()) continue;
        cnv->set_update_line(line);
        // A convoy in state INITIAL takes the change at once; the others are only marked here.
        if (cnv->get_state() == convoi_t::INITIAL) cnv->check_pending_updates();
    }
    line->renew_stops();
    if (line->count_convoys() > 0 && karte_t::world) karte_t::world->set_schedule_counter();
}

// Two names with a leading "(" compare as numbers first, so "(2) A" goes before "(10) B" although
// it would come later bytewise. Other pairs compare bytewise. The id decides between equal names,
// which gives std::sort one definite order. Both handles must be bound.
bool jorlinemgmt_t::compare_lines(linehandle_t a, linehandle_t b) {
    const char* na = a->get_name();
    const char* nb = b->get_name();
    if (na[0] == '(' && nb[0] == '(') {
        const long long x = bracket_number(na), y = bracket_number(nb);
        if (x != y) return x < y;
    }
    const int c = strcmp(na, nb);
    if (c != 0) return c < 0;
    return a.get_id() < b.get_id();
}

void jorlinemgmt_t::sort_lines() {
    std::sort(all_managed_lines.begin(), all_managed_lines.end(), compare_lines);
}

void jorlinemgmt_t::get_lines(int type, vector_tpl<linehandle_t>* lines) const {
    lines->clear();
    for (linehandle_t l : all_managed_lines) {
        if (!l.is_bound()) continue;
        if (type == jorline_t::line || l->get_linetype() == jorline_t::line || l->get_linetype() == type) {
            lines->append(l);
        }
    }
}

void jorlinemgmt_t::show_lineinfo(player_t* player, linehandle_t line) {
    if (!player) return;
    const ptrdiff_t magic = magic_line_management_t + player->get_player_nr();
    if (gui_frame_t* open = win_get_magic(magic)) {
        top_win(open);
        if (auto* window = dynamic_cast<schedule_list_gui_t*>(open)) window->show_lineinfo(line);
        return;
    }
    auto* window = new schedule_list_gui_t(player);
    if (create_win(window, w_info, magic) >= 0) window->show_lineinfo(line);
}

void jorlinemgmt_t::new_month() {
    for (linehandle_t l : all_managed_lines) {
        if (l.is_bound()) l->new_month();
    }
}

void jorlinemgmt_t::rotate90(sint16 y_size) {
    for (linehandle_t l : all_managed_lines) {
        if (l.is_bound()) l->get_schedule()->rotate90(y_size);
    }
}

void jorlinemgmt_t::rdwr(loadsave_t* file, player_t* player) {
    file->start_tag("jorlinemgmt_t");
    if (file->get_version_int() <= 100999) {
        if (file->is_saving()) {
            file->wr_obj_id("Linemanagement");
        } else {
            char header[80] = {};
            // The limit of 79 leaves the last zero of the buffer in place for strcmp.
            file->rd_obj_id(header, 79);
            if (strcmp(header, "Linemanagement") != 0 && !file->is_error()) {
                file->set_error("jorlinemgmt_t::rdwr", "Broken Savegame");
            }
        }
    }
    if (file->is_saving()) {
        sort_lines();
        sint32 count = (sint32)all_managed_lines.get_count();
        file->rdwr_long(count);
        for (linehandle_t l : all_managed_lines) {
            // The type goes ahead of the line's own record, because reading needs it to construct
            // the line.
            sint32 type = l->get_linetype();
            file->rdwr_long(type);
            l->rdwr(file);
        }
        file->end_tag("jorlinemgmt_t");
        return;
    }
    sint32 count = 0;
    file->rdwr_long(count);
    dbg->message("jorlinemgmt_t::rdwr()", "number of lines=%i", (int)count);
    jorline_t* unbound = nullptr;
    for (sint32 i = 0; i < count && !file->is_error(); i++) {
        sint32 type = 0;
        file->rdwr_long(type);
        if (file->is_error()) break;
        if (type < jorline_t::truckline || type > jorline_t::narrowgaugeline) {
            file->set_error("jorlinemgmt_t::rdwr()", "Cannot create default line! (type %d)", (int)type);
            break;
        }
        jorline_t* line = new jorline_t(player, (jorline_t::linetype)type, file);
        // An unbound line is set aside until the loop ends. A second one makes the record broken,
        // since line_with_id_zero can name only one.
        if (line->get_handle().is_bound()) {
            all_managed_lines.append(line->get_handle());
        } else if (file->is_error() || unbound) {
            if (!file->is_error())
                file->set_error("jorlinemgmt_t::rdwr()", "More than one line with unbound id read");
            delete line;
        } else {
            unbound = line;
        }
    }
    if (unbound) {
        if (file->is_error()) {
            delete unbound;
        } else {
            // Made after the loop, when the other lines of this record have taken their stored
            // ids, so the new handle cannot take one of those.
            line_with_id_zero = linehandle_t(unbound, true);
            all_managed_lines.append(line_with_id_zero);
        }
    }
    // Where the search for a free id starts is not saved; each company's record sets it anew
    // from all lines read so far, so after the last one new lines take ids above all loaded
    // ones, as in the saving world unless it had removed its newest line.
    linehandle_t::restart_after_highest();
    file->end_tag("jorlinemgmt_t");
}

void jorlinemgmt_t::finish_rd() {
    for (linehandle_t l : all_managed_lines) {
        if (l.is_bound()) l->finish_rd();
    }
    // Sorted after the repair, because compare_lines reads the names through the handles and falls
    // back on the ids.
    sort_lines();
}
