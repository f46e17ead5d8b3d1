/*
 * Keeps the stops of the transport network: the tiles a stop owns, its name, its links to other
 * stops, the route searches and the goods waiting there. Tiles come in through add_grund and go
 * through rem_grund; both call set_schedule_counter, and step_all starts a new pass when that
 * counter differs from the one it saw last. A pass rebuilds the connections of the stops, then
 * numbers the connected components, then reroutes the waiting goods, and each phase reads what the
 * one before it wrote. Both route searches work on the same static heap, node data and markers, so
 * starting one ends what the other left behind. Goods enter by starte_mit_route or liefere_an,
 * wait as packets in one list per goods category and leave through fetch_goods, while waiting_sum
 * and the transit counts of the factories are adjusted along the way.
 */
#include "jorhalt.h"

#include <cstring>
#include <vector>

#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/goods_desc.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "gui/halt_info.h"
#include "gui/jorwin.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorintr.h"
#include "jorline.h"
#include "jorobj.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "obj/label.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "utils/jorstring.h"
#include "vehicle/pedestrian.h"

vector_tpl<halthandle_t> haltestelle_t::alle_haltestellen;
stringhashtable_tpl<halthandle_t> haltestelle_t::all_names;
// Maps a square's key to its stop between start_load_koord_index and end_load_koord_index. Outside
// that span it is null, so users of the table test the pointer first.
inthashtable_tpl<sint32, halthandle_t>* haltestelle_t::all_koords = nullptr;
// Search data for each stop, indexed by handle id. An entry means something only while the stop's
// marker equals current_marker; otherwise it is left over from an earlier search.
haltestelle_t::halt_data_t haltestelle_t::halt_data[65536];
// A stop counts as visited when its marker equals current_marker. Raising current_marker therefore
// forgets all visits at once, without touching the 65536 entries.
uint8 haltestelle_t::markers[65536];
uint8 haltestelle_t::current_marker = 0;
// Heap of stops still to be expanded, ordered by weight. It is shared by search_route and
// search_route_resumable, and its content outlives a call so that the resumable search can go on
// from it.
binary_heap_tpl<haltestelle_t::route_node_t> haltestelle_t::open_list(4096);
// Origin whose resumable search is still held in open_list, halt_data and markers. Null means
// there is nothing to resume, so any code that overwrites the shared state has to clear this.
halthandle_t haltestelle_t::last_search_origin;
uint8 haltestelle_t::last_search_ware_catg_idx = 255;
// Number of nodes the resumable search has put on the heap so far. It is static because a resumed
// search goes on counting toward the same max_hops limit.
uint16 haltestelle_t::resumable_allocation_pointer = 0;
uint64 haltestelle_t::search_route_connections = 0;
vector_tpl<uint16> haltestelle_t::dest_indices(16);
// Low byte of the schedule counter for which step_all last started a pass. A difference from the
// world's counter is what triggers the next rebuild.
uint8 haltestelle_t::reconnect_counter = 0;
// Phase of the pass: 1 rebuilds connections, 2 reroutes goods and refreshes the status, 0 is idle.
uint8 haltestelle_t::status_step = 0;
// Index into alle_haltestellen of the stop that step_all handles next. It survives between calls
// because one pass is spread over many of them.
uint32 haltestelle_t::step_iter = 0;
// Convoys, and below them lines, that lost a stop in rem_grund. step_all takes one of each per
// call and lets it check its freight, which spreads the cost.
vector_tpl<convoihandle_t> haltestelle_t::stale_convois;
vector_tpl<linehandle_t> haltestelle_t::stale_lines;

