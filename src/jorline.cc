/*
 * Keeps a transport line: its schedule, the convoys that run on it, the goods categories they
 * carry and its monthly statistics. The first convoy to join enters the line at its stops, and the
 * line is taken out again when the last one leaves. Changes of membership refresh the convoy count
 * and the status colour, and a change in the categories asks the world to rebuild its schedules.
 * Loading takes two steps, since a line stored with id 0 gets its handle only in finish_rd.
 */
#include "jorline.h"

#include <cstdio>

#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "gui/gui_theme.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"

namespace {

struct linetype_info_t {
    waytype_t wt;
    const char* name;
};

// Indexed by the line type itself, so the rows must stand in the order of the enum, and a new type
// needs its row at the matching place.
constexpr linetype_info_t linetype_infos[jorline_t::MAX_LINE_TYPE] = {
    {invalid_wt, "All"}, {road_wt, "Truck"},    {track_wt, "Train"},
    {water_wt, "Ship"},  {air_wt, "Air"},       {monorail_wt, "Monorail"},
    {tram_wt, "Tram"},   {maglev_wt, "Maglev"}, {narrowgauge_wt, "Narrowgauge"},
};

void request_schedule_rebuild() {
    if (karte_t::world) karte_t::world->set_schedule_counter();
}

} // namespace

waytype_t jorline_t::linetype_to_waytype(linetype lt) {
    return lt >= 0 && lt < MAX_LINE_TYPE ? linetype_infos[lt].wt : invalid_wt;
}

// MAX_LINE_TYPE means that no line type fits. Given back to linetype_to_waytype it yields
// invalid_wt, and get_linetype_name shows it as "All".
jorline_t::linetype jorline_t::waytype_to_linetype(waytype_t wt) {
    switch (wt) {
    case road_wt:
        return truckline;
    case track_wt:
        return trainline;
    case water_wt:
        return shipline;
    case monorail_wt:
        return monorailline;
    case maglev_wt:
        return maglevline;
    case tram_wt:
        return tramline;
    case narrowgauge_wt:
        return narrowgaugeline;
    case air_wt:
        return airline;
    default:
        return MAX_LINE_TYPE;
    }
}

const char* jorline_t::get_linetype_name(linetype lt) {
    return translator::translate(lt >= 0 && lt < MAX_LINE_TYPE ? linetype_infos[lt].name : "All");
}

// The table is indexed by the convoy's statistics kind, so its order must follow that enum and not
// the line's. A kind beyond the end is a fatal error instead of a read past the table.
uint8 jorline_t::convoi_to_line_catgory(uint8 convoi_kind) {
    static constexpr uint8 map[convoi_t::MAX_CONVOI_COST] = {
        LINE_CAPACITY, LINE_TRANSPORTED_GOODS, LINE_REVENUE,  LINE_OPERATIONS,
        LINE_PROFIT,   LINE_DISTANCE,          LINE_MAXSPEED, LINE_WAYTOLL};
    if (convoi_kind >= convoi_t::MAX_CONVOI_COST) {
        dbg->fatal("jorline_t::convoi_to_line_catgory()", "convoy statistics kind %d out of range",
                   (int)convoi_kind);
    }
    return map[convoi_kind];
}

jorline_t::jorline_t(player_t* player, linetype type)
    : player(player), type(type), state_color(gui_theme_t::gui_color_text) {
    // The handle comes first because the name contains its id, for example "(7) Line". A
    // translation too long for the buffer is cut off.
    self = linehandle_t(this);
    const int lang = karte_t::world ? karte_t::world->get_settings().get_name_language_id() : -1;
    char buf[128];
    snprintf(buf, sizeof(buf), "(%i) %s", (int)self.get_id(), translator::translate("Line", lang));
    name = buf;
    init_financial_history();
    create_schedule();
}

jorline_t::jorline_t(player_t* player, linetype type, loadsave_t* file)
    : player(player), type(type), state_color(gui_theme_t::gui_color_text) {
    // The schedule must exist before rdwr, which reads into it. The handle is not taken here: rdwr
    // claims the stored id, or finish_rd supplies it when that id is 0.
    init_financial_history();
    create_schedule();
    rdwr(file);
}

