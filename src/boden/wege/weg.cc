/*
 * Implements the shared part of every way: creating and loading the right kind, keeping the global
 * list, counting traffic and choosing images. A way enters the list when constructed and leaves it
 * when destroyed; its maintenance is booked after loading and taken off again by the destructor.
 * The descriptor supplies speed and images, while the ground supplies slope, neighbours, signs and
 * snow. Full image calculation runs under one process-wide lock and leaves snow and diagonal flags
 * behind, which the later seasonal check relies on to swap images cheaply.
 */
#include "boden/wege/weg.h"

#include <mutex>

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/kanal.h"
#include "boden/wege/maglev.h"
#include "boden/wege/monorail.h"
#include "boden/wege/narrowgauge.h"
#include "boden/wege/runway.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "jorteardown.h"

namespace {

// Indexed by way type; a null entry means the built-in reader applies.
weg_t::reader_t readers[17] = {};

// Recursive because calc_image calls itself on neighbouring ways while holding it. It also guards
// the static recursion marker in there.
std::recursive_mutex weg_calc_image_mutex;

// Never destroyed: ways still alive while the program ends leave it without touching freed memory.
vector_tpl<weg_t*>& all_ways() {
    // Built on first use, so a way constructed during static initialisation finds a working list
    // whatever the order of the source files.
    static vector_tpl<weg_t*>* list = new vector_tpl<weg_t*>();
    return *list;
}

// Gives each kind's loading constructor the plain function form that reader_t needs, since the
// address of a constructor cannot be taken.
template <class T>
weg_t* read_way(loadsave_t* file) {
    return new T(file);
}

// The built-in reader of each way kind.
weg_t::reader_t builtin_reader(waytype_t wt) {
    // Track and tram share one class. A new way kind needs its case both here and in alloc,
    // otherwise it can be built but not loaded, or the reverse.
    switch (wt) {
    case road_wt:
        return read_way<strasse_t>;
    case track_wt:
    case tram_wt:
        return read_way<schiene_t>;
    case water_wt:
        return read_way<kanal_t>;
    case monorail_wt:
        return read_way<monorail_t>;
    case maglev_wt:
        return read_way<maglev_t>;
    case narrowgauge_wt:
        return read_way<narrowgauge_t>;
    case air_wt:
        return read_way<runway_t>;
    default:
        return nullptr;
    }
}

} // namespace

// A way type outside the table is ignored silently. Registering null brings the built-in reader
// back.
void weg_t::register_reader(waytype_t wt, reader_t reader) {
    if (wt >= 0 && wt < (int)lengthof(readers)) readers[wt] = reader;
}

weg_t::reader_t weg_t::get_reader(waytype_t wt) {
    if (wt >= 0 && wt < (int)lengthof(readers) && readers[wt]) return readers[wt];
    return builtin_reader(wt);
}

weg_t* weg_t::alloc(waytype_t wt) {
    switch (wt) {
    case road_wt:
        return new strasse_t();
    case track_wt:
    case tram_wt:
        return new schiene_t();
    case water_wt:
        return new kanal_t();
    case monorail_wt:
        return new monorail_t();
    case maglev_wt:
        return new maglev_t();
    case narrowgauge_wt:
        return new narrowgauge_t();
    case air_wt:
        return new runway_t();
    default:
        return nullptr;
    }
}

const char* weg_t::waytype_to_string(waytype_t wt) {
    switch (wt) {
    case road_wt:
        return "road";
    case track_wt:
        return "track";
    case water_wt:
        return "water";
    case monorail_wt:
        return "monorail_track";
    case maglev_wt:
        return "maglev_track";
    case tram_wt:
        return "tram_track";
    case narrowgauge_wt:
        return "narrowgauge_track";
    case air_wt:
        return "air";
    default:
        return "invalid waytype";
    }
}

vector_tpl<weg_t*>& weg_t::get_alle_wege() {
    return all_ways();
}

void weg_t::lock_mutex() {
    weg_calc_image_mutex.lock();
}

void weg_t::unlock_mutex() {
    weg_calc_image_mutex.unlock();
}