namespace {
// The pointer may be null, and the methods here check for that, so stops can be made and destroyed
// without a world.
karte_t* world() {
    return karte_t::world;
}

sint16 coverage() {
    return world() ? (sint16)world()->get_settings().get_station_coverage() : 0;
}

// Gives null both when the ground has no building and when the building has no tile descriptor, so
// callers need a single test.
const building_desc_t* building_desc_on(const grund_t* gr) {
    const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
    return gb && gb->get_tile() ? gb->get_tile()->get_desc() : nullptr;
}

// Whether a schedule entry position belongs to the stop for that owner.
bool entry_is(const schedule_entry_t& e, const player_t* owner, halthandle_t halt) {
    return haltestelle_t::get_halt(e.pos, owner) == halt;
}

// A null schedule calls nowhere. The owner matters because get_halt resolves a position for a
// given player: the same position may give a stop for one company and none for another.
bool schedule_calls_at(const schedule_t* s, const player_t* owner, halthandle_t halt) {
    if (!s) return false;
    for (uint8 i = 0; i < s->get_count(); i++) {
        if (entry_is(s->get_entry(i), owner, halt)) return true;
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------- lifecycle

halthandle_t haltestelle_t::create(koord k, player_t* player) {
    // The constructor enters the stop in the global list and binds its handle. The object is
    // released through destroy, not by the caller holding the pointer.
    haltestelle_t* h = new haltestelle_t(k, player);
    return h->self;
}

// Gives cargo and all_links one slot per goods category, so both can be indexed by the same
// category number. The packet lists start as null and are made by cargo_for when the first packet
// arrives.
void haltestelle_t::make_category_slots() {
    const uint8 n = goods_manager_t::get_max_catg_index();
    cargo.resize(n);
    all_links.resize(n);
    for (uint8 i = 0; i < n; i++) {
        cargo.append(nullptr);
        all_links.append(link_t());
    }
}

haltestelle_t::haltestelle_t(koord k, player_t* player) : owner(player), init_pos(k) {
    // The handle has to exist before anything else here, since the list entry, the marker and the
    // error text all use its id.
    self = halthandle_t(this);
    if (alle_haltestellen.is_contained(self)) {
        dbg->fatal("haltestelle_t::haltestelle_t()", "handle %i already in the stop list", self.get_id());
    }
    alle_haltestellen.append(self);
    markers[self.get_id()] = current_marker;
    const karte_t* welt = world();
    last_loading_step = welt ? welt->get_steps() : 0;
    // One less than the world's counter, so the next step_all sees a difference and rebuilds the
    // connections with the new stop included. The byte wraps: a counter of 0 gives 255, which
    // differs as well.
    reconnect_counter = (uint8)((welt ? welt->get_schedule_counter() : 0) - 1);
    make_category_slots();
}

// Undoes every registration of the stop: global list, name table, windows, tiles, coverage lists,
// search state, transit counts and factory links. The name goes while the tiles are still there,
// because set_name finds the text through the first tile.
haltestelle_t::~haltestelle_t() {
    uint32 found = 0;
    while (alle_haltestellen.remove(self)) found++;
    if (found != 1) {
        dbg->error("haltestelle_t::~haltestelle_t()", "handle %i found %i times in haltlist!", self.get_id(),
                   (int)found);
    }
    // The window must not send its edited name to a stop that is going.
    if (halt_info_t* info = dynamic_cast<halt_info_t*>(win_get_magic(magic_halt_info + self.get_id())))
        info->forget_halt();
    set_name(nullptr);
    // The handle may name another stop later: its window goes with this one.
    destroy_win(magic_halt_info + self.get_id());
    destroy_win(magic_halt_detail + self.get_id());
    karte_t* welt = world();
    // Starts as an inverted box, so a stop without tiles leaves lo.x above hi.x and the coverage
    // loop is skipped. Otherwise the box grows to hold all tiles, and the squares around it are
    // cleared once instead of once per tile.
    koord lo(32767, 32767), hi(-32768, -32768);
    while (!tiles.empty()) {
        grund_t* gr = tiles.remove_first().grund;
        gr->set_halt(halthandle_t());
        const koord p = gr->get_pos().get_2d();
        lo = koord(p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y);
        hi = koord(p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y);
    }
    if (welt && lo.x <= hi.x) {
        const sint16 r = coverage();
        for (sint16 y = (sint16)(lo.y - r); y <= hi.y + r; y++) {
            for (sint16 x = (sint16)(lo.x - r); x <= hi.x + r; x++) {
                planquadrat_t* pl = welt->access(koord(x, y));
                // Squares inside the box that never listed this stop are visited too, as the box
                // may be larger than the area the tiles really cover.
                if (pl && pl->get_haltlist_count() > 0) pl->remove_from_haltlist(self);
            }
        }
    }
    // A later stop could get the same handle id. Without this reset it would match the stored
    // origin and take over a search that did not begin at it.
    if (last_search_origin == self) last_search_origin = halthandle_t();
    self.detach();
    for (vector_tpl<ware_t>* v : cargo) {
        if (!v) continue;
        // The packets vanish with the stop, so the factories they were bound for must stop
        // counting them as under way.
        for (const ware_t& w : *v) fabrik_t::update_transit(&w, false);
        delete v;
    }
    cargo.clear();
    all_links.clear();
    release_factory_links();
}

void haltestelle_t::destroy(halthandle_t halt) {
    // An unbound handle is ignored. The destructor takes the stop out of the list and the
    // registries, so nothing else has to be cleaned up here.
    if (halt.is_bound()) delete halt.get_rep();
}

void haltestelle_t::destroy_all() {
    // Each turn shortens the list, since the destructor removes a bound stop from it and an
    // unbound handle is popped directly. Working from the back avoids holding an index into a list
    // that shrinks.
    while (!alle_haltestellen.empty()) {
        const halthandle_t h = alle_haltestellen.back();
        if (h.is_bound()) {
            destroy(h);
        } else {
            alle_haltestellen.pop_back();
        }
    }
    // Static state that refers to stops, convoys or lines must not outlast them, so the load
    // index, the position in the pass, the stale lists and the search origin are reset as well.
    end_load_koord_index();
    status_step = 0;
    step_iter = 0;
    stale_convois.clear();
    stale_lines.clear();
    last_search_origin = halthandle_t();
}

// Finds the stop that a player can use at a position. The ground's own stop comes first if its
// owner passes check_owner; on water, docks whose coverage reaches the square are tried next. An
// unbound handle means there is none.
halthandle_t haltestelle_t::get_halt(koord3d pos, const player_t* player) {
    const karte_t* welt = world();
    const grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr) return halthandle_t();
    const halthandle_t h = gr->get_halt();
    if (h.is_bound() && player_t::check_owner(player, h->get_owner())) return h;
    if (gr->is_water()) {
        const planquadrat_t* pl = welt->access(pos.get_2d());
        const player_t* public_player = welt->get_public_player();
        // The player's own dock wins over a public one, because the whole list of stops is
        // searched for the first owner before the second is tried.
        for (const player_t* want : {player, public_player}) {
            for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
                const halthandle_t d = pl->get_haltlist()[i];
                if (d.is_bound() && d->get_owner() == want && (d->get_station_type() & dock)) return d;
            }
        }
    }
    return halthandle_t();
}

void haltestelle_t::start_load_koord_index() {
    if (!all_koords) all_koords = new inthashtable_tpl<sint32, halthandle_t>();
}

void haltestelle_t::end_load_koord_index() {
    delete all_koords;
    all_koords = nullptr;
}

// Returns the stop known for a square during loading and makes an ownerless placeholder if there
// is none yet, so later references to the square meet the same stop. Outside loading, or off the
// map, it returns an unbound handle.
halthandle_t haltestelle_t::get_halt_koord_index(koord k) {
    const karte_t* welt = world();
    if (!all_koords || !welt || !welt->is_within_limits(k)) return halthandle_t();
    // Column times (height + 1) plus row, so squares do not share a key. With size.y 255, square
    // (3, 7) gets 3 * 256 + 7 = 775. add_grund must build its key with the same formula or its
    // entries would not be found here.
    const sint32 key = (sint32)k.x * (welt->get_size().y + 1) + k.y;
    const halthandle_t h = all_koords->get(key);
    if (h.is_bound()) return h;
    const halthandle_t placeholder = create(k, nullptr);
    all_koords->set(key, placeholder);
    return placeholder;
}

// ---------------------------------------------------------------- tiles

void haltestelle_t::mark_unmark_coverage(bool mark) const {
    const karte_t* welt = world();
    if (!welt) return;
    const sint16 r = coverage();
    for (const tile_t& t : tiles) {
        const koord3d p = t.grund->get_pos();
        // The area is a square around the tile: with a coverage of 2 it starts two squares up and
        // left and is 2 * 2 + 1 = 5 squares wide. Areas of neighbouring tiles overlap.
        welt->mark_area(koord3d((sint16)(p.x - r), (sint16)(p.y - r), p.z),
                        koord((sint16)(2 * r + 1), (sint16)(2 * r + 1)), mark);
    }
}

// Flags the leaving convoys by handle id first and then filters the list once. The cost grows with
// the sum of the two lists rather than their product, and the remaining convoys keep their order.
void haltestelle_t::unregister_convoys(const vector_tpl<convoihandle_t>& gone) {
    std::vector<bool> out(convoihandle_t::get_size());
    for (convoihandle_t c : gone) out[c.get_id()] = true;
    vector_tpl<convoihandle_t> kept;
    for (convoihandle_t c : registered_convoys) {
        if (!out[c.get_id()]) kept.append(c);
    }
    registered_convoys = kept;
}

void haltestelle_t::register_convoys(const vector_tpl<convoihandle_t>& more) {
    std::vector<bool> in(convoihandle_t::get_size());
    for (convoihandle_t c : registered_convoys) in[c.get_id()] = true;
    for (convoihandle_t c : more) {
        if (in[c.get_id()]) continue;
        // Set at once, so a convoy that appears twice in the new list is still appended a single
        // time.
        in[c.get_id()] = true;
        registered_convoys.append(c);
    }
}

// Adds a ground to the stop and registers everything that follows from it: type and capacity,
// coverage, factories, lines and convoys. Returns false without any change for a null ground or
// one the stop already has.
bool haltestelle_t::add_grund(grund_t* gr, bool relink_factories) {
    if (!gr) return false;
    for (const tile_t& t : tiles) {
        if (t.grund == gr) return false;
    }
    // Must run before the tile is appended. add_to_station_type takes an empty tile list as the
    // sign of a first tile and then clears the old capacities and type; with the tile already
    // listed that reset would not happen.
    add_to_station_type(gr);
    gr->set_halt(self);
    tiles.append(tile_t(gr));
    karte_t* welt = world();
    const koord p = gr->get_pos().get_2d();
    // While loading, the square now leads to this stop, replacing any earlier entry under the same
    // key.
    if (all_koords && welt) all_koords->set((sint32)p.x * (welt->get_size().y + 1) + p.y, self);
    if (welt) {
        const sint16 r = coverage();
        for (sint16 y = (sint16)(p.y - r); y <= p.y + r; y++) {
            for (sint16 x = (sint16)(p.x - r); x <= p.x + r; x++) {
                planquadrat_t* pl = welt->access(koord(x, y));
                if (!pl) continue;
                pl->add_to_haltlist(self, !relink_factories);
                pl->get_kartenboden()->set_flag(grund_t::dirty);
            }
        }
    }
    // Linking has to wait until the tile is in the list, because verbinde_fabriken searches around
    // the listed tiles. Callers that pass false skip it, and the factory links stay as they were.
    if (relink_factories) verbinde_fabriken();
    // Lines of the owner (of every company for a public stop) that call here with convoys.
    if (welt) {
        // A public stop can be used by every company, so the lines of all 16 player slots are
        // looked through; otherwise those of the owner alone.
        const bool all_companies = owner && owner->is_public_service();
        vector_tpl<linehandle_t> lines;
        for (uint8 nr = 0; nr < 16; nr++) {
            player_t* p = welt->get_player(nr);
            if (!p || (!all_companies && p != owner)) continue;
            p->jorlinemgmt.get_lines(0, &lines);
            for (linehandle_t l : lines) {
                if (!l.is_bound() || registered_lines.is_contained(l) || l->count_convoys() == 0) continue;
                // The schedule is resolved for the line's owner, not the stop's, because that
                // decides which stop the line's vehicles find at the position.
                if (schedule_calls_at(l->get_schedule(), l->get_owner(), self)) registered_lines.append(l);
            }
        }
    }
    // Convoys without a line that call here.
    if (welt) {
        const bool is_public = owner && owner->is_public_service();
        for (convoihandle_t cnv : welt->convoys()) {
            if (!cnv.is_bound() || registered_convoys.is_contained(cnv)) continue;
            if (!is_public && cnv->get_owner() != owner) continue;
            if (schedule_calls_at(cnv->get_schedule(), cnv->get_owner(), self))
                registered_convoys.append(cnv);
        }
    }
    bool ok = false;
    if (const planquadrat_t* pl = welt ? welt->access(p) : nullptr) {
        // Checks that the square really holds this ground and that the ground reports itself as
        // part of the stop. A failure is only logged; the tile stays in the list and the call
        // still returns true.
        for (uint8 i = 0; i < pl->get_boden_count(); i++) {
            if (pl->get_boden_bei(i) == gr) ok = gr->get_halt() == self && gr->is_halt();
        }
    }
    if (!ok) dbg->error("haltestelle_t::add_grund()", "no ground added to (%s)", gr->get_pos().get_str());
    init_pos = tiles.front().grund->get_pos().get_2d();
    // A changed counter makes step_all rebuild the connections, since schedules that name the new
    // tile now lead to this stop.
    if (welt) welt->set_schedule_counter();
    return true;
}

// Takes a ground out of the stop, moves the name along if needed, withdraws the coverage and drops
// lines and convoys that no longer call here. The stop object stays even when its last tile is
// gone; remove() destroys it in that case.
bool haltestelle_t::rem_grund(grund_t* gr) {
    bool found = false;
    for (const tile_t& t : tiles) found |= t.grund == gr;
    if (!gr || !found) {
        dbg->error("haltestelle_t::rem_grund()", "removed illegal ground from halt");
        return false;
    }
    char name_copy[256];
    bool had_name = false;
    // The name is stored as text on the first tile. If that tile leaves, the name is copied, cut
    // to 255 characters if longer, and cleared while the tile is still first, because set_name
    // works on whichever tile is first.
    if (tiles.front().grund == gr && gr->get_text()) {
        strncpy(name_copy, get_name(), sizeof(name_copy) - 1);
        name_copy[sizeof(name_copy) - 1] = 0;
        had_name = true;
        set_name(nullptr);
    }
    tiles.remove(tile_t(gr));
    karte_t* welt = world();
    if (welt) welt->set_schedule_counter();
    if (!tiles.empty()) {
        grund_t* first = tiles.front().grund;
        init_pos = first->get_pos().get_2d();
        if (had_name) {
            // set_name does not write to a ground that carries a label, so a label on the new
            // first tile has to go before the name can move there.
            if (obj_t* l = first->suche_obj(obj_t::label)) first->delete_obj(l);
            set_name(name_copy);
        }
    } else {
        init_pos = koord::invalid;
    }
    gr->set_halt(halthandle_t());
    // One square can hold several grounds at different heights. While another of them still
    // belongs to the stop, the square keeps its coverage and the factory links need no change.
    bool square_still_ours = false;
    const koord p = gr->get_pos().get_2d();
    if (const planquadrat_t* pl = welt ? welt->access(p) : nullptr) {
        for (uint8 i = 0; i < pl->get_boden_count(); i++) {
            if (pl->get_boden_bei(i)->get_halt() == self) square_still_ours = true;
        }
    }
    if (!square_still_ours && welt) {
        if (planquadrat_t* here = welt->access(p)) here->get_kartenboden()->set_flag(grund_t::dirty);
        const sint16 r = coverage();
        for (sint16 y = (sint16)(p.y - r); y <= p.y + r; y++) {
            for (sint16 x = (sint16)(p.x - r); x <= p.x + r; x++) {
                planquadrat_t* pl = welt->access(koord(x, y));
                if (!pl) continue;
                pl->remove_from_haltlist(self);
                pl->get_kartenboden()->set_flag(grund_t::dirty);
            }
        }
        verbinde_fabriken();
    }
    recalc_station_type();
    // Walks backwards so that remove_at does not shift entries still to be visited. A line stays
    // if its schedule still finds this stop through another tile; the rest go to stale_lines,
    // where append_unique avoids double work.
    for (sint32 i = (sint32)registered_lines.get_count() - 1; i >= 0; i--) {
        const linehandle_t l = registered_lines[(uint32)i];
        if (l.is_bound() && schedule_calls_at(l->get_schedule(), l->get_owner(), self)) continue;
        stale_lines.append_unique(l);
        registered_lines.remove_at((uint32)i);
    }
    for (sint32 i = (sint32)registered_convoys.get_count() - 1; i >= 0; i--) {
        const convoihandle_t cnv = registered_convoys[(uint32)i];
        if (cnv.is_bound() && schedule_calls_at(cnv->get_schedule(), cnv->get_owner(), self)) continue;
        stale_convois.append_unique(cnv);
        registered_convoys.remove_at((uint32)i);
    }
    return true;
}

// Removes the stop's part at a position together with its building, and the stop itself once no
// tile is left. Returns false if there is no ground or stop there, or if the player may not remove
// it.
bool haltestelle_t::remove(player_t* player, koord3d pos) {
    karte_t* welt = world();
    grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr) {
        dbg->error("haltestelle_t::remove()", "illegal ground at %d,%d,%d", pos.x, pos.y, pos.z);
        return false;
    }
    halthandle_t halt = gr->get_halt();
    if (!halt.is_bound()) {
        dbg->error("haltestelle_t::remove()", "no halt at %d,%d,%d", pos.x, pos.y, pos.z);
        return false;
    }
    // Another company's stop stays: only its owner or the public service may take it away.
    if (!player_t::check_owner(halt->get_owner(), player)) return false;
    dbg->message("haltestelle_t::remove()", "removing segment from %d,%d,%d", pos.x, pos.y, pos.z);
    // Clears the coverage marks while the tile list still holds the ground that is about to leave;
    // afterwards its area would no longer be found.
    halt->mark_unmark_coverage(false);
    if (halt->rem_grund(gr)) {
        if (gebaeude_t* gb = static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude))) {
            dbg->message("haltestelle_t::remove()", "removing building");
            hausbauer_t::remove(player, gb);
            // Removing the building can take the whole stop with it. The handle shows this, so it
            // is tested before the stop is used again.
            if (!halt.is_bound()) return true;
            // The building's removal may have put a new ground in place of this one.
            gr = welt->lookup(pos);
        }
    }
    if (!halt->tiles.empty()) {
        // The remaining tiles have a new centre, so another of them may have to become the first
        // tile and carry the name.
        halt->recalc_basis_pos();
    } else {
        dbg->message("haltestelle_t::remove()", "remove last");
        dbg->message("haltestelle_t::remove()", "destroy");
        destroy(halt);
    }
    if (gr) {
        gr->calc_image();
        if (reliefkarte_t* map = reliefkarte_t::get_karte()) map->calc_map_pixel(pos.get_2d());
    }
    return true;
}

