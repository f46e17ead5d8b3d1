// Stops in savegames: the stop record with its version branches, the load constructor, the
// repair of loaded stops and the quarter turn. Broken records are repaired or skipped, logged.
#include <cstring>

#include "bauer/goods_manager.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/goods_desc.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "utils/log.h"
#include "utils/plainstring.h"

namespace {

const char* const RDWR_WHO = "haltestelle_t::rdwr()";

// A read that ran into the end or an error of the stream: loops over counts stop there.
bool stream_done(loadsave_t* file) {
    return file->is_error() || file->is_eof();
}

bool has_stop_building(const grund_t* gr) {
    const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
    return gb && gb->get_tile() && gb->get_tile()->get_desc();
}

} // namespace

haltestelle_t::haltestelle_t(loadsave_t* file) : owner(nullptr), init_pos(koord::invalid) {
    const karte_t* welt = karte_t::world;
    last_loading_step = welt ? welt->get_steps() : 0;
    make_category_slots();
    rdwr(file);
    markers[self.get_id()] = current_marker;
    alle_haltestellen.append(self);
}

halthandle_t haltestelle_t::create(loadsave_t* file) {
    haltestelle_t* h = new haltestelle_t(file);
    return h->self;
}

void haltestelle_t::rdwr(loadsave_t* file) {
    karte_t* welt = karte_t::world;
    const uint32 v = file->get_version_int();
    file->start_tag("haltestelle_t");

    if (v > 110005) {
        uint16 id = self.is_bound() ? self.get_id() : 0;
        file->rdwr_short(id);
        if (file->is_loading()) {
            // A broken file may name no slot or one already taken: such a stop takes a free
            // handle instead of ending the game (packets naming it then miss it, logged).
            halthandle_t probe;
            probe.set_id(id);
            if (id == 0 || id == 65535 || probe.is_bound()) {
                dbg->error(RDWR_WHO, "handle %u is not free: stop takes another one", id);
                self = halthandle_t(this);
            } else {
                self = halthandle_t(this, id);
            }
        }
    } else if (file->is_loading()) {
        self = halthandle_t(this);
    }

    if (v <= 99007) {
        koord old_pos = init_pos;
        old_pos.rdwr(file);
        if (file->is_loading()) init_pos = old_pos;
    }
    sint32 owner_nr = welt ? welt->sp2num(owner) : 15;
    file->rdwr_long(owner_nr);
    if (file->is_loading()) {
        const sint32 slot = ((owner_nr % 16) + 16) % 16;
        owner = welt ? welt->get_player((uint8)slot) : nullptr;
    }
    if (v < 88006) {
        bool dummy = false;
        for (int i = 0; i < 3; i++) file->rdwr_bool(dummy);
    }

    if (file->is_saving()) {
        for (const tile_t& t : tiles) {
            koord3d p = t.grund->get_pos();
            p.rdwr(file);
        }
        koord3d end = koord3d::invalid;
        end.rdwr(file);
        init_pos = tiles.empty() ? koord::invalid : tiles.front().grund->get_pos().get_2d();
    } else {
        while (!stream_done(file)) {
            koord3d k;
            k.rdwr(file);
            if (k == koord3d::invalid || file->is_error()) break;
            grund_t* gr = welt ? welt->lookup(k) : nullptr;
            if (!gr) {
                dbg->error(RDWR_WHO, "invalid position %s", k.get_str());
                gr = welt ? welt->lookup_kartenboden(k.get_2d()) : nullptr;
                // Off the map there is no surface to fall back on: the tile is skipped.
                if (!gr) continue;
                dbg->error(RDWR_WHO, "setting to %s", gr->get_pos().get_str());
            }
            if (gr->get_halt().is_bound()) {
                dbg->warning(RDWR_WHO, "bound to ground twice at (%i,%i)!", k.x, k.y);
            }
            if (has_stop_building(gr)) {
                add_grund(gr, false);
            } else {
                dbg->warning(RDWR_WHO, "will no longer add ground without building at %s!", k.get_str());
            }
        }
        init_pos = tiles.empty() ? koord::invalid : tiles.front().grund->get_pos().get_2d();
    }

    const bool wide_counts = v > 112002;
    if (file->is_saving()) {
        for (uint32 c = 0; c < cargo.get_count(); c++) {
            vector_tpl<ware_t>* warray = cargo[c];
            if (!warray) continue;
            // Emptied packets keep their slot until reused; reading drops them, so they are not
            // written, nor a store left with none (a save of a loaded game then matches its
            // file). An old narrow count holds at most 65535 packets: those are the ones written.
            uint32 count = 0;
            for (const ware_t& w : *warray) count += w.get_amount() > 0 ? 1 : 0;
            if (count == 0) continue;
            if (!wide_counts && count > 65535) count = 65535;
            const char* y = "y";
            file->rdwr_str(y);
            if (wide_counts) {
                file->rdwr_long(count);
            } else {
                uint16 narrow = (uint16)count;
                file->rdwr_short(narrow);
            }
            uint32 written = 0;
            for (uint32 i = 0; i < warray->get_count() && written < count; i++) {
                ware_t& w = (*warray)[i];
                if (w.get_amount() == 0) continue;
                w.rdwr(file);
                written++;
            }
        }
        const char* end = "";
        file->rdwr_str(end);
    } else {
        char s[256];
        file->rdwr_str(s, sizeof(s));
        while (*s && !stream_done(file)) {
            uint32 count = 0;
            if (wide_counts) {
                file->rdwr_long(count);
            } else {
                uint16 narrow = 0;
                file->rdwr_short(narrow);
                count = narrow;
            }
            // A count beyond the bytes left ends with the stream, never past it.
            for (uint32 i = 0; i < count && !stream_done(file); i++) {
                ware_t ware(file);
                if (file->is_error()) break;
                if (ware.get_amount() == 0) continue;
                const goods_desc_t* desc = ware.get_index() < goods_manager_t::get_count()
                                               ? goods_manager_t::get_info(ware.get_index())
                                               : nullptr;
                if (!desc) {
                    dbg->error(RDWR_WHO, "%i of unknown to %s ignored!", (int)ware.get_amount(),
                               ware.get_zielpos().get_str());
                } else if (!welt || !welt->is_within_limits(ware.get_zielpos())) {
                    dbg->error(RDWR_WHO, "%i of %s to %s ignored!", (int)ware.get_amount(), ware.get_name(),
                               ware.get_zielpos().get_str());
                } else {
                    add_ware_to_halt(ware);
                    fabrik_t::update_transit(&ware, true);
                }
            }
            file->rdwr_str(s, sizeof(s));
            if (file->is_error()) break;
        }
    }

    if (v <= 99012 && file->is_loading()) {
        uint16 count = 0;
        file->rdwr_short(count);
        for (uint16 i = 0; i < count && !stream_done(file); i++) {
            koord k;
            k.rdwr(file);
            // The text is discarded: one longer than the old 256-byte buffer is read past
            // whole rather than refused, so the record stays aligned.
            plainstring old_target;
            file->rdwr_str(old_target);
        }
    }

    const int rows = v > 111000 ? MAX_HALT_COST : MAX_HALT_COST - 1;
    for (int row = 0; row < rows; row++) {
        for (int m = MAX_MONTHS - 1; m >= 0; m--) file->rdwr_longlong(financial_history[m][row]);
    }
    if (file->is_loading() && rows < MAX_HALT_COST) {
        for (int m = 0; m < MAX_MONTHS; m++) financial_history[m][HALT_STAT_WALKED] = 0;
    }
    file->end_tag("haltestelle_t");
}

