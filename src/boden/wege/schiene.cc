/*
 * Manages a track that a single convoy reserves, and the track record shared with derived track
 * types. Reading goes through the track fields first and the descriptor name second;
 * rdwr_own_track then adds a check of the way type. The reservation is not part of the record.
 */
#include "boden/wege/schiene.h"

#include "bauer/wegbauer.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "jordebug.h"
#include "descriptor/way_desc.h"
#include "display/colors.h"
#include "jorconvoi.h"
#include "utils/cbuffer.h"

schiene_t::schiene_t() : weg_t() {
    set_desc(default_schiene);
}

schiene_t::schiene_t(loadsave_t* file) : weg_t() {
    rdwr(file);
}

void schiene_t::cleanup(player_t*) {
    if (reserved.is_bound()) {
        // The directions go first, so that the convoy's new route search already finds this track
        // closed.
        set_ribi(ribi_t::none);
        reserved->suche_neue_route();
    }
}

bool schiene_t::reserve(convoihandle_t c, ribi_t::ribi dir) {
    if (!can_reserve(c)) return false;
    reserved = c;
    // The image changes only when a three-way junction is passed on a bend; a straight pass keeps
    // the image shown before.
    if (ribi_t::is_threeway(get_ribi_unmasked()) && ribi_t::is_bend(dir) && desc &&
        desc->has_switch_image()) {
        const bool switch_nw = dir == ribi_t::northeast || dir == ribi_t::southwest;
        set_images(image_switch, get_ribi_unmasked(), is_snow(), switch_nw);
        set_flag(dirty);
    }
    if (show_reservations) set_flag(dirty);
    return true;
}

bool schiene_t::unreserve(convoihandle_t c) {
    // A convoy that does not hold the track changes nothing, so a second release of the same track
    // returns false.
    if (!reserved.is_bound() || reserved != c) return false;
    reserved = convoihandle_t();
    if (show_reservations) set_flag(dirty);
    return true;
}

uint32 schiene_t::get_outline_colour() const {
    return show_reservations && reserved.is_bound() ? (color_idx_to_rgb(131) | 0x680000) : 0;
}

void schiene_t::info(cbuffer_t& buf) const {
    weg_t::info(buf);
    if (reserved.is_bound()) {
        const char* text = translator::translate("\nis reserved by:");
        // A newline at the start of the translation is skipped, as the text continues the lines of
        // the base class.
        buf.append(*text == '\n' ? text + 1 : text);
        buf.append(reserved->get_name());
        buf.append("\n");
    }
}

void schiene_t::rdwr_track_fields(loadsave_t* file) {
    weg_t::rdwr(file);
    if (file->is_version_less(99, 8)) {
        // Records before 99.8 hold a number with no use here: it is read and dropped, or written
        // as -1 to keep the layout.
        sint32 unused = -1;
        file->rdwr_long(unused);
        if (file->is_version_less(89, 0)) {
            uint8 electric = is_electrified();
            file->rdwr_byte(electric);
            set_electrify(electric != 0);
        }
    }
}

void schiene_t::rdwr_desc_name(loadsave_t* file, char* name) {
    if (file->is_saving()) {
        const char* n = desc ? desc->get_name() : "";
        file->rdwr_str(n);
    } else {
        file->rdwr_str(name, 128);
    }
}

void schiene_t::rdwr_rail_desc(loadsave_t* file) {
    char name[128] = {};
    rdwr_desc_name(file, name);
    if (file->is_saving()) return;
    const sint32 old_max_speed = get_max_speed();
    // The match by compatibility name and the default rail are handed over as substitutes for a
    // name that is not found.
    set_desc(find_loaded_desc(name, way_builder_t::get_desc(translator::compatibility_name(name), 0),
                              default_schiene, "schiene_t::rdwr()",
                              "Unknown rail %s replaced by %s (old_max_speed %i)", old_max_speed));
    if (old_max_speed != 0) set_max_speed(old_max_speed);
}

void schiene_t::rdwr(loadsave_t* file) {
    file->start_tag("schiene_t");
    rdwr_track_fields(file);
    rdwr_rail_desc(file);
    file->end_tag("schiene_t");
}

void schiene_t::rdwr_own_track(loadsave_t* file, waytype_t own, const char* no_way_text, const char* label,
                               const char* warning) {
    file->start_tag("schiene_t");
    rdwr_track_fields(file);
    // The limit is taken before the descriptor changes, as it steers the search for a substitute
    // below and is restored at the end.
    const sint32 old_max_speed = get_max_speed();
    rdwr_rail_desc(file);
    file->end_tag("schiene_t");
    if (!desc || desc->get_waytype() == own) return;
    // An elevated track stays elevated; other system types become flat.
    const systemtype_t styp = desc->get_styp() == type_elevated ? type_elevated : type_flat;
    const way_desc_t* d = way_builder_t::weg_search(own, old_max_speed ? old_max_speed : 120, 0, styp);
    if (!d) dbg->fatal(label, "%s", no_way_text);
    dbg->warning(label, warning, d->get_name(), (int)old_max_speed);
    set_desc(d);
    if (old_max_speed != 0) set_max_speed(old_max_speed);
}