// Makes the tile nearest to the weighted centre the first one, which is the tile that holds the
// name and gives the stop its position. Nothing changes if no tile has a building or if the chosen
// tile already bears a text.
void haltestelle_t::recalc_basis_pos() {
    if (tiles.empty()) return;
    sint64 sx = 0, sy = 0, total = 0;
    for (const tile_t& t : tiles) {
        const building_desc_t* d = building_desc_on(t.grund);
        if (!d) continue;
        // A tile weighs its building level plus one, so level 0 still counts. A level 0 building
        // at x = 10 and a level 1 building at x = 13 give (10 * 1 + 13 * 2) / 3 = 12. The sums are
        // 64 bits wide to leave room for large maps.
        const sint64 w = (sint64)d->get_level() + 1;
        sx += t.grund->get_pos().x * w;
        sy += t.grund->get_pos().y * w;
        total += w;
    }
    if (total == 0) return;
    const koord centre((sint16)(sx / total), (sint16)(sy / total));
    grund_t* best = get_ground_closest_to(centre);
    grund_t* first = tiles.front().grund;
    if (!best || best == first || best->get_text()) return;
    const char* text = first->get_text();
    if (text) {
        char copy[256];
        // The text belongs to the ground and does not survive set_name(nullptr), hence the copy.
        // The name is cleared under the old first tile, the order is changed, and the name is then
        // set under the new one.
        strncpy(copy, text, sizeof(copy) - 1);
        copy[sizeof(copy) - 1] = 0;
        set_name(nullptr);
        tiles.remove(tile_t(best));
        tiles.insert(tile_t(best));
        init_pos = best->get_pos().get_2d();
        set_name(copy);
    } else {
        tiles.remove(tile_t(best));
        tiles.insert(tile_t(best));
        init_pos = best->get_pos().get_2d();
    }
}

// Adds one ground's building to the stop's type, accepted goods and capacity. The values only grow
// here; when a tile leaves, recalc_station_type has to build them up again from zero.
void haltestelle_t::add_to_station_type(grund_t* gr) {
    if (tiles.empty()) {
        capacity[0] = capacity[1] = capacity[2] = 0;
        // Keeps the CROWDED bit, which describes the waiting goods and not the buildings, and
        // clears what the buildings contributed.
        enables &= CROWDED;
        station_type = invalid;
    }
    const building_desc_t* desc = building_desc_on(gr);
    if (!desc) {
        dbg->error("haltestelle_t::get_station_type()", "ground belongs to halt but no desc?");
        return;
    }
    // On roads this tells a bus stop from a loading bay: a building that takes passengers or mail,
    // even if it takes freight too, makes a bus stop.
    const bool pax_or_mail = (desc->get_enabled() & (PAX | POST)) != 0;
    if (gr->is_water()) {
        station_type |= dock;
    } else if (desc->get_type() == building_desc_t::generic_stop) {
        switch ((waytype_t)desc->get_extra()) {
        case road_wt:
            station_type |= pax_or_mail ? busstop : loadingbay;
            // A second way on the same ground means that road and tram share it, so the stop gets
            // both types. The tram case below does the same from the other side.
            if (gr->has_two_ways()) station_type |= tramstop;
            break;
        case track_wt:
            station_type |= railstation;
            break;
        case water_wt:
            station_type |= dock;
            break;
        case monorail_wt:
            station_type |= monorailstop;
            break;
        case maglev_wt:
            station_type |= maglevstop;
            break;
        case tram_wt:
            station_type |= tramstop;
            if (gr->has_two_ways()) station_type |= pax_or_mail ? busstop : loadingbay;
            break;
        case narrowgauge_wt:
            station_type |= narrowgaugestop;
            break;
        case air_wt:
            station_type |= airstop;
            break;
        default:
            break;
        }
    } else if (desc->get_type() == building_desc_t::dock || desc->get_type() == building_desc_t::flat_dock) {
        station_type |= dock;
    }
    enables |= desc->get_enabled();
    const uint32 cap = desc->get_capacity();
    const karte_t* welt = world();
    // With separate capacities a building adds room only for the kinds it accepts: one of 64 for
    // passengers and mail raises the first two entries by 64 and leaves the third. Otherwise all
    // three rise by 64 whatever the building accepts.
    if (welt && welt->get_settings().is_separate_halt_capacities()) {
        if (desc->get_enabled() & PAX) capacity[0] += cap;
        if (desc->get_enabled() & POST) capacity[1] += cap;
        if (desc->get_enabled() & WARE) capacity[2] += cap;
    } else {
        capacity[0] += cap;
        capacity[1] += cap;
        capacity[2] += cap;
    }
}

// Rebuilds type, accepted goods and capacity from the current tiles. The reset is done here
// because add_to_station_type clears the values only while the tile list is empty.
void haltestelle_t::recalc_station_type() {
    enables &= CROWDED;
    capacity[0] = capacity[1] = capacity[2] = 0;
    station_type = invalid;
    for (const tile_t& t : tiles) add_to_station_type(t.grund);
    for (const tile_t& t : tiles) t.grund->set_halt(self);
    recalc_status();
}

koord3d haltestelle_t::get_basis_pos3d() const {
    return tiles.empty() ? koord3d::invalid : tiles.front().grund->get_pos();
}

// Returns the tile nearest to k, the earlier one in the list on a tie, and null for a stop without
// tiles. A distance of 0 cannot be beaten, so the search ends there.
grund_t* haltestelle_t::get_ground_closest_to(koord k) const {
    grund_t* best = nullptr;
    uint32 best_dist = UINT32_MAX;
    for (const tile_t& t : tiles) {
        const uint32 d = shortest_distance(t.grund->get_pos().get_2d(), k);
        if (d < best_dist) {
            best_dist = d;
            best = t.grund;
            if (d == 0) break;
        }
    }
    return best;
}

koord haltestelle_t::get_next_pos(koord start) const {
    const grund_t* gr = get_ground_closest_to(start);
    return gr ? gr->get_pos().get_2d() : koord::invalid;
}

// Passengers and mail have a flag each; every other category counts as freight and shares the WARE
// flag.
bool haltestelle_t::is_enabled(uint8 catg_index) const {
    if (catg_index == goods_manager_t::INDEX_PAS) return (enables & PAX) != 0;
    if (catg_index == goods_manager_t::INDEX_MAIL) return (enables & POST) != 0;
    return (enables & WARE) != 0;
}

bool haltestelle_t::is_enabled(const goods_desc_t* desc) const {
    return desc && is_enabled(desc->get_catg_index());
}

// One bit per goods index, eight to a byte: index 10 is bit 2 of byte 1, mask 4.
void haltestelle_t::set_overcrowded(uint8 i, bool on) {
    if (on) {
        overcrowded[i / 8] |= (uint8)(1 << (i % 8));
    } else {
        overcrowded[i / 8] &= (uint8) ~(1 << (i % 8));
    }
}

// The name is not kept in the stop but read from the text of its first tile. The result points
// into the ground's text, or to a fixed word, so it is not the caller's to free and goes stale
// when the name changes.
const char* haltestelle_t::get_name() const {
    if (tiles.empty()) return "Unnamed";
    const karte_t* welt = world();
    const grund_t* gr = welt ? welt->lookup(get_basis_pos3d()) : tiles.front().grund;
    const char* t = gr ? gr->get_text() : nullptr;
    return t ? t : "Unknown";
}

// Replaces the name in the table and on the first tile; null removes it. Without tiles there is
// nowhere to keep a name and the call does nothing.
void haltestelle_t::set_name(const char* new_name) {
    if (tiles.empty()) return;
    const karte_t* welt = world();
    grund_t* gr = welt ? welt->lookup(get_basis_pos3d()) : tiles.front().grund;
    if (!gr) return;
    if (const char* old = gr->get_text()) {
        // The old entry has to go before set_text replaces the string it is looked up by. If the
        // entry named another stop, two stops had the same name, which is only logged.
        if (all_names.remove(old) != self)
            dbg->message("haltestelle_t::set_name()", "removing name %s already used!", old);
    }
    // A map label keeps its text; the stop's name is only gone from the table.
    if (gr->suche_obj(obj_t::label)) return;
    gr->set_text(new_name);
    if (new_name) {
        // The key is the ground's own text and not new_name, because callers such as rem_grund
        // pass a local buffer that is gone after the call. A name already in use is taken over by
        // this stop and logged.
        const halthandle_t previous = all_names.set(gr->get_text(), self);
        if (previous.is_bound() && previous != self)
            dbg->message("haltestelle_t::set_name()", "name %s already used!", new_name);
    }
    if (halt_info_t* info = dynamic_cast<halt_info_t*>(win_get_magic(magic_halt_info + self.get_id())))
        info->update_title();
}

namespace {

// The translation of a pattern in lang when it takes the same parameters as master; else null.
// Patterns come from text files: one taking other parameters must never reach printf.
const char* checked_pattern(const char* key, const char* master, int lang) {
    const char* t = translator::translate(key, lang);
    // The translator hands back the key pointer itself when it has no entry, so comparing the
    // pointers is enough to detect a missing translation.
    if (t == key) return nullptr;
    return cbuffer_t::check_format_strings(master, t) ? t : nullptr;
}

// Conversion specifications of a format ("%%" is none).
int count_conversions(const char* f) {
    int n = 0;
    for (; *f; f++) {
        if (*f != '%') continue;
        if (f[1] == '%') {
            f++;
            continue;
        }
        n++;
    }
    return n;
}

// The caller owns the copy and has to free it with delete[].
char* duplicate(const char* text) {
    const size_t n = strlen(text) + 1;
    char* copy = new char[n];
    memcpy(copy, text, n);
    return copy;
}

} // namespace

bool haltestelle_t::name_is_free(const char* name) {
    return !all_names.get(name).is_bound();
}