void haltestelle_t::rdwr_all(loadsave_t* file) {
    sint32 count = 0;
    for (halthandle_t h : alle_haltestellen) count += h.is_bound() ? 1 : 0;
    file->rdwr_long(count);
    if (file->is_saving()) {
        for (halthandle_t h : alle_haltestellen) {
            if (h.is_bound()) h->rdwr(file);
        }
        return;
    }
    if (count < 0) {
        dbg->error("karte_t::load()", "stop count %i read as 0", (int)count);
        count = 0;
    }
    for (sint32 i = 0; i < count && !stream_done(file); i++) {
        const halthandle_t h = create(file);
        if (!h->existiert_in_welt()) {
            dbg->warning("karte_t::load()", "could not restore stop near %i,%i", h->get_init_pos().x,
                         h->get_init_pos().y);
        }
    }
}

void haltestelle_t::finish_all_rd() {
    for (uint32 i = 0; i < alle_haltestellen.get_count(); i++) {
        const halthandle_t h = alle_haltestellen[i];
        if (h.is_bound() && h->get_owner() && h->existiert_in_welt()) h->finish_rd();
    }
    for (uint32 i = 0; i < alle_haltestellen.get_count();) {
        const halthandle_t h = alle_haltestellen[i];
        if (!h.is_bound()) {
            alle_haltestellen.remove_at(i);
        } else if (!h->get_owner() || !h->existiert_in_welt()) {
            destroy(h);
        } else {
            i++;
        }
    }
}