jorline_t::~jorline_t() {
    // Convoys that are gone already no longer count as members.
    for (sint32 i = (sint32)line_managed_convoys.get_count() - 1; i >= 0; i--) {
        if (!line_managed_convoys[(uint32)i].is_bound()) line_managed_convoys.remove_at((uint32)i);
    }
    // Convoys must have left before their line is deleted; a member still alive here is a fatal
    // error.
    if (!line_managed_convoys.empty()) {
        dbg->fatal("jorline_t::~jorline_t()", "line %d still has %u convoys", (int)self.get_id(),
                   line_managed_convoys.get_count());
    }
    dbg->message("jorline_t::~jorline_t()", "deleting schedule=%p", (void*)schedule);
    // The stops are found through the schedule, and the line is struck from them by its handle, so
    // both must still be there at this point.
    unregister_stops();
    delete schedule;
    schedule = nullptr;
    self.detach();
    dbg->message("jorline_t::~jorline_t()", "line %d (%p) destroyed", (int)self.get_id(), (void*)this);
}

void jorline_t::init_financial_history() {
    for (auto& month : financial_history)
        for (sint64& v : month) v = 0;
}

void jorline_t::create_schedule() {
    schedule_t* s = nullptr;
    switch (type) {
    case truckline:
        s = new truck_schedule_t();
        break;
    case trainline:
        s = new train_schedule_t();
        break;
    case shipline:
        s = new ship_schedule_t();
        break;
    case airline:
        s = new airplane_schedule_t();
        break;
    case monorailline:
        s = new monorail_schedule_t();
        break;
    case tramline:
        s = new tram_schedule_t();
        break;
    case maglevline:
        s = new maglev_schedule_t();
        break;
    case narrowgaugeline:
        s = new narrowgauge_schedule_t();
        break;
    default:
        dbg->fatal("jorline_t::create_schedule()", "Cannot create default schedule!");
    }
    set_schedule(s);
}

// The line owns its schedule and deletes the old one, so s must not be the current schedule and no
// pointer to the old one may be used afterwards. The line leaves the old stops but is not entered
// at the new ones; renew_stops does that.
void jorline_t::set_schedule(schedule_t* s) {
    if (schedule) {
        unregister_stops();
        delete schedule;
    }
    schedule = s;
}

void jorline_t::register_stops(schedule_t* s) {
    if (!s) return;
    dbg->message("jorline_t::register_stops()", "%d schedule entries in schedule %p", (int)s->get_count(),
                 (void*)s);
    for (const schedule_entry_t& e : s->get_entries()) {
        // An entry gives a position, and the stop there is looked up anew for this player. A
        // position without a stop gives an unbound handle and is passed over.
        halthandle_t halt = haltestelle_t::get_halt(e.pos, player);
        if (halt.is_bound()) {
            halt->register_line(self);
        } else {
            dbg->message("jorline_t::register_stops()", "halt null");
        }
    }
}

void jorline_t::unregister_stops(schedule_t* s) {
    if (!s) return;
    for (const schedule_entry_t& e : s->get_entries()) {
        halthandle_t halt = haltestelle_t::get_halt(e.pos, player);
        if (halt.is_bound()) halt->remove_line(self);
    }
}

void jorline_t::unregister_stops() {
    unregister_stops(schedule);
}

void jorline_t::renew_stops() {
    // A line without convoys is not entered at its stops; add_convoy does it when the first one
    // joins.
    if (line_managed_convoys.empty()) return;
    register_stops(schedule);
    dbg->message("jorline_t::renew_stops()", "Line id=%d, name='%s'", (int)self.get_id(), get_name());
}

void jorline_t::add_convoy(convoihandle_t cnv) {
    // Tested before the convoy is appended, since only the first one registers the line. A loaded
    // line of id 0 may not have its handle yet; finish_rd then enters it at the stops.
    if (line_managed_convoys.empty() && self.is_bound()) register_stops(schedule);
    if (type == trainline && line_managed_convoys.empty() && cnv.is_bound() && cnv->front()) {
        // Older savegames kept monorail and tram lines as train lines.
        const waytype_t wt = cnv->front()->get_waytype();
        if (wt == monorail_wt) {
            type = monorailline;
        } else if (wt == tram_wt) {
            type = tramline;
        }
    }
    line_managed_convoys.append_unique(cnv);
    bool new_catg = false;
    // A convoy still in state INITIAL adds no categories here. However many new ones are found,
    // new_catg leads to a single rebuild request at the end.
    if (cnv.is_bound() && cnv->get_state() != convoi_t::INITIAL) {
        for (uint8 catg : cnv->get_goods_catg_index()) {
            if (!goods_catg_index.is_contained(catg)) {
                goods_catg_index.append(catg);
                new_catg = true;
            }
        }
    }
    // recalc_status reads this count, so it has to be brought up to date first.
    financial_history[0][LINE_CONVOIS] = line_managed_convoys.get_count();
    recalc_status();
    if (new_catg) request_schedule_rebuild();
}