// Builds a name not yet in the table, trying in turn nearby factories, landmarks, streets,
// districts and at last plain numbers. Without a city, or when the settings ask for numbered
// stations, it goes straight to numbers. The result is a new[] copy owned by the caller; the name
// is not registered here, so a second call before set_name may return the same one.
char* haltestelle_t::create_name(koord k, const char* typ) const {
    // Offsets of the 24 squares around the stop, the direct neighbours first, so a landmark next
    // to the stop is found before one two squares away.
    static const koord next_building[24] = {
        koord(0, -1),  koord(1, 0),   koord(0, 1),  koord(-1, 0), koord(1, -1), koord(1, 1),
        koord(-1, 1),  koord(-1, -1), koord(0, -2), koord(2, 0),  koord(0, 2),  koord(-2, 0),
        koord(1, -2),  koord(2, -1),  koord(2, 1),  koord(1, 2),  koord(-1, 2), koord(-2, 1),
        koord(-2, -1), koord(-1, -2), koord(2, -2), koord(2, 2),  koord(-2, 2), koord(-2, -2)};
    // Candidate step widths for walking the street list; the first one that does not divide the
    // list's length is used.
    static const uint16 some_primes[19] = {19,   31,   109,  199,  409,  571,  631,  829,  1489, 1999,
                                           2341, 2971, 3529, 4621, 4789, 7039, 7669, 8779, 9721};
    static const char* const direction_name[4] = {"nord", "ost", "sued", "west"};
    static const char* const diagonal_name[4] = {"nordwest", "nordost", "suedost", "suedwest"};

    const karte_t* welt = world();
    const int lang = welt ? welt->get_settings().get_name_language_id() : translator::get_language();
    const char* stop = translator::translate(typ, lang);
    cbuffer_t buf;

    const stadt_t* city = welt ? welt->find_nearest_city(k) : nullptr;
    if (!city) {
        const char* pattern = checked_pattern("land stop %i %s", "land stop %i %s", lang);
        if (!pattern) pattern = "land stop %i %s";
        for (int i = 1; i < 65536; i++) {
            buf.clear();
            buf.printf(pattern, i, stop);
            if (name_is_free(buf)) return duplicate(buf);
        }
        return duplicate("Unnamed");
    }
    const char* city_name = city->get_name();
    const koord lo = city->get_linksoben() - koord(2, 2);
    const koord ur = city->get_rechtsunten() + koord(2, 2);
    // The city's box is widened by 2 and its edge is excluded. For a city from x = 10 to 20, lo is
    // 8 and ur is 22, so 9 to 21 can be inside, 3 to 27 can be near, and anything beyond is far.
    // The y axis must satisfy the same test.
    const bool inside = lo.x < k.x && k.x < ur.x && lo.y < k.y && k.y < ur.y;
    const bool far = !inside && (k.x < lo.x - 5 || k.x > ur.x + 5 || k.y < lo.y - 5 || k.y > ur.y + 5);
    const bool near = !inside && !far;

    const char* numbered = inside ? "%s city %d %s" : "%s land %d %s";
    if (!welt->get_settings().is_numbered_stations()) {
        // Factories of the stop, the nearest first.
        if (const char* pattern = checked_pattern("%s factory %s %s", "%s factory %s %s", lang)) {
            if (self.is_bound()) {
                vector_tpl<const fabrik_t*> fabs;
                uint32 nearest = 999;
                for (const fabrik_t* fab : fab_list) {
                    const uint32 d = koord_distance(fab->get_pos().get_2d(), k);
                    // A factory closer than all before it goes to the front, any other to the end.
                    // Distances 5, 3, 4 give the order 3, 5, 4: the first is the nearest, the rest
                    // are not sorted.
                    if (d < nearest) {
                        nearest = d;
                        fabs.insert_at(0, fab);
                    } else {
                        fabs.append(fab);
                    }
                }
                for (const fabrik_t* fab : fabs) {
                    buf.clear();
                    buf.printf(pattern, city_name, fab->get_name(), stop);
                    if (name_is_free(buf)) return duplicate(buf);
                }
            }
        }
        // Landmarks nearby.
        if (const char* pattern = checked_pattern("%s building %s %s", "%s building %s %s", lang)) {
            for (const koord& offset : next_building) {
                const grund_t* gr = welt->lookup_kartenboden(k + offset);
                // Only building ground can hold a landmark; squares off the map give null and are
                // passed over.
                if (!gr || gr->get_typ() != grund_t::fundament) continue;
                const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
                const building_tile_desc_t* tile = gb ? gb->get_tile() : nullptr;
                const building_desc_t* desc = tile ? tile->get_desc() : nullptr;
                if (!desc) continue;
                const char* building_name;
                if (desc->is_type(building_desc_t::monument)) {
                    building_name = translator::translate(desc->get_name(), lang);
                } else if (desc->is_type(building_desc_t::townhall) ||
                           desc->is_type(building_desc_t::attraction_city) ||
                           desc->is_type(building_desc_t::attraction_land)) {
                    building_name = make_single_line_string(translator::translate(desc->get_name(), lang), 2);
                } else {
                    continue;
                }
                buf.clear();
                buf.printf(pattern, city_name, building_name, stop);
                if (name_is_free(buf)) return duplicate(buf);
            }
        }
        // Streets, from a random start through the whole list.
        if (inside || near) {
            const vector_tpl<char*>& streets = translator::get_street_name_list();
            const uint32 count = streets.get_count();
            if (count > 0) {
                uint32 idx = jorrand(count);
                uint32 step = 1;
                for (uint16 prime : some_primes) {
                    // A prime that does not divide the count shares no factor with it, so the
                    // steps reach every street once before repeating. With 5 streets, step 19 and
                    // start 2 the order is 2, 1, 0, 4, 3. With 38 streets 19 divides the count, so
                    // 31 is taken.
                    if (count % prime != 0) {
                        step = prime;
                        break;
                    }
                }
                for (uint32 i = 0; i < count; i++) {
                    // Street patterns come from a text file and are used as format strings, so
                    // those that do not take exactly the city and the stop word are skipped.
                    if (cbuffer_t::check_format_strings("%s %s", streets[idx])) {
                        buf.clear();
                        buf.printf(streets[idx], city_name, stop);
                        if (name_is_free(buf)) return duplicate(buf);
                    }
                    idx = (idx + step) % count;
                }
            } else {
                // The generator advances as if a street had been drawn.
                jorrand(5);
            }
        }
        // Districts by the compass direction from the city.
        bool diagonal = false;
        int base;
        // Inside the city the box is cut into thirds by height. With lo.y 8 and ur.y 22, rows up
        // to 12 count as north (3 * 12 = 36 < 38), rows from 18 as south (54 > 52), and those
        // between as west or east by the town centre.
        if (k.y < lo.y || (inside && 3 * k.y < 2 * lo.y + ur.y)) {
            diagonal = k.x < lo.x || k.x > ur.x;
            base = k.x > ur.x ? 5 : 4;
        } else if (k.y > ur.y || (inside && 3 * k.y > lo.y + 2 * ur.y)) {
            diagonal = k.x < lo.x || k.x > ur.x;
            base = k.x < lo.x ? 3 : 6;
        } else {
            base = k.x <= city->get_pos().x ? 3 : 5;
        }
        // Bases 3, 4, 5 and 6 stand for west, north, east and south, or for the diagonal
        // counterparts, and taken modulo 4 they index the name tables. Subtracting the rotation
        // keeps names right on a turned map: base 4 with rotation 1 gives 3, west. Adding 4 before
        // the second modulo covers negative results.
        const int index = ((base - welt->get_settings().get_rotation()) % 4 + 4) % 4;
        const char* direction =
            translator::translate(diagonal ? diagonal_name[index] : direction_name[index], lang);
        const char* district = inside ? "center" : (near ? "suburb" : "extern");
        // Tries the keys 0 to 9 and A to Z of one district kind, then falls back to a wider kind:
        // center to suburb, and suburb to extern unless the stop is inside the city. Null ends the
        // search.
        while (district) {
            for (int c = 0; c < 36; c++) {
                char key[16];
                snprintf(key, sizeof key, "%c%s", c < 10 ? '0' + c : 'A' + c - 10, district);
                const char* t = translator::translate(key, lang);
                if (t == key || !*t) continue;
                buf.clear();
                // Patterns with three strings also take the compass direction; those with two take
                // just the city and the stop word. Any other pattern is skipped, since printf
                // would read arguments that are not there.
                if (count_conversions(t) == 3 && cbuffer_t::check_format_strings("%s %s %s", t)) {
                    buf.printf(t, city_name, direction, stop);
                } else if (cbuffer_t::check_format_strings("%s %s", t)) {
                    buf.printf(t, city_name, stop);
                } else {
                    continue;
                }
                if (name_is_free(buf)) return duplicate(buf);
            }
            if (strcmp(district, "center") == 0) {
                district = "suburb";
            } else if (strcmp(district, "suburb") == 0) {
                district = inside ? nullptr : "extern";
            } else {
                district = nullptr;
            }
        }
    }
    const char* pattern = checked_pattern(numbered, numbered, lang);
    if (!pattern) pattern = numbered;
    // Numbers count up until a name is free. If all of them are taken the stop is called
    // "Unnamed", which is not checked for being free.
    for (int i = 1; i < 65536; i++) {
        buf.clear();
        buf.printf(pattern, city_name, i, stop);
        if (name_is_free(buf)) return duplicate(buf);
    }
    return duplicate("Unnamed");
}

// ---------------------------------------------------------------- connections