void haltestelle_t::finish_rd() {
    karte_t* welt = karte_t::world;
    // The waiting statistic is saved, and the station type's recount below would overwrite it.
    const sint64 waiting = financial_history[0][HALT_STAT_WAITING];
    verbinde_fabriken();
    stale_convois.clear();
    stale_lines.clear();
    for (vector_tpl<ware_t>* warray : cargo) {
        if (!warray) continue;
        for (ware_t& w : *warray) w.finish_rd(welt);
        for (uint32 j = 0; j < warray->get_count(); j++) {
            ware_t& w = (*warray)[j];
            if (w.get_amount() == 0) continue;
            for (uint32 k = j + 1; k < warray->get_count() && !w.is_goods_amount_maxed(); k++) {
                ware_t& later = (*warray)[k];
                if (later.get_amount() == 0 || !w.same_destination(later)) continue;
                // What does not fit below the packet limit stays in the later packet.
                later.set_amount(w.add_goods(later.get_amount()));
            }
        }
    }
    recount_waiting();
    recalc_station_type();

    grund_t* bd = welt ? welt->lookup(get_basis_pos3d()) : nullptr;
    if (bd && !bd->get_text()) {
        grund_t* surface = welt->lookup_kartenboden(get_basis_pos());
        if (surface && surface != bd && surface->get_text()) {
            char name[256];
            strncpy(name, surface->get_text(), sizeof(name) - 1);
            name[sizeof(name) - 1] = 0;
            surface->set_text(nullptr);
            set_name(name);
        }
        // Without a text anywhere the stop stays unnamed and answers "Unknown".
    } else if (bd) {
        char current_name[256];
        strncpy(current_name, bd->get_text(), sizeof(current_name) - 1);
        current_name[sizeof(current_name) - 1] = 0;
        const halthandle_t other = all_names.get(current_name);
        if (other.is_bound() && other != self && !fabrik_t::get_fab(get_basis_pos())) {
            const char* key = (station_type & airstop) ? "Airport"
                              : (station_type & dock)  ? "Dock"
                              : (station_type & (railstation | monorailstop | maglevstop | narrowgaugestop))
                                  ? "BF"
                                  : "H";
            char* fresh = create_name(get_basis_pos(), key);
            dbg->warning("haltestelle_t::set_name()", "name already used: '%s' -> '%s'", current_name, fresh);
            // The table keeps the text's pointer: a stop sharing this ground (a doubly bound
            // tile) must not keep the text about to be replaced as its key.
            if (other->get_basis_pos3d() == get_basis_pos3d()) all_names.remove(bd->get_text());
            bd->set_text(fresh);
            strncpy(current_name, fresh, sizeof(current_name) - 1);
            current_name[sizeof(current_name) - 1] = 0;
            delete[] fresh;
        }
        all_names.set(bd->get_text(), self);
    }
    // The colour and crowding flags are not saved and are rebuilt; the waiting statistic is,
    // and keeps its saved value until the next pass, so the stop loads as it stood.
    recalc_status();
    financial_history[0][HALT_STAT_WAITING] = waiting;
    reset_routing();
}

void haltestelle_t::rotate90(sint16 y_size) {
    init_pos.rotate90(y_size);
    for (vector_tpl<ware_t>* warray : cargo) {
        if (!warray) continue;
        for (sint32 i = (sint32)warray->get_count() - 1; i >= 0; i--) {
            ware_t& w = (*warray)[(uint32)i];
            if (w.get_amount() > 0) {
                w.rotate90(y_size);
            } else {
                warray->remove_at((uint32)i);
            }
        }
    }
    verbinde_fabriken();
}