// The constructors call this, and there the virtual init_statistics resolves to the weg_t version.
// A derived class with counters of its own has to clear them in its own constructor.
void weg_t::init() {
    max_speed = 450;
    desc = nullptr;
    ribi = 0;
    ribi_maske = 0;
    init_statistics();
    // The index still holds its initial UINT32_MAX on the first call. A repeated init keeps the
    // existing entry, so the list never gets the way twice from here.
    if (all_ways_index == UINT32_MAX) {
        all_ways_index = all_ways().get_count();
        all_ways().append(this);
    }
    flags = 0;
    image = IMG_EMPTY;
    foreground_image = IMG_EMPTY;
}

weg_t::~weg_t() {
    // While the whole world is torn down, neither the list nor the owner's accounts are touched.
    if (world_teardown_t::active()) return;
    vector_tpl<weg_t*>& list = all_ways();
    // The last way moves into the freed slot and learns its new index. With three ways, deleting
    // index 0 puts the way from index 2 there. List order therefore changes on deletion, so a loop
    // that deletes ways must not count on it.
    if (all_ways_index < list.get_count() && list[all_ways_index] == this) {
        weg_t* last = list.back();
        list[all_ways_index] = last;
        last->all_ways_index = all_ways_index;
        list.pop_back();
    }
    // Mirrors finish_rd: the same two conditions and the same amount with the opposite sign.
    // Changing one without the other would leave the owner's maintenance unbalanced.
    if (desc && get_player_nr() != NO_OWNER) {
        player_t::add_maintenance(get_owner(), -(sint64)desc->get_maintenance(), desc->get_finance_waytype());
    }
}

const char* weg_t::get_name() const {
    return desc ? desc->get_name() : "Ding";
}

void weg_t::init_statistics() {
    for (auto& month : statistics) month[0] = month[1] = 0;
}

void weg_t::new_month() {
    for (int type = 0; type < MAX_WAY_STATISTICS; type++) {
        statistics[1][type] = statistics[0][type];
        statistics[0][type] = 0;
    }
}

// Null clears the descriptor but keeps the old speed. A road with sidewalk gets 50 from a 130
// descriptor, while a 40 descriptor stays at 40. No maintenance is booked here, yet the destructor
// takes off the cost of whichever descriptor is held at the end.
void weg_t::set_desc(const way_desc_t* d) {
    desc = d;
    if (!d) return;
    max_speed = (uint16)d->get_topspeed();
    if (get_waytype() == road_wt && hat_gehweg() && d->get_topspeed() > 50) max_speed = 50;
}

void weg_t::rotate90() {
    obj_t::rotate90();
    ribi = ribi_t::rotate90(ribi);
    ribi_maske = ribi_t::rotate90(ribi_maske);
}

const char* weg_t::is_deletable(const player_t* p) {
    if (get_player_nr() == 1) return nullptr; // the public company's slot
    return obj_t::is_deletable(p);
}

void weg_t::finish_rd() {
    if (desc && get_player_nr() != NO_OWNER) {
        player_t::add_maintenance(get_owner(), desc->get_maintenance(), desc->get_finance_waytype());
    }
}

void weg_t::count_sign() {
    // Cleared before the ground lookup, so a way without ground ends up with none of the three
    // flags.
    flags &= ~(HAS_SIGN | HAS_SIGNAL | HAS_CROSSING);
    const grund_t* gr = karte_t::world ? karte_t::world->lookup(get_pos()) : nullptr;
    if (!gr) return;
    uint8 i = 1;
    if (gr->ist_uebergang()) {
        flags |= HAS_CROSSING;
        // On a crossing the scan for signs starts at index 3 instead of 1, past the lowest objects
        // of the tile.
        i = 3;
        if (const crossing_t* cr = static_cast<const crossing_t*>(gr->suche_obj(crossing))) {
            const crossing_desc_t* cd = cr->get_desc();
            // A crossing has one speed per way type; slot 0 is taken if it matches this way,
            // otherwise slot 1. The limit can just lower the speed: 130 with a limit of 80 becomes
            // 80, while 60 stays 60.
            const sint32 limit = cd->get_maxspeed(cd->get_waytype(0) == get_waytype() ? 0 : 1);
            if (limit < max_speed) max_speed = (uint16)limit;
        }
    }
    // The descriptor's way type takes precedence over that of the class, because one class can
    // serve several types, as with track and tram. Signs for another way on the same tile are
    // skipped.
    const waytype_t own = desc ? desc->get_waytype() : get_waytype();
    for (; i < gr->get_top(); i++) {
        const obj_t* o = gr->obj_bei(i);
        if (!o || o->get_waytype() != own) continue;
        // The first matching sign or signal ends the scan, so at most one of the two flags gets
        // set.
        if (o->get_typ() == roadsign) {
            flags |= HAS_SIGN;
            return;
        }
        if (o->get_typ() == signal) {
            flags |= HAS_SIGNAL;
            return;
        }
    }
}