sint32 haltestelle_t::rebuild_connections() {
    // Working lists kept between calls to save allocations, one per category. Being static, they
    // are shared by all stops, so two rebuilds must not overlap.
    static halthandle_t previous_halt[256];
    static vector_tpl<halthandle_t> consecutive_halts[256];
    static vector_tpl<halthandle_t> consecutive_halts_schedule[256];
    const uint8 n_catg = (uint8)all_links.get_count();
    uint8 max_consecutive_halts_schedule[256] = {};
    for (uint8 c = 0; c < n_catg; c++) {
        all_links[c].connections.clear();
        all_links[c].is_transfer = false;
        all_links[c].catg_connected_component = UNDECIDED_COMPONENT;
        consecutive_halts[c].clear();
    }
    resort_freight_info = true;
    // 255 tells reroute_goods to begin again with the first category, because a rerouting that was
    // under way relied on the old connections.
    last_catg_index = 255;
    sint32 connections_searched = 0;

    uint8 supported[256];
    // One schedule with the categories carried on it and its owner; lines first, then convoys.
    auto scan = [&](const schedule_t* s, const minivec_tpl<uint8>& catgs, const player_t* sched_owner) {
        if (!s) return;
        const uint8 n = s->get_count();
        uint32 start = (uint32)n + 1;
        if (n == 0) start = 1;
        for (uint8 i = 0; i < n; i++) {
            if (entry_is(s->get_entry(i), sched_owner, self)) {
                // The walk begins just after this stop's first entry and so ends on that entry
                // again. With 3 entries and this stop at index 1 the order is 2, 0, 1; the closing
                // visit is what records the last stop before this one as a neighbour.
                start = (uint32)i + 1;
                break;
            }
        }
        uint32 n_supported = 0;
        for (uint8 i = 0; i < catgs.get_count(); i++) {
            const uint8 c = catgs[i];
            if (c >= n_catg || !is_enabled(c)) continue;
            supported[n_supported++] = c;
            previous_halt[c] = self;
            consecutive_halts_schedule[c].clear();
        }
        if (n_supported == 0) return;
        interrupt_check("haltestelle_t::rebuild_connections()");
        uint16 aggregate_weight = 8;
        for (uint32 j = 0; j < n; j++) {
            const halthandle_t current = get_halt(s->get_entry((uint8)((start + j) % n)).pos, sched_owner);
            if (!current.is_bound()) continue;
            if (current == self) {
                for (uint32 k = 0; k < n_supported; k++) {
                    const uint8 c = supported[k];
                    // Coming back to this stop: the stop visited just before is a direct neighbour
                    // too. previous_halt still equals self if nothing serving the category was
                    // passed since the last visit.
                    if (previous_halt[c] != self) {
                        consecutive_halts[c].append_unique(previous_halt[c]);
                        consecutive_halts_schedule[c].append_unique(previous_halt[c]);
                        previous_halt[c] = self;
                    }
                }
                aggregate_weight = 8;
                continue;
            }
            // The weight is 8 for boarding plus 1 for each stop passed, so the next stop costs 9
            // and the one after it 10. Stops that do not take the category still count, as the
            // vehicle halts there all the same. Passing this stop starts again from 8.
            aggregate_weight++;
            for (uint32 k = 0; k < n_supported; k++) {
                const uint8 c = supported[k];
                if (!current->is_enabled(c)) continue;
                if (previous_halt[c] == self) {
                    consecutive_halts[c].append_unique(current);
                    consecutive_halts_schedule[c].append_unique(current);
                }
                previous_halt[c] = current;
                vector_tpl<connection_t>& conns = all_links[c].connections;
                // Sorted by handle number: find the place of current.
                uint32 lo = 0, hi = conns.get_count();
                // Binary search for the first entry whose id is not below the new one. Keeping the
                // list sorted by handle id makes it quick to find a stop already entered by
                // another schedule.
                while (lo < hi) {
                    const uint32 mid = (lo + hi) / 2;
                    if (conns[mid].halt.get_id() < current.get_id()) {
                        lo = mid + 1;
                    } else {
                        hi = mid;
                    }
                }
                if (lo < conns.get_count() && conns[lo].halt == current) {
                    // Several schedules may reach the same stop, or one may pass it twice; the
                    // connection keeps the smallest weight.
                    if (aggregate_weight < conns[lo].weight) conns[lo].weight = aggregate_weight & 0x7FFF;
                } else {
                    conns.insert_at(lo, connection_t(current, aggregate_weight));
                }
            }
        }
        connections_searched += n;
        for (uint32 k = 0; k < n_supported; k++) {
            const uint8 c = supported[k];
            const uint32 size = consecutive_halts_schedule[c].get_count();
            if (size > max_consecutive_halts_schedule[c]) max_consecutive_halts_schedule[c] = (uint8)size;
        }
    };
    for (linehandle_t l : registered_lines) {
        if (l.is_bound()) scan(l->get_schedule(), l->get_goods_catg_index(), l->get_owner());
    }
    for (convoihandle_t cnv : registered_convoys) {
        if (cnv.is_bound()) scan(cnv->get_schedule(), cnv->get_goods_catg_index(), cnv->get_owner());
    }
    for (uint8 c = 0; c < n_catg; c++) {
        // A transfer point has more direct neighbours in all than any single schedule gives it.
        // One line A-here-B and another here-C make 3 in total against 2 at most, so goods may
        // change here. Two lines that both run A-here-B give 2 against 2 and no transfer.
        if (!consecutive_halts[c].empty() &&
            consecutive_halts[c].get_count() != max_consecutive_halts_schedule[c]) {
            all_links[c].is_transfer = true;
        }
    }
    return connections_searched;
}

// Neighbours are collected over all categories first, so a stop linked in several of them is
// rebuilt a single time.
void haltestelle_t::rebuild_linked_connections() {
    vector_tpl<halthandle_t> linked;
    for (const link_t& l : all_links) {
        for (const connection_t& c : l.connections) {
            if (c.halt.is_bound() && c.halt != self) linked.append_unique(c.halt);
        }
    }
    for (halthandle_t h : linked) {
        if (h.is_bound()) h->rebuild_connections();
    }
}

// Gives stops that can reach one another the same number, category by category. The number is the
// handle id of the first stop found without one. Stops already numbered are skipped, so
// rebuild_connections must have reset them before.
void haltestelle_t::rebuild_connected_components() {
    const uint8 n_catg = goods_manager_t::get_max_catg_index();
    for (uint8 c = 0; c < n_catg; c++) {
        for (halthandle_t h : alle_haltestellen) {
            if (!h.is_bound() || c >= h->all_links.get_count()) continue;
            if (h->all_links[c].catg_connected_component != UNDECIDED_COMPONENT) continue;
            h->fill_connected_component(c, h.get_id());
        }
    }
}

// Spreads comp from this stop to everything reachable in the category. The connections' transfer
// flags are filled in here and not in rebuild_connections, because they describe the stop at the
// far end, whose own flag is known only after its rebuild.
void haltestelle_t::fill_connected_component(uint8 catg_idx, uint16 comp) {
    // Depth first with an explicit stack: a frame is a stop and the next connection to follow.
    // Numbers every stop as the recursion would and copies each reached stop's transfer flag
    // into the connection after the stop's own spread returns.
    struct frame_t {
        haltestelle_t* halt;
        uint32 next;
    };
    if (catg_idx >= all_links.get_count() ||
        all_links[catg_idx].catg_connected_component != UNDECIDED_COMPONENT)
        return;
    vector_tpl<frame_t> stack(64);
    // Stops are numbered when they are pushed, not when they are popped, so a stop reached by two
    // ways enters the stack once and circles come to an end.
    all_links[catg_idx].catg_connected_component = comp;
    stack.append(frame_t{this, 0});
    while (!stack.empty()) {
        frame_t& top = stack.back();
        vector_tpl<connection_t>& conns = top.halt->all_links[catg_idx].connections;
        if (top.next > 0) {
            // The spread through the previous connection is done: take its stop's flag.
            connection_t& done = conns[top.next - 1];
            if (done.halt.is_bound()) done.is_transfer = done.halt->is_transfer(catg_idx);
        }
        if (top.next >= conns.get_count()) {
            stack.pop_back();
            continue;
        }
        const halthandle_t next = conns[top.next].halt;
        // Advanced before the append below, which may move the stack's memory and leave the
        // reference top invalid. On return to this frame, next - 1 is the connection just
        // followed.
        top.next++;
        // A stop made before the goods registry grew has no link for the category.
        if (!next.is_bound() || catg_idx >= next->all_links.get_count()) continue;
        link_t& nl = next->all_links[catg_idx];
        if (nl.catg_connected_component != UNDECIDED_COMPONENT) continue;
        nl.catg_connected_component = comp;
        stack.append(frame_t{next.get_rep(), 0});
    }
}

// Returns 1 if both stops share a component, 0 if they do not or if either has no connections, and
// 255 if a number is still undecided because a rebuild is in progress. Callers must treat 255 as
// unknown, not as true.
uint8 haltestelle_t::is_connected(halthandle_t halt, uint8 catg_index) const {
    if (!halt.is_bound() || catg_index >= all_links.get_count() || catg_index >= halt->all_links.get_count())
        return 0;
    const link_t& a = all_links[catg_index];
    const link_t& b = halt->all_links[catg_index];
    if (a.connections.empty() || b.connections.empty()) return 0;
    if (a.catg_connected_component == UNDECIDED_COMPONENT ||
        b.catg_connected_component == UNDECIDED_COMPONENT)
        return 255;
    return a.catg_connected_component == b.catg_connected_component ? 1 : 0;
}

// ---------------------------------------------------------------- routing

void haltestelle_t::next_search_run() {
    // Marks are single bytes. Before the counter could wrap and match old marks, all marks are
    // cleared and counting restarts at 1, so 0 always means not visited.
    if (current_marker == 255) {
        memset(markers, 0, sizeof(uint8) * halthandle_t::get_size());
        current_marker = 1;
    } else {
        current_marker++;
    }
}