void jorline_t::remove_convoy(convoihandle_t cnv) {
    if (line_managed_convoys.is_contained(cnv)) {
        line_managed_convoys.remove(cnv);
        // The categories are collected again from the remaining convoys, because one of them may
        // carry the same goods as the convoy that left.
        recalc_catg_index();
        financial_history[0][LINE_CONVOIS] = line_managed_convoys.get_count();
        recalc_status();
    }
    if (line_managed_convoys.empty()) unregister_stops();
}

void jorline_t::recalc_catg_index() {
    minivec_tpl<uint8> old_index;
    for (uint8 catg : goods_catg_index) old_index.append(catg);
    goods_catg_index.clear();
    // Starts true for a line with convoys and stays so only if no bound member answers false; a
    // single convoy that is not being withdrawn clears it.
    withdraw = !line_managed_convoys.empty();
    for (convoihandle_t cnv : line_managed_convoys) {
        if (!cnv.is_bound()) continue;
        withdraw &= cnv->get_withdraw();
        for (uint8 catg : cnv->get_goods_catg_index()) goods_catg_index.append_unique(catg);
    }
    // Neither list holds a category twice, so equal counts with each new entry found in the old
    // list mean equal sets. From {1, 2} to {1, 3} the counts agree, but 3 is missing from the old
    // list and a rebuild is requested.
    bool changed = old_index.get_count() != goods_catg_index.get_count();
    for (uint8 catg : goods_catg_index) changed |= !old_index.is_contained(catg);
    if (changed) request_schedule_rebuild();
}

// The first case that fits wins, so a line making a loss is not shown as having obsolete vehicles.
// Operations are looked at over two months, so a line that ran last month is not marked merely
// because a new month has begun.
void jorline_t::recalc_status() {
    if (financial_history[0][LINE_CONVOIS] == 0) {
        state_color = gui_theme_t::gui_color_text_highlight;
        withdraw = false;
    } else if (financial_history[0][LINE_PROFIT] < 0) {
        state_color = color_idx_to_rgb(131);
    } else if (financial_history[0][LINE_OPERATIONS] == 0 && financial_history[1][LINE_OPERATIONS] == 0) {
        state_color = color_idx_to_rgb(171);
    } else if (has_obsolete_member()) {
        state_color = color_idx_to_rgb(144);
    } else {
        state_color = gui_theme_t::gui_color_text;
    }
}

bool jorline_t::has_obsolete_member() const {
    // Without the timeline no vehicle counts as obsolete, so the convoys are not asked.
    if (!karte_t::world || !karte_t::world->get_settings().get_use_timeline()) return false;
    for (convoihandle_t cnv : line_managed_convoys) {
        if (cnv.is_bound() && cnv->has_obsolete_vehicles()) return true;
    }
    return false;
}

void jorline_t::new_month() {
    recalc_status();
    sint64 speed_sum = 0;
    sint64 moving = 0;
    for (convoihandle_t cnv : line_managed_convoys) {
        if (!cnv.is_bound() || cnv->get_state() == convoi_t::INITIAL) continue;
        // The convoys are read at index 1 while the line still writes index 0, so their months
        // must have been moved on before this runs.
        speed_sum += cnv->get_finance_history(1, convoi_t::CONVOI_MAXSPEED);
        moving++;
    }
    financial_history[0][LINE_MAXSPEED] = moving ? speed_sum / moving : 0;
    // Goes from the oldest month to the newest, so that each value is copied on before it is
    // overwritten; the oldest month drops out.
    for (int month = MAX_MONTHS - 1; month > 0; month--) {
        for (int kind = 0; kind < MAX_LINE_COST; kind++)
            financial_history[month][kind] = financial_history[month - 1][kind];
    }
    for (int kind = 0; kind < MAX_LINE_COST; kind++) financial_history[0][kind] = 0;
    // The number of convoys is a state and not a sum, so it carries over while the other values
    // start again at 0.
    financial_history[0][LINE_CONVOIS] = line_managed_convoys.get_count();
}

void jorline_t::set_withdraw(bool yes) {
    withdraw = yes && !line_managed_convoys.empty();
    // From the last: a convoy that leaves at once drops out behind the walk.
    for (sint32 i = (sint32)line_managed_convoys.get_count() - 1; i >= 0; i--) {
        // A call below may take more than one convoy out of the list, so the index is checked
        // against the current count on each pass.
        if ((uint32)i >= line_managed_convoys.get_count()) continue;
        convoihandle_t cnv = line_managed_convoys[(uint32)i];
        if (!cnv.is_bound()) continue;
        cnv->set_no_load(yes);
        cnv->set_withdraw(yes);
    }
}