// A bend counts as diagonal when a neighbour it leads to bends exactly the opposite way, so that
// the two form a staircase. Straight ways, ends and junctions drop out at once.
void weg_t::check_diagonal() {
    flags &= ~IS_DIAGONAL;
    const ribi_t::ribi r = ribi;
    if (!ribi_t::is_bend(r)) return;
    const grund_t* gr = karte_t::world ? karte_t::world->lookup(get_pos()) : nullptr;
    if (!gr) return;
    const waytype_t wt = get_waytype();
    // Yields 0 when no connected neighbour exists, which can never equal the opposite bend.
    // Unmasked directions are used so that a sign's mask does not change the look of the way.
    auto neighbour_ribi = [&](ribi_t::ribi dir) -> ribi_t::ribi {
        grund_t* to = nullptr;
        return gr->get_neighbour(to, wt, dir) ? to->get_weg_ribi_unmasked(wt) : (ribi_t::ribi)0;
    };
    const ribi_t::ribi ra = neighbour_ribi(ribi_t::rotate45(r));
    const ribi_t::ribi rb = neighbour_ribi(ribi_t::rotate45l(r));
    const ribi_t::ribi opposite = ribi_t::backward(r);
    // One opposite neighbour is enough, unless either side turns by 90 degrees in the excluded
    // sense, where a diagonal image would not join up.
    if ((ra == opposite || rb == opposite) && ra != ribi_t::rotate90l(r) && rb != ribi_t::rotate90(r)) {
        flags |= IS_DIAGONAL;
    }
}

// Needs a descriptor; the callers here check for one first. The meaning of ribi_or_slope follows
// typ: a slope for image_slope, directions for the other families.
void weg_t::set_images(image_type typ, uint8 ribi_or_slope, bool snow, bool switch_nw) {
    switch (typ) {
    case image_flat:
        image = desc->get_image_id(ribi_or_slope, snow);
        foreground_image = desc->get_image_id(ribi_or_slope, snow, true);
        break;
    case image_slope:
        image = desc->get_slope_image_id((slope_t::type)ribi_or_slope, snow);
        foreground_image = desc->get_slope_image_id((slope_t::type)ribi_or_slope, snow, true);
        break;
    case image_diagonal:
        image = desc->get_diagonal_image_id(ribi_or_slope, snow);
        foreground_image = desc->get_diagonal_image_id(ribi_or_slope, snow, true);
        break;
    case image_switch:
        image = desc->get_switch_image_id(ribi_or_slope, snow, switch_nw ? 1 : 0);
        foreground_image = desc->get_switch_image_id(ribi_or_slope, snow, switch_nw ? 1 : 0, true);
        break;
    }
}

bool weg_t::snow_here(const grund_t* gr) const {
    // Inside a tunnel there is no snow; a tunnel mouth, which is also map surface, goes on to the
    // height test.
    if (gr->get_typ() == grund_t::tunnelboden && !gr->ist_karten_boden()) return false;
    const karte_t* w = karte_t::world;
    // A step of 0 is replaced by 1 to avoid dividing by zero. With z 3, a way offset of 16 and a
    // step of 8 the height is 5, so a snow line at 5 already gives snow.
    const sint8 step = env_t::pak_tile_height_step ? env_t::pak_tile_height_step : 1;
    const sint16 height = (sint16)(get_pos().z + gr->get_weg_yoff() / step);
    if (height >= w->get_snowline()) return true;
    const planquadrat_t* pl = w->access(get_pos().get_2d());
    return pl && pl->get_climate() == arctic_climate;
}

bool weg_t::neighbours_in_pass = false;