// Finds a route for ware from any of the given stops to a stop covering its target square. On
// success ware gets its target stop and the first stop to change at; return_ware, if given, gets
// the matching way back. The heap is ordered by weight, so the first destination taken from it
// ends the search.
haltestelle_t::routing_result_flags haltestelle_t::search_route(const halthandle_t* start_halts,
                                                                uint16 start_halt_count,
                                                                bool no_routing_over_overcrowding,
                                                                ware_t& ware, ware_t* return_ware) {
    static vector_tpl<halthandle_t> end_halts(16);
    static vector_tpl<uint16> end_conn_comp(16);
    const goods_desc_t* desc = ware.get_desc();
    const karte_t* welt = world();
    const planquadrat_t* pl = welt ? welt->access(ware.get_zielpos()) : nullptr;
    end_halts.clear();
    end_conn_comp.clear();
    bool end_conn_comp_undefined = false;
    // Clears both packets, so a stale route from an earlier search cannot be mistaken for a new
    // one.
    auto no_route = [&]() {
        ware.set_ziel(halthandle_t());
        ware.set_zwischenziel(halthandle_t());
        if (return_ware) {
            return_ware->set_ziel(halthandle_t());
            return_ware->set_zwischenziel(halthandle_t());
        }
        return NO_ROUTE;
    };
    if (!desc || !pl) return no_route();
    const uint8 catg = desc->get_catg_index();
    const uint8 ware_idx = ware.get_index();
    for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
        const halthandle_t h = pl->get_haltlist()[i];
        if (!h.is_bound() || !h->is_enabled(catg)) continue;
        for (uint16 s = 0; s < start_halt_count; s++) {
            // A start stop already covers the target, so nobody has to ride. The unbound transfer
            // together with ROUTE_WALK tells the caller so.
            if (start_halts[s] == h) {
                ware.set_ziel(h);
                ware.set_zwischenziel(halthandle_t());
                if (return_ware) {
                    return_ware->set_ziel(h);
                    return_ware->set_zwischenziel(halthandle_t());
                }
                return ROUTE_WALK;
            }
        }
        end_halts.append(h);
        const uint16 comp = h->get_catg_connected_component(catg);
        // One destination without a component number is enough to make the filter below
        // unreliable, so the filter is then switched off for all start stops.
        if (comp == UNDECIDED_COMPONENT) end_conn_comp_undefined = true;
        if (!end_conn_comp_undefined) end_conn_comp.append_unique(comp);
    }
    if (end_halts.empty()) return no_route();

    next_search_run();
    // This search overwrites the shared heap, node data and markers, so the resumable search must
    // not go on from them.
    last_search_origin = halthandle_t();
    for (halthandle_t h : end_halts) {
        halt_data_t& d = halt_data[h.get_id()];
        // Destinations are prepared in advance: marked, with the largest weight, so any first
        // arrival is an improvement. Depth 1 keeps them apart from start stops, which are
        // recognised by depth 0.
        d.best_weight = 65535;
        d.destination = 1;
        d.depth = 1;
        mark(h);
    }
    open_list.clear();
    for (uint16 s = 0; s < start_halt_count; s++) {
        const halthandle_t start = start_halts[s];
        if (!start.is_bound()) continue;
        const uint16 comp = start->get_catg_connected_component(catg);
        // A start stop in a component that holds no destination can never lead there, and skipping
        // it saves searching its whole network.
        if (comp != UNDECIDED_COMPONENT && !end_conn_comp_undefined && !end_conn_comp.is_contained(comp))
            continue;
        open_list.insert(route_node_t(start, 0));
        halt_data_t& d = halt_data[start.get_id()];
        // Weight 0 is reserved for closed stops, so a start stop gets 65535 instead. The 16-bit
        // sum then wraps: a first connection of weight 9 gives 65535 + 9 = 8, one less than the
        // true value for every route alike.
        d.best_weight = 65535;
        d.destination = 0;
        d.depth = 0;
        d.overcrowded = 0;
        d.transfer = halthandle_t();
        mark(start);
    }
    const settings_t& st = welt->get_settings();
    const uint16 max_transfers = (uint16)st.get_max_transfers();
    const uint16 max_hops = (uint16)st.get_max_hops();
    uint16 allocation_pointer = start_halt_count;
    uint16 best_destination_weight = 65535;
    uint32 overcrowded_nodes = 0;

    while (!open_list.empty()) {
        // Every node left on the heap is reached over an overcrowded stop, so no better route can
        // appear. This return leaves the stops in ware as they were passed in.
        if (overcrowded_nodes == open_list.get_count()) return ROUTE_OVERCROWDED;
        const route_node_t current_node = open_list.pop();
        const halthandle_t current = current_node.halt;
        halt_data_t& cd = halt_data[current.get_id()];
        overcrowded_nodes -= cd.overcrowded;
        if (cd.destination) {
            // Destination reached.
            ware.set_ziel(current);
            if (return_ware) {
                // The way back is fixed only if the destination offers no real choice. If it is a
                // transfer point, or at least two of its connections lead to transfer points, the
                // return packet's transfer stays unbound.
                uint32 transfers = current->is_transfer(catg) ? 1 : 0;
                for (const connection_t& c : current->get_connections(catg)) {
                    if (transfers >= 2) break;
                    if (c.halt.is_bound()) transfers += c.is_transfer;
                }
                return_ware->set_zwischenziel(transfers >= 2 ? halthandle_t() : cd.transfer);
            }
            halthandle_t next = current;
            if (cd.depth > 1) {
                next = cd.transfer;
                // Here transfer holds the previous stop on the route, so following it back to
                // depth 1 gives the first stop after the start. For A to B to C, C has depth 2 and
                // transfer B, and B has depth 1 and transfer A: ware gets target C via B, and
                // return_ware gets target A.
                while (next.is_bound() && halt_data[next.get_id()].depth > 1)
                    next = halt_data[next.get_id()].transfer;
            }
            ware.set_zwischenziel(next);
            if (return_ware)
                return_ware->set_ziel(next.is_bound() ? halt_data[next.get_id()].transfer : halthandle_t());
            return cd.overcrowded ? ROUTE_OVERCROWDED : ROUTE_OK;
        }
        // A stop may sit on the heap several times with different weights. The lightest copy
        // closed it, so later copies are dropped.
        if (cd.best_weight == 0) continue;
        if (cd.depth > max_transfers) continue;
        search_route_connections += current->get_connections(catg).get_count();
        for (const connection_t& c : current->get_connections(catg)) {
            const halthandle_t reachable = c.halt;
            const uint16 total_weight = (uint16)(cd.best_weight + c.weight);
            halt_data_t& rd = halt_data[reachable.get_id()];
            // Closed and start stops are skipped before the handle is followed: most connections
            // end there, and an unbound stop is skipped either way.
            if (is_marked(reachable)) {
                if (rd.best_weight == 0 || rd.depth == 0) continue;
                if (!reachable.is_bound()) continue;
                if (total_weight < rd.best_weight && total_weight < best_destination_weight &&
                    allocation_pointer < max_hops) {
                    const bool oc =
                        no_routing_over_overcrowding &&
                        (cd.overcrowded || (!rd.destination && reachable->is_overcrowded(ware_idx)));
                    overcrowded_nodes += oc;
                    rd.best_weight = total_weight;
                    rd.depth = (uint16)(cd.depth + 1);
                    rd.transfer = current;
                    rd.overcrowded = oc;
                    // From a stop that is not a destination at least one more ride is needed, and
                    // 9 is the smallest weight a connection can have. With this added, a
                    // destination at 16 comes off the heap before an intermediate stop at 8, which
                    // is queued at 17 and could not do better.
                    uint16 node_weight = (uint16)(total_weight + 9);
                    if (rd.destination) {
                        best_destination_weight = total_weight;
                        node_weight = total_weight;
                    }
                    allocation_pointer++;
                    open_list.insert(route_node_t(reachable, node_weight));
                }
            } else {
                if (!reachable.is_bound()) continue;
                mark(reachable);
                if (c.is_transfer && allocation_pointer < max_hops &&
                    total_weight < best_destination_weight) {
                    const bool oc = no_routing_over_overcrowding &&
                                    (cd.overcrowded || reachable->is_overcrowded(ware_idx));
                    overcrowded_nodes += oc;
                    rd.best_weight = total_weight;
                    rd.destination = 0;
                    rd.depth = (uint16)(cd.depth + 1);
                    rd.transfer = current;
                    rd.overcrowded = oc;
                    allocation_pointer++;
                    open_list.insert(route_node_t(reachable, (uint16)(total_weight + 9)));
                } else {
                    // A stop where no change is possible, and which is not a destination, leads
                    // nowhere. Closing it on first sight spares later connections from looking at
                    // it again.
                    rd.best_weight = 0;
                }
            }
        }
        // Closing comes after the loop because the loop still reads this weight for the sums.
        cd.best_weight = 0;
    }
    return no_route();
}

// Finds a route for a packet waiting here. Calls in a row from the same stop with the same
// category go on from the previous search instead of starting over, which pays off when a whole
// list is rerouted. If no route is found, target and transfer stay unbound.
void haltestelle_t::search_route_resumable(ware_t& ware) {
    const goods_desc_t* desc = ware.get_desc();
    ware.set_ziel(halthandle_t());
    ware.set_zwischenziel(halthandle_t());
    const karte_t* welt = world();
    const planquadrat_t* pl = welt ? welt->access(ware.get_zielpos()) : nullptr;
    if (!desc || !pl) return;
    const uint8 catg = desc->get_catg_index();
    const bool resume_search = last_search_origin == self && catg == last_search_ware_catg_idx;
    if (!resume_search) {
        open_list.clear();
        last_search_origin = self;
        last_search_ware_catg_idx = catg;
        next_search_run();
    }
    dest_indices.clear();
    for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
        if (pl->get_haltlist()[i] == self) {
            // The packet is already where it needs to be. The target is set but the transfer stays
            // unbound, as there is no ride ahead.
            ware.set_ziel(self);
            return;
        }
    }
    uint16 best_destination_weight = 65535;
    if (resume_search) {
        for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
            const halthandle_t h = pl->get_haltlist()[i];
            // Destinations reached by an earlier call already have their weight and first
            // transfer, so the best of them can be used directly.
            if (!h.is_bound() || !is_marked(h)) continue;
            const halt_data_t& d = halt_data[h.get_id()];
            if (d.best_weight < best_destination_weight) {
                ware.set_ziel(h);
                ware.set_zwischenziel(d.transfer);
                best_destination_weight = d.best_weight;
            }
        }
        if (best_destination_weight != 65535 &&
            (open_list.empty() || open_list.front().aggregate_weight >= best_destination_weight))
            return;
    }
    const uint16 own_comp = get_catg_connected_component(catg);
    for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
        const halthandle_t h = pl->get_haltlist()[i];
        if (!h.is_bound() || !h->is_enabled(catg)) continue;
        const uint16 comp = h->get_catg_connected_component(catg);
        if (comp != UNDECIDED_COMPONENT && own_comp != UNDECIDED_COMPONENT && comp != own_comp) continue;
        halt_data_t& d = halt_data[h.get_id()];
        // A stop the running search has already seen keeps its weight; a new one starts at 65535,
        // which also marks it as not reached in the clean-up at the end.
        if (!is_marked(h)) {
            mark(h);
            d.best_weight = 65535;
        }
        d.destination = 1;
        dest_indices.append(h.get_id());
    }
    if (dest_indices.empty()) return;
    const settings_t& st = welt->get_settings();
    const uint16 max_transfers = (uint16)st.get_max_transfers();
    const uint16 max_hops = (uint16)st.get_max_hops();
    if (!resume_search) {
        resumable_allocation_pointer = 1;
        open_list.insert(route_node_t(self, 0));
        halt_data_t& d = halt_data[self.get_id()];
        d.best_weight = 0;
        d.destination = 0;
        d.depth = 0;
        d.transfer = halthandle_t();
        mark(self);
    }
    while (!open_list.empty() && open_list.front().aggregate_weight < best_destination_weight) {
        const route_node_t node = open_list.pop();
        const halthandle_t current = node.halt;
        const uint16 current_weight = node.aggregate_weight;
        if (!current.is_bound()) continue;
        halt_data_t& cd = halt_data[current.get_id()];
        // The stop was reached by a lighter way after this node was queued, so the node is
        // outdated.
        if (cd.best_weight < current_weight) continue;
        const bool transfer_here = current->is_transfer(catg);
        if (cd.destination) {
            ware.set_ziel(current);
            ware.set_zwischenziel(cd.transfer);
            best_destination_weight = current_weight;
            // The search for this packet ends soon, as the loop condition now fails for heavier
            // nodes. A destination that is also a transfer point is still expanded, because a
            // later resumed search may need the stops behind it.
            if (!transfer_here) continue;
        } else if (cd.depth != 0 && !transfer_here) {
            continue;
        }
        if (cd.depth > max_transfers) continue;
        for (const connection_t& c : current->get_connections(catg)) {
            const halthandle_t reachable = c.halt;
            const uint16 total_weight = (uint16)(current_weight + c.weight);
            if (!reachable.is_bound()) continue;
            halt_data_t& rd = halt_data[reachable.get_id()];
            // Unlike in search_route, transfer holds the first stop after the origin and is handed
            // on unchanged. For A to B to C both B and C store B, so the result can be read off
            // the destination without walking back.
            const halthandle_t via = cd.transfer.is_bound() ? cd.transfer : reachable;
            if (!is_marked(reachable)) {
                mark(reachable);
                rd.best_weight = total_weight;
                rd.destination = 0;
                rd.depth = (uint16)(cd.depth + 1);
                // The data is stored even if the stop is not queued, because it may be the
                // destination of a later packet, which then finds its weight and transfer at once.
                rd.transfer = via;
                if (c.is_transfer && resumable_allocation_pointer < max_hops) {
                    resumable_allocation_pointer++;
                    open_list.insert(route_node_t(reachable, total_weight));
                }
            } else if (total_weight < rd.best_weight) {
                rd.best_weight = total_weight;
                rd.transfer = via;
                if ((rd.destination || c.is_transfer) && resumable_allocation_pointer < max_hops) {
                    resumable_allocation_pointer++;
                    rd.depth = (uint16)(cd.depth + 1);
                    open_list.insert(route_node_t(reachable, total_weight));
                }
            }
        }
    }
    for (uint16 id : dest_indices) {
        // The destination flag holds for this packet alone and has to be cleared before the search
        // is resumed for another. Destinations never reached are unmarked by lowering their
        // marker, so a resumed search meets them as new stops.
        halt_data[id].destination = 0;
        if (halt_data[id].best_weight == 65535) markers[id]--;
    }
}