void jorline_t::check_freight() {
    for (convoihandle_t cnv : line_managed_convoys) {
        if (cnv.is_bound()) cnv->check_freight();
    }
}

sint64 jorline_t::get_stat_converted(int month, int kind) const {
    const sint64 v = get_finance_history(month, kind);
    switch (kind) {
    case LINE_REVENUE:
    case LINE_OPERATIONS:
    case LINE_PROFIT:
    case LINE_WAYTOLL:
        // Money is kept in hundredths, and the 50 rounds amounts above zero to the nearest unit:
        // 149 gives 1 and 150 gives 2.
        return (v + 50) / 100;
    default:
        return v;
    }
}

void jorline_t::rdwr(loadsave_t* file) {
    file->start_tag("jorline_t");
    const bool loading = file->is_loading();
    file->rdwr_str(name);
    linehandle_t stored = self;
    rdwr_linehandle_t(file, stored);
    // taken only looks up what is in the slot. If the id is in use, the file is marked as faulty
    // and this line gets no handle; otherwise the line claims the slot. Id 0 is left to finish_rd.
    if (loading && !file->is_error() && stored.get_id() != 0) {
        linehandle_t taken;
        taken.set_id(stored.get_id());
        if (taken.is_bound()) {
            file->set_error("jorline_t::jorline_t()", "slot (%d) already taken", (int)stored.get_id());
        } else {
            self = linehandle_t(this, stored.get_id());
        }
    }
    schedule->rdwr(file);
    const uint32 v = file->get_version_int();
    // Older files hold fewer kinds: up to version 111000 there are at most 7, and on loading the
    // others are set to 0. The same limits apply when an old version is written, so both
    // directions stay in step. The kinds are stored by number, so their order must not change.
    const int kinds = v <= 102002 ? 6 : v <= 111000 ? 7 : v <= 112007 ? 8 : MAX_LINE_COST;
    for (int kind = 0; kind < MAX_LINE_COST; kind++) {
        for (int month = MAX_MONTHS - 1; month >= 0; month--) {
            if (kind < kinds) {
                file->rdwr_longlong(financial_history[month][kind]);
            } else if (loading) {
                financial_history[month][kind] = 0;
            }
        }
    }
    if (v > 102001) file->rdwr_bool(withdraw);
    if (file->get_QELT_version() >= 20) {
        // Takes up its place in the file so that the data after it is read from the right
        // position; the value is not kept.
        sint32 spare = 0;
        file->rdwr_long(spare);
    }
    file->end_tag("jorline_t");
    // The members are not part of this record, so the count comes from the actual list and not
    // from the file.
    financial_history[0][LINE_CONVOIS] = line_managed_convoys.get_count();
}

// Completes a line after loading. Only a line without a handle asks the player's line list for
// one, and that handle must lead back to this very line; anything else is fatal.
void jorline_t::finish_rd() {
    if (!self.is_bound()) {
        self = player ? player->jorlinemgmt.get_line_with_id_zero() : linehandle_t();
        if (self.get_rep() != this) {
            dbg->fatal("jorline_t::finish_rd", "line %s was not given the handle of id 0", get_name());
        }
        dbg->message("jorline_t::finish_rd", "assigned id=%d to line %s", (int)self.get_id(), get_name());
    }
    if (!line_managed_convoys.empty()) register_stops(schedule);
    recalc_status();
}

void jorline_t::rdwr_linehandle_t(loadsave_t* file, linehandle_t& line) {
    const uint32 v = file->get_version_int();
    if (file->is_saving()) {
        // No line is written as 0xFFFF before version 110000 and as 0 from then on. Up to version
        // 88002 the id takes 32 bits and 0xFFFF goes out as -1. On loading these markers all
        // become id 0.
        uint16 id = line.is_bound() ? line.get_id() : (v < 110000 ? 0xFFFF : 0);
        if (v > 88002) {
            file->rdwr_short(id);
        } else {
            sint32 wide = id == 0xFFFF ? -1 : id;
            file->rdwr_long(wide);
        }
        return;
    }
    uint32 id = 0;
    if (v > 88002) {
        uint16 narrow = 0;
        file->rdwr_short(narrow);
        id = narrow;
    } else {
        sint32 wide = 0;
        file->rdwr_long(wide);
        // -1 and every value no handle can have name no line.
        id = wide < 0 || wide >= 0xFFFF ? 0xFFFF : (uint32)wide;
    }
    line.set_id(id == 0xFFFF ? 0 : (uint16)id);
}