void weg_t::calc_image() {
    std::lock_guard<std::recursive_mutex> lock(weg_calc_image_mutex);
    // Shared by all ways and protected by the lock above. It is 1 while neighbours are being
    // refreshed, which stops them from refreshing their own neighbours in turn and spreading
    // across the map.
    static int recursion = 0;
    grund_t* gr = karte_t::world ? karte_t::world->lookup(get_pos()) : nullptr;
    if (!gr) {
        image = foreground_image = IMG_EMPTY;
        dbg->error("weg_t::calc_image()", "Own way at %s not found!", get_pos().get_str());
        return;
    }
    if (!desc) {
        image = foreground_image = IMG_EMPTY;
        return;
    }
    const image_id old_image = image;
    // A portal is tunnel ground that is also map surface. Its way is hidden in the normal view,
    // and in the level view when it lies below the chosen level.
    const bool portal = gr->get_typ() == grund_t::tunnelboden && gr->ist_karten_boden();
    if (portal &&
        (grund_t::underground_mode == grund_t::ugm_none ||
         (grund_t::underground_mode == grund_t::ugm_level && gr->get_hoehe() < grund_t::underground_level))) {
        image = foreground_image = IMG_EMPTY;
    } else if (gr->get_typ() == grund_t::brueckenboden && gr->obj_bei(0) == this) {
        return; // the bridge draws this way
    } else {
        const bool snow = snow_here(gr);
        // Stored for check_season, which compares it with the current state to see whether
        // anything changed.
        set_flag_bit(IS_SNOW, snow);
        const slope_t::type hang = gr->get_weg_hang();
        if (hang != slope_t::flat) {
            set_images(image_slope, hang, snow);
        } else {
            // Set first as the default; the diagonal images replace it below if they apply.
            set_images(image_flat, ribi, snow);
            if (recursion == 0 && !neighbours_in_pass) {
                recursion = 1;
                for (ribi_t::ribi dir : ribi_t::nsew) {
                    grund_t* to = nullptr;
                    if (!gr->get_neighbour(to, get_waytype(), dir)) continue;
                    weg_t* w = to->get_weg(get_waytype());
                    // A change of directions here can turn a neighbour's bend into a diagonal or
                    // back, so neighbours that have diagonal images are recalculated too.
                    if (w && w->get_desc() && w->get_desc()->has_diagonal_image()) w->calc_image();
                }
                recursion = 0;
            }
            if (desc->has_diagonal_image()) {
                check_diagonal();
                // A descriptor may lack the diagonal image for this bend; the flat image then
                // stays.
                if (is_diagonal() && (desc->get_diagonal_image_id(ribi, snow) != IMG_EMPTY ||
                                      desc->get_diagonal_image_id(ribi, snow, true) != IMG_EMPTY)) {
                    set_images(image_diagonal, ribi, snow);
                }
            }
        }
    }
    if (image != old_image) set_flag(dirty);
}

bool weg_t::check_season(bool calc_only_season_change) {
    // An empty image means the way is hidden or drawn by something else, and a change of snow must
    // not make it appear.
    if (calc_only_season_change || !desc || image == IMG_EMPTY) return true;
    const grund_t* gr = karte_t::world ? karte_t::world->lookup(get_pos()) : nullptr;
    // A way off its ground keeps its images until its ground recomputes them.
    if (!gr) return true;
    if (gr->get_typ() == grund_t::brueckenboden && gr->obj_bei(0) == this) return true;
    // Read before the flag is overwritten, because the switch test below needs the previous snow
    // state.
    const bool old_snow = is_snow();
    const bool snow = snow_here(gr);
    if (snow == old_snow) return true;
    set_flag_bit(IS_SNOW, snow);
    const slope_t::type hang = gr->get_weg_hang();
    if (hang != slope_t::flat) {
        set_images(image_slope, hang, snow);
        return true;
    }
    // Relies on the flag from the last calc_image; neighbours are not examined again.
    if (is_diagonal()) {
        set_images(image_diagonal, ribi, snow);
        return true;
    }
    // Which of the two switch positions is shown is not stored anywhere. It is recognised by
    // comparing the current image with both images of the old snow state, then kept in the new
    // one. If neither matches, the flat image is used.
    if (ribi_t::is_threeway(ribi) && desc->has_switch_image()) {
        if (image == desc->get_switch_image_id(ribi, old_snow, 0)) {
            set_images(image_switch, ribi, snow, false);
            return true;
        }
        if (image == desc->get_switch_image_id(ribi, old_snow, 1)) {
            set_images(image_switch, ribi, snow, true);
            return true;
        }
    }
    set_images(image_flat, ribi, snow);
    return true;
}