// Takes in goods that start at this stop with a route already set. Goods whose target is this stop
// go straight to the factory if they are meant for one; the others join a waiting packet or become
// a new one. The full amount is returned in every case.
uint32 haltestelle_t::starte_mit_route(ware_t ware) {
    if (ware.get_ziel() == self) {
        if (ware.is_to_factory()) keep_undelivered(ware, liefere_an_fabrik(ware));
        return ware.get_amount();
    }
    if (ware.get_zwischenziel() == self) {
        dbg->error("haltestelle_t::starte_mit_route()",
                   "route cannot contain us as first transfer stop => recalc route!");
        if (search_route(&self, 1, false, ware, nullptr) == NO_ROUTE) {
            dbg->error("haltestelle_t::starte_mit_route()", "no route found!");
            return ware.get_amount();
        }
    }
    if (!vereinige_waren(ware)) add_ware_to_halt(ware);
    return ware.get_amount();
}

// ---------------------------------------------------------------- storage

vector_tpl<ware_t>& haltestelle_t::cargo_for(uint8 catg_index) {
    if (!cargo[catg_index]) cargo[catg_index] = new vector_tpl<ware_t>(4);
    return *cargo[catg_index];
}

void haltestelle_t::add_ware_to_halt(ware_t ware) {
    const goods_desc_t* desc = ware.get_desc();
    // An empty packet would only take a slot that looks like goods to every lookup by target.
    if (!desc || desc->get_catg_index() >= cargo.get_count() || ware.get_amount() == 0) return;
    vector_tpl<ware_t>& v = cargo_for(desc->get_catg_index());
    resort_freight_info = true;
    add_waiting(ware.get_index(), ware.get_amount());
    for (ware_t& w : v) {
        // Emptied packets stay in the list as free slots, so ones cleared by fetch_goods or
        // recall_ware are reused before the list grows.
        if (w.get_amount() == 0) {
            w = ware;
            return;
        }
    }
    v.append(ware);
}

// waiting_sum is indexed by goods index, not by category, and grows on demand. It must change with
// every change of a packet's amount, since get_ware_summe reads it instead of the packets.
void haltestelle_t::add_waiting(uint8 index, uint32 amount) {
    if (index >= waiting_sum.get_count()) {
        waiting_sum.resize((uint32)index + 1);
        while (waiting_sum.get_count() <= index) waiting_sum.append(0);
    }
    waiting_sum[index] += amount;
}

// Rebuilds the totals from the packets themselves, for when the lists were filled without
// add_waiting. Only the entries are zeroed; the table keeps its size.
void haltestelle_t::recount_waiting() {
    for (uint32& sum : waiting_sum) sum = 0;
    for (uint32 c = 0; c < cargo.get_count(); c++) {
        const vector_tpl<ware_t>* v = cargo[c];
        if (!v) continue;
        for (const ware_t& w : *v) {
            // As add_ware_to_halt would store it: goods of another category are never counted.
            const goods_desc_t* desc = w.get_desc();
            if (w.get_amount() > 0 && desc && desc->get_catg_index() == c)
                add_waiting(w.get_index(), w.get_amount());
        }
    }
}

// Adds ware to a waiting packet with the same destination and returns false if there is none, in
// which case the caller must store it. The newer packet's transfer stop replaces the older one if
// it is bound and is not this stop.
bool haltestelle_t::vereinige_waren(const ware_t& ware) {
    const goods_desc_t* desc = ware.get_desc();
    if (!desc || desc->get_catg_index() >= cargo.get_count()) return false;
    vector_tpl<ware_t>* v = cargo[desc->get_catg_index()];
    if (!v) return false;
    for (uint32 i = 0; i < v->get_count(); i++) {
        ware_t& w = (*v)[i];
        if (!w.same_destination(ware)) continue;
        if (ware.get_zwischenziel().is_bound() && ware.get_zwischenziel() != self)
            w.set_zwischenziel(ware.get_zwischenziel());
        // A merge past the packet limit keeps the excess as a packet of its own.
        const goods_amount_t excess = w.add_goods(ware.get_amount());
        // Only the part that fitted is counted here, as add_ware_to_halt counts the rest. Of 100
        // units with an excess of 30, 70 are booked here and 30 there.
        add_waiting(ware.get_index(), ware.get_amount() - excess);
        resort_freight_info = true;
        if (excess > 0) {
            ware_t rest = w;
            rest.set_amount(excess);
            add_ware_to_halt(rest);
        }
        return true;
    }
    return false;
}

// Receives goods unloaded from a vehicle. They either end here because the stop covers their
// target square, or wait for the next ride. Joining a waiting packet is tried before any search,
// because that packet already has a route and a merge is much cheaper.
uint32 haltestelle_t::liefere_an(ware_t ware) {
    if (!ware.get_ziel().is_bound() || !ware.get_zwischenziel().is_bound()) {
        dbg->warning("haltestelle_t::liefere_an()",
                     "%d %s delivered to %s have no longer a route to their destination!",
                     (int)ware.get_amount(), translator::translate(ware.get_name()), get_name());
        return ware.get_amount();
    }
    const karte_t* welt = world();
    const planquadrat_t* pl = welt ? welt->access(ware.get_zielpos()) : nullptr;
    if (pl && pl->is_connected(self)) {
        if (ware.is_to_factory()) keep_undelivered(ware, liefere_an_fabrik(ware));
        if (ware.get_index() == goods_manager_t::INDEX_PAS && welt->get_settings().get_show_pax()) {
            int left = (int)ware.get_amount();
            for (const tile_t& t : tiles) {
                if (left <= 0) break;
                // What is left after one tile is offered to the next, until nothing remains or the
                // tiles run out.
                left = generate_pedestrians(t.grund->get_pos(), left);
            }
            interrupt_check("haltestelle_t::liefere_an()");
        }
        return ware.get_amount();
    }
    if (vereinige_waren(ware)) return ware.get_amount();
    const halthandle_t old_ziel = ware.get_ziel();
    search_route_resumable(ware);
    if (!ware.get_ziel().is_bound()) {
        // Without a route the packet is given up, so its factory must stop expecting it.
        fabrik_t::update_transit(&ware, false);
        return ware.get_amount();
    }
    // A new search with the same target stop cannot find a partner that the first attempt missed,
    // so merging is tried again only if the target changed.
    if (ware.get_ziel() != old_ziel && vereinige_waren(ware)) return ware.get_amount();
    add_ware_to_halt(ware);
    return ware.get_amount();
}

int haltestelle_t::generate_pedestrians(koord3d pos, int count) {
    pedestrian_t::generate_pedestrians_near(pos, count);
    return count;
}

// Hands goods to the factory at the target square and returns what it did not take: of 50 units
// with 30 taken, 20 remain. If the factory is gone the result is 0, so the goods are not kept.
uint32 haltestelle_t::liefere_an_fabrik(const ware_t& ware) const {
    fabrik_t* fab = fabrik_t::get_fab(ware.get_zielpos());
    if (!fab) return 0;
    const uint32 amount = ware.get_amount();
    const sint32 taken = fab->liefere_an(ware.get_desc(), fabrik_t::saturate_sint32(amount));
    // A factory without an input for the goods (-1) never takes them: they end here.
    if (taken < 0 || (uint32)taken >= amount) return 0;
    return amount - (uint32)taken;
}

// Stores the part a factory had no room for, so it waits here and reroute_goods can offer it
// again. With nothing left over it does nothing.
void haltestelle_t::keep_undelivered(const ware_t& ware, uint32 rest) {
    if (rest == 0) return;
    ware_t kept = ware;
    kept.set_amount(rest);
    // The factory stopped counting the whole packet as under way; the rest is again.
    fabrik_t::update_transit(&kept, true);
    if (!vereinige_waren(kept)) add_ware_to_halt(kept);
}

// Fills a convoy with up to requested_amount units from this stop. The order of destination_halts
// sets the priority: the whole list is searched for the first stop before the second gets a turn.
// Packets may be split, and emptied ones stay as free slots.
void haltestelle_t::fetch_goods(slist_tpl<ware_t>& load, const goods_desc_t* good_category,
                                uint32 requested_amount, const vector_tpl<halthandle_t>& destination_halts) {
    if (!good_category || good_category->get_catg_index() >= cargo.get_count()) return;
    vector_tpl<ware_t>* v = cargo[good_category->get_catg_index()];
    if (!v || v->empty() || destination_halts.empty()) return;
    const bool avoid = world() && world()->get_settings().is_avoid_overcrowding();
    for (halthandle_t plan_halt : destination_halts) {
        const uint32 count = v->get_count();
        // Starting at a random packet and going round once keeps those at the front of the list
        // from being served first every time. The list has at least one entry here, so the count
        // is not 0.
        const uint32 offset = jorrand(count);
        for (uint32 k = 0; k < count; k++) {
            ware_t& w = (*v)[(offset + k) % count];
            if (w.get_amount() == 0) continue;
            // Packets without a next stop get their route only now, when somebody might take them.
            if (!w.get_zwischenziel().is_bound()) {
                search_route_resumable(w);
                if (!w.get_ziel().is_bound()) {
                    // The packet is dropped: its factory no longer waits for it.
                    fabrik_t::update_transit(&w, false);
                    take_waiting(w.get_index(), w.get_amount());
                    w.set_amount(0);
                    continue;
                }
            }
            if (w.get_zwischenziel() != plan_halt) continue;
            // If overcrowding is to be avoided, goods that would change at a crowded stop wait
            // here. Goods that end their journey there are still loaded, since they do not add to
            // its waiting crowd.
            if (plan_halt.is_bound() && plan_halt->is_overcrowded(w.get_index()) && avoid &&
                w.get_ziel() != plan_halt)
                continue;
            const uint32 taken = w.get_amount() < requested_amount ? w.get_amount() : requested_amount;
            ware_t part = w;
            part.set_amount(taken);
            load.insert(part);
            w.set_amount(w.get_amount() - taken);
            take_waiting(w.get_index(), taken);
            book(taken, HALT_STAT_DEPARTED);
            resort_freight_info = true;
            requested_amount -= taken;
            if (requested_amount == 0) return;
        }
    }
}

// Registers a convoy as loading and, on the first request in a world step, lets all waiting
// convoys load in the order they arrived. Later requests in that step only join the list, so a
// convoy may have to wait for the next step.
void haltestelle_t::request_loading(convoihandle_t cnv) {
    loading_here.append_unique(cnv);
    const karte_t* welt = world();
    const sint32 steps = welt ? welt->get_steps() : 0;
    if (last_loading_step == steps) return;
    // Set before the pass, so a request made for this stop while the pass runs returns early and
    // does not start a second one.
    last_loading_step = steps;
    auto loading = [](convoihandle_t c) {
        return c.is_bound() &&
               (c->get_state() == convoi_t::LOADING || c->get_state() == convoi_t::COUPLED_LOADING);
    };
    // The pass walks a copy, as convoys leave the list while it runs; the copy's room is kept
    // from pass to pass so that loading allocates nothing in steady play.
    static vector_tpl<convoihandle_t> scratch;
    static bool scratch_busy = false;
    vector_tpl<convoihandle_t> own;
    // Loading may lead to a pass at another stop while this one is still running. That inner pass
    // finds scratch in use and works on its own list, and only the pass that took scratch gives it
    // back.
    vector_tpl<convoihandle_t>& queue = scratch_busy ? own : scratch;
    const bool took_scratch = !scratch_busy;
    scratch_busy = true;
    queue.clear();
    for (convoihandle_t c : loading_here) queue.append(c);
    for (uint32 i = 0; i < queue.get_count(); i++) {
        const convoihandle_t c = queue[i];
        if (loading(c)) c->hat_gehalten(self);
        // The state is tested again because hat_gehalten may have finished the loading or ended
        // the convoy. Either way it no longer belongs in the list.
        if (!loading(c)) loading_here.remove(c);
    }
    if (took_scratch) scratch_busy = false;
}

// Takes back up to menge units of a waiting packet with the same goods and target square as w, and
// puts the amount into w. Only the first match is used, so w may get less than asked for; it is 0
// when the result is false.
bool haltestelle_t::recall_ware(ware_t& w, uint32 menge) {
    w.set_amount(0);
    const goods_desc_t* desc = w.get_desc();
    if (!desc || desc->get_catg_index() >= cargo.get_count() || !cargo[desc->get_catg_index()]) return false;
    for (ware_t& s : *cargo[desc->get_catg_index()]) {
        if (s.get_amount() == 0 || s.get_index() != w.get_index() || s.get_zielpos() != w.get_zielpos())
            continue;
        if (s.get_amount() > menge) {
            s.set_amount(s.get_amount() - menge);
            w.set_amount(menge);
        } else {
            w.set_amount(s.get_amount());
            s.set_amount(0);
        }
        take_waiting(w.get_index(), w.get_amount());
        book(w.get_amount(), HALT_STAT_ARRIVED);
        fabrik_t::update_transit(&w, false);
        resort_freight_info = true;
        return true;
    }
    return false;
}

// Moves all waiting goods to another stop, which must not be this one, since the lists here are
// walked while they are copied and then deleted. The packets keep their routes, and their transit
// counts stay as they are because the goods are still under way.
void haltestelle_t::transfer_goods(halthandle_t halt) {
    if (!self.is_bound() || !halt.is_bound()) return;
    for (uint32 c = 0; c < cargo.get_count(); c++) {
        vector_tpl<ware_t>* v = cargo[c];
        if (!v) continue;
        for (const ware_t& w : *v) {
            vector_tpl<ware_t>& dest = halt->cargo_for((uint8)c);
            halt->resort_freight_info = true;
            halt->add_waiting(w.get_index(), w.get_amount());
            bool placed = false;
            for (ware_t& d : dest) {
                if (d.get_amount() == 0) {
                    d = w;
                    placed = true;
                    break;
                }
            }
            if (!placed) dest.append(w);
        }
        delete v;
        cargo[c] = nullptr;
    }
    // The totals were added to the other stop packet by packet, so they are cleared here to match
    // the empty lists.
    for (uint32& sum : waiting_sum) sum = 0;
}

uint32 haltestelle_t::get_ware_summe(const goods_desc_t* desc) const {
    if (!desc) return 0;
    const uint8 index = desc->get_index();
    // The stored total is valid only if the goods table knows this index under the same category.
    // Otherwise the packets are added up one by one.
    const goods_desc_t* stored_as = ware_t::index_to_desc[index];
    if (stored_as && stored_as->get_catg_index() == desc->get_catg_index())
        return index < waiting_sum.get_count() ? waiting_sum[index] : 0;
    // A descriptor the goods table does not know under its index: its packets may wait anywhere.
    const vector_tpl<ware_t>* v = get_warray(desc->get_catg_index());
    uint32 sum = 0;
    if (v) {
        for (const ware_t& w : *v) {
            if (w.get_index() == desc->get_index()) sum += w.get_amount();
        }
    }
    return sum;
}

// Returns the amount of the first matching packet, not a sum, which differs from
// get_ware_fuer_zwischenziel below.
uint32 haltestelle_t::get_ware_fuer_zielpos(const goods_desc_t* desc, koord zielpos) const {
    const vector_tpl<ware_t>* v = desc ? get_warray(desc->get_catg_index()) : nullptr;
    if (v) {
        for (const ware_t& w : *v) {
            if (w.get_amount() > 0 && w.get_index() == desc->get_index() && w.get_zielpos() == zielpos)
                return w.get_amount();
        }
    }
    return 0;
}

uint32 haltestelle_t::get_ware_fuer_zwischenziel(const goods_desc_t* desc, halthandle_t zwischenziel) const {
    const vector_tpl<ware_t>* v = desc ? get_warray(desc->get_catg_index()) : nullptr;
    uint32 sum = 0;
    if (v) {
        for (const ware_t& w : *v) {
            if (w.get_index() == desc->get_index() && w.get_zwischenziel() == zwischenziel)
                sum += w.get_amount();
        }
    }
    return sum;
}

// Builds the factory links anew from the current tiles and coverage. Both sides are kept in step:
// a factory in fab_list has been told of this stop through link_halt, and release_factory_links
// takes both back.
void haltestelle_t::verbinde_fabriken() {
    release_factory_links();
    const sint16 r = coverage();
    for (const tile_t& t : tiles) {
        const koord p = t.grund->get_pos().get_2d();
        for (fabrik_t* fab : fabrik_t::sind_da_welche(p - koord(r, r), p + koord(r, r))) {
            // Coverage areas of neighbouring tiles overlap, so the same factory is often found
            // more than once but linked a single time.
            if (fab_list.is_contained(fab)) continue;
            const factory_desc_t* fd = fab->get_desc();
            // Factories standing in water are linked only to stops with a dock. This reads
            // station_type, so a tile's type must be added before the links are made.
            if (fd && fd->get_placement() == factory_desc_t::Water && !(station_type & dock)) continue;
            fab_list.append(fab);
            fab->link_halt(self);
        }
    }
}

void haltestelle_t::release_factory_links() {
    for (fabrik_t* fab : fab_list) fab->unlink_halt(self);
    fab_list.clear();
}

// ---------------------------------------------------------------- work budget

void haltestelle_t::reset_routing() {
    // Makes the stored counter differ from the world's, so the next step_all begins a full rebuild
    // even though no schedule has changed.
    reconnect_counter = (uint8)((world() ? world()->get_schedule_counter() : 0) - 1);
}

// Does a limited share of the network upkeep and goes on at the same place in the next call. A
// pass goes through phase 1 for all stops, the component numbering, and phase 2 for all stops
// before it comes to rest.
void haltestelle_t::step_all() {
    if (!stale_convois.empty()) {
        const convoihandle_t cnv = stale_convois.pop_back();
        if (cnv.is_bound()) cnv->check_freight();
    }
    if (!stale_lines.empty()) {
        const linehandle_t line = stale_lines.pop_back();
        if (line.is_bound()) line->check_freight();
    }
    if (alle_haltestellen.empty()) return;
    // Work allowance for one call. Stops subtract their cost, and the loop ends once less than 1
    // is left, so one expensive stop can overdraw it but not the ones after it.
    sint16 units_remaining = 128;
    const uint8 counter = world() ? world()->get_schedule_counter() : 0;
    auto transition = []() {
        if (status_step == 1) {
            // Runs in one go when the last stop has finished phase 1, because the numbers need the
            // connections of all stops.
            rebuild_connected_components();
            status_step = 2;
        } else if (status_step == 2) {
            status_step = 0;
        }
        step_iter = 0;
    };
    // A schedule change in the middle of a pass starts it over at phase 1, since the stops already
    // done may have outdated connections.
    if (reconnect_counter != counter) {
        reconnect_counter = counter;
        status_step = 1;
        step_iter = 0;
    } else if (step_iter >= alle_haltestellen.get_count()) {
        transition();
        return;
    }
    while (step_iter < alle_haltestellen.get_count()) {
        const halthandle_t h = alle_haltestellen[step_iter];
        // A false result means the allowance ran out in the middle of this stop. step_iter stays,
        // so the next call returns to it, and last_catg_index tells it where to go on.
        if (h.is_bound() && !h->step(status_step, units_remaining)) return;
        step_iter++;
        if (step_iter >= alle_haltestellen.get_count()) {
            transition();
            return;
        }
        if (units_remaining < 1) return;
    }
}

bool haltestelle_t::step(uint8 what, sint16& units_remaining) {
    if (what == 1) {
        // Rebuilding costs 2 units plus 1 for every 256 schedule entries walked: 600 entries cost
        // 600 / 256 + 2 = 4. The fixed part makes stops with few schedules use up the allowance as
        // well.
        units_remaining = (sint16)(units_remaining - (rebuild_connections() / 256 + 2));
    } else if (what == 2) {
        if (!reroute_goods(units_remaining)) return false;
        recalc_status();
    }
    return true;
}

// Delivers waiting goods that are already at their target and looks for new routes for the rest,
// one category at a time. Returns false if the allowance ends before the last category;
// last_catg_index then holds the next one to do.
bool haltestelle_t::reroute_goods(sint16& units_remaining) {
    if (last_catg_index == 255) last_catg_index = 0;
    const karte_t* welt = world();
    while (last_catg_index < cargo.get_count()) {
        // Tested between categories only, so a list once begun is finished and never left half
        // rerouted.
        if (units_remaining <= 0) return false;
        const uint8 c = last_catg_index;
        if (vector_tpl<ware_t>* old = cargo[c]) {
            vector_tpl<ware_t>* fresh = new vector_tpl<ware_t>(old->get_count());
            for (sint32 i = (sint32)old->get_count() - 1; i >= 0; i--) {
                const ware_t& w = (*old)[(uint32)i];
                if (w.get_amount() == 0) continue;
                const planquadrat_t* pl = welt ? welt->access(w.get_zielpos()) : nullptr;
                if (pl && pl->is_connected(self)) {
                    // The whole packet leaves the total first, and what the factory could not take
                    // is added again below, so the total matches the packets in the new list.
                    take_waiting(w.get_index(), w.get_amount());
                    if (const uint32 rest = w.is_to_factory() ? liefere_an_fabrik(w) : 0) {
                        // What the factory had no room for waits on for the next delivery.
                        ware_t kept = w;
                        kept.set_amount(rest);
                        fabrik_t::update_transit(&kept, true);
                        add_waiting(kept.get_index(), rest);
                        fresh->append(kept);
                    }
                    continue;
                }
                fresh->append(w);
            }
            delete old;
            // A list is kept, even if empty, while the stop has connections in the category, as
            // goods are likely to come again; otherwise the slot goes back to null.
            if (fresh->empty() && all_links[c].connections.empty()) {
                delete fresh;
                fresh = nullptr;
            }
            cargo[c] = fresh;
            if (fresh) {
                units_remaining = (sint16)(units_remaining - (sint16)fresh->get_count());
                for (uint32 i = 0; i < fresh->get_count();) {
                    ware_t& w = (*fresh)[i];
                    // All packets here share origin and category, so each call can go on from the
                    // search of the one before it.
                    search_route_resumable(w);
                    if (!w.get_ziel().is_bound()) {
                        fabrik_t::update_transit(&w, false);
                        take_waiting(w.get_index(), w.get_amount());
                        // The following packets move up one place, so i is not advanced; otherwise
                        // the next packet would be skipped.
                        fresh->remove_at(i);
                        continue;
                    }
                    i++;
                }
            }
        }
        last_catg_index++;
    }
    resort_freight_info = true;
    // Marks the stop as finished, so the next pass starts with category 0 again.
    last_catg_index = 255;
    return true;
}