void weg_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    buf.printf("%s %u%s", translator::translate("Max. speed:"), (unsigned)max_speed,
               translator::translate("km/h\n"));
    buf.printf("%s%u", translator::translate("\nRibi (unmasked)"), (unsigned)get_ribi_unmasked());
    buf.printf("%s%u\n", translator::translate("\nRibi (masked)"), (unsigned)get_ribi());
    // The cast relies on road_wt being reported by strasse_t and classes derived from it.
    if (get_waytype() == road_wt) static_cast<const strasse_t*>(this)->info_road(buf);
    if (has_sign()) buf.append(translator::translate("\nwith sign/signal\n"));
    buf.append(translator::translate(is_electrified() ? "\nelektrified" : "\nnot elektrified"));
    buf.printf(translator::translate("convoi passed last\nmonth %i\n"), (int)statistics[1][WAY_STAT_CONVOIS]);
    buf.append("\n");
    const char* copyright = desc ? desc->get_copyright() : nullptr;
    if (copyright && *copyright) {
        buf.printf(translator::translate("Constructed by %s"), copyright);
        buf.append("\n");
    }
}

const way_desc_t* weg_t::find_loaded_desc(const char* name, const way_desc_t* second,
                                          const way_desc_t* fallback, const char* label, const char* fmt,
                                          sint32 old_max_speed) {
    // The warning is logged for every unknown name, but the name is reported as missing to the
    // world just when there is no second choice. The result is null if the fallback is null too.
    // The format must take name, chosen name and speed in that order.
    const way_desc_t* d = way_builder_t::get_desc(name, 0);
    if (d) return d;
    d = second;
    if (!d) {
        d = fallback;
        if (welt) welt->add_missing_paks(name, karte_t::MISSING_WAY);
    }
    dbg->warning(label, fmt, name, d ? d->get_name() : "(none)", (int)old_max_speed);
    return d;
}

void weg_t::rdwr(loadsave_t* file) {
    file->start_tag("weg_t");
    // Loading, the whole fixed record at once: owner, directions, speed, flags and the counters.
    constexpr size_t record = 5 + 4 * MAX_WAY_STATISTICS * 2;
    // A null from peek leads to the field-by-field path below. Both paths must agree on layout and
    // order, so a new field has to be added to both and to the record size, now 5 + 4 * 2 * 2 = 21
    // bytes.
    if (const uint8* p = file->is_version_atleast(99, 6) ? file->peek(record) : nullptr) {
        set_player_nr(p[0]);
        ribi = p[1] & 15;
        ribi_maske = 0;
        // Low byte first: the bytes 44 and 1 give 44 + 256 = 300.
        max_speed = (uint16)(p[2] | p[3] << 8);
        // Of the flags, just the sidewalk survives loading; the others depend on the surroundings
        // and start cleared.
        flags = p[4] & HAS_SIDEWALK;
        const uint8* v = p + 5;
        for (int type = 0; type < MAX_WAY_STATISTICS; type++) {
            for (int month = 0; month < 2; month++, v += 4) {
                const sint32 n =
                    (sint32)((uint32)v[0] | (uint32)v[1] << 8 | (uint32)v[2] << 16 | (uint32)v[3] << 24);
                statistics[month][type] = saturated_add(0, n);
            }
        }
        file->skip(record);
        file->end_tag("weg_t");
        return;
    }
    if (file->is_version_atleast(99, 6)) {
        sint8 owner = (sint8)get_player_nr();
        file->rdwr_byte(owner);
        set_player_nr((uint8)owner);
    }
    // Goes through a local because ribi is a bit-field, to which no reference can be bound. The
    // mask is not stored and starts at 0.
    uint8 r = ribi;
    file->rdwr_byte(r);
    if (file->is_loading()) {
        ribi = r & 15;
        ribi_maske = 0;
    }
    uint16 speed = max_speed;
    file->rdwr_short(speed);
    max_speed = speed;
    if (file->is_version_atleast(89, 0)) {
        uint8 f = flags;
        file->rdwr_byte(f);
        if (file->is_loading()) flags = f & HAS_SIDEWALK;
    }
    // Order in the file is by statistic, then month: goods this month, goods last month, then
    // convoys likewise.
    for (int type = 0; type < MAX_WAY_STATISTICS; type++) {
        for (int month = 0; month < 2; month++) {
            sint32 v = statistics[month][type];
            file->rdwr_long(v);
            // Counters are 16-bit; a larger stored value stops at the limit.
            statistics[month][type] = saturated_add(0, v);
        }
    }
    file->end_tag("weg_t");
}
