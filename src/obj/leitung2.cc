/*
 * Groups power line pieces so that connected ones share one powernet_t, which counts its pieces.
 * finish_rd joins a piece to its surroundings through verbinde, and the destructor splits the net
 * again; both use gimme_neighbours to decide what is connected and replace to move pieces between
 * nets. Directions and images are then refreshed by calc_neighbourhood. Feeders build on the
 * virtual set_net and the shared helpers to keep the net's sums right. Where both locks are
 * needed, verbinde_mutex is taken before calc_image_mutex.
 */
#include "obj/leitung2.h"

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/powernet.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorworld.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "player/jorplay.h"
#include "tpl/vector_tpl.h"
#include "utils/cbuffer.h"
#include "jorteardown.h"

std::mutex leitung_t::calc_image_mutex;

namespace {

// Held while a piece joins the nets around it; pieces are finished in parallel while loading.
std::mutex verbinde_mutex;

obj_t* load_leitung(loadsave_t* file) {
    return new leitung_t(file);
}

// The power line type of that name: exact, else by compatibility name, else the default one.
const way_desc_t* find_powerline(const char* name) {
    const way_desc_t* d = way_builder_t::get_desc(name);
    // A way that has this name but is not a power line counts as not found. A match by
    // compatibility name is logged too, but only the fall back to the default type is reported as
    // missing.
    if (!d || d->get_waytype() != powerline_wt) {
        d = way_builder_t::get_desc(translator::compatibility_name(name));
        if (d && d->get_waytype() != powerline_wt) d = nullptr;
        if (!d) {
            if (karte_t::world) karte_t::world->add_missing_paks(name, karte_t::MISSING_WAY);
            d = way_builder_t::leitung_desc;
        }
        dbg->warning("leitung_t::rdwr()", "Unknown powerline %s replaced by %s", name,
                     d ? d->get_name() : "nothing");
    }
    return d;
}

} // namespace

void leitung_t::register_loader() {
    objlist_t::register_loader(obj_t::leitung, load_leitung);
    pumpe_t::register_loader();
    senke_t::register_loader();
}

// On a sloped way a line runs only along the slope: doubles adds the opposite direction, so north
// becomes north and south. Tunnel and bridge grounds at map level whose way is flat take the axis
// from the ground slope instead.
ribi_t::ribi leitung_t::get_powerline_ribi(const grund_t* gr) {
    const slope_t::type way_slope = gr->get_weg_hang();
    if (way_slope != slope_t::flat) return ribi_t::doubles(ribi_type(way_slope));
    if (!gr->ist_karten_boden()) return ribi_t::all;
    if (gr->get_typ() == grund_t::tunnelboden || gr->get_typ() == grund_t::brueckenboden) {
        return ribi_t::doubles(ribi_type(gr->get_grund_hang()));
    }
    return ribi_t::all;
}

// With four images, index 1 becomes 3 in snow; with two it stays 1. A null skin counts as having
// no images and gives IMG_EMPTY.
image_id leitung_t::skin_image(const skin_desc_t* skin, uint32 index, bool in_snow) {
    const uint32 count = skin ? skin->get_count() : 0;
    if (count > 3 && in_snow) index += 2;
    return index < count ? skin->get_image_id(index) : IMG_EMPTY;
}

fabrik_t* leitung_t::suche_fab_4(koord pos) {
    for (const koord& d : koord::nsew) {
        if (fabrik_t* fab = fabrik_t::get_fab(pos + d)) return fab;
    }
    return nullptr;
}

leitung_t::leitung_t(koord3d pos, player_t* player) : obj_t(pos), desc(way_builder_t::leitung_desc) {
    set_owner(player);
}

// A virtual call from a constructor does not reach a derived class, so leitung_t::rdwr runs here.
// Derived classes start from the other constructor and call their own rdwr.
leitung_t::leitung_t(loadsave_t* file) : leitung_t(koord3d::invalid, nullptr) {
    rdwr(file);
}

grund_t* leitung_t::live_ground() const {
    if (!welt || welt->is_destroying() || get_flag(not_on_map) || !net) return nullptr;
    return welt->lookup(get_pos());
}

leitung_t::~leitung_t() {
    if (world_teardown_t::active()) return;
    grund_t* gr = live_ground();
    if (!gr) return;

    // The neighbours are collected while the piece is still on the ground. It is then taken off
    // before any flood starts, so that no flood can pass through it.
    leitung_t* nb[4];
    const int n = gimme_neighbours(nb);
    gr->obj_remove(this);
    set_flag(not_on_map);

    // Take a row A-B-C-D and remove B: A keeps the old net, C gets a new one and carries D along,
    // and B leaves the old net last. If A and C are also connected another way round, C's flood
    // moves A as well, and the old net is freed when B leaves it.
    if (n > 1) {
        // The first neighbour keeps the net; each later one floods a new net of its own, taking
        // over earlier parts it is still connected to, so every remaining part ends on one net.
        bool first = true;
        for (leitung_t* l : nb) {
            if (!l) continue;
            if (first) {
                first = false;
                continue;
            }
            l->replace(new powernet_t());
        }
    }
    {
        // Each neighbour has to rebuild its own directions, because calc_neighbourhood clears only
        // those of the piece it is called on.
        std::lock_guard<std::mutex> lock(calc_image_mutex);
        for (leitung_t* l : nb) {
            if (l) l->calc_neighbourhood();
        }
    }
    // The last piece on a net frees it (with no neighbour, always).
    leitung_t::set_net(nullptr);

    if (!gr->ist_tunnel() && desc)
        player_t::add_maintenance(get_owner(), -desc->get_maintenance(), powerline_wt);
}

void leitung_t::cleanup(player_t* player) {
    if (desc)
        player_t::book_construction_costs(player, desc->get_price() / -2, get_pos().get_2d(), powerline_wt);
    mark_image_dirty(get_image(), 0);
}

const char* leitung_t::is_deletable(const player_t* player) {
    if (player && welt && get_owner() && get_owner() == welt->get_public_player()) return nullptr;
    return obj_t::is_deletable(player);
}

// The old net is deleted when its last piece leaves, so a pointer to it must not be used after
// this call. n may be null, which leaves the piece without a net.
void leitung_t::set_net(powernet_t* n) {
    if (n == net) return;
    powernet_t* old = net;
    net = n;
    if (n) n->add_piece();
    if (old && old->remove_piece()) delete old;
}

// Slot i belongs to direction ribi_t::nsew[i], and calc_neighbourhood relies on that, so gaps stay
// null instead of being closed up. Nets are not compared here: a neighbour may be on another net
// or on none yet.
int leitung_t::gimme_neighbours(leitung_t** nb) const {
    for (int i = 0; i < 4; i++) nb[i] = nullptr;
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr) return 0;
    const ribi_t::ribi own = get_powerline_ribi(gr);
    const player_t* owner = get_owner();
    const player_t* pub = welt->get_public_player();
    int count = 0;
    for (int i = 0; i < 4; i++) {
        const ribi_t::ribi d = ribi_t::nsew[i];
        grund_t* to = nullptr;
        if (!(own & d) || !gr->get_neighbour(to, invalid_wt, d)) continue;
        obj_t* o = to->get_leitung();
        // Both grounds must allow the connection, the one here in direction d and the other one
        // back in the opposite direction.
        if (!o || !(get_powerline_ribi(to) & ribi_t::reverse_single(d))) continue;
        // Unless both are map grounds, a tunnel ground connects only to a tunnel ground and any
        // other ground only to one that is no tunnel.
        if (!(gr->ist_karten_boden() && to->ist_karten_boden()) && gr->ist_tunnel() != to->ist_tunnel())
            continue;
        const player_t* other = o->get_owner();
        // Pieces of different owners connect only when one of the two belongs to the public
        // player.
        if (owner != other && !(pub && (owner == pub || other == pub))) continue;
        nb[i] = static_cast<leitung_t*>(o);
        count++;
    }
    return count;
}

// A piece is put on n before it goes on the stack, so none is pushed twice and the flood ends even
// in a ring of lines. As set_net is virtual, a feeder reached by the flood takes its supply along.
void leitung_t::replace(powernet_t* n) {
    if (net != n) set_net(n);
    // Depth first over the connected pieces; a piece already on n ends the flood there.
    vector_tpl<leitung_t*> todo;
    todo.append(this);
    leitung_t* nb[4];
    while (!todo.empty()) {
        leitung_t* l = todo.pop_back();
        l->gimme_neighbours(nb);
        for (leitung_t* x : nb) {
            if (x && x->net != n) {
                x->set_net(n);
                todo.append(x);
            }
        }
    }
}

void leitung_t::verbinde() {
    powernet_t* candidate = net;
    leitung_t* nb[4];
    // gimme_neighbours stands first in the condition so that nb is filled even when the piece
    // already has a net; the branch below reads it.
    if (gimme_neighbours(nb) > 0 && !net) {
        for (leitung_t* l : nb) {
            if (l && l->net) {
                candidate = l->net;
                break;
            }
        }
    }
    // A piece with a net pulls its neighbours onto it. One without takes the first net found, and
    // the flood then merges the other neighbours into that net, including those that have none. If
    // no neighbour has a net, the piece starts a new one, and the neighbours find it when they are
    // finished themselves.
    if (net) {
        for (leitung_t* l : nb) {
            if (l && l->net != net) l->replace(net);
        }
    } else if (candidate) {
        replace(candidate);
    } else {
        set_net(new powernet_t());
    }
}

void leitung_t::finish_rd() {
    {
        // Joining and the directions stay under one lock: a join in another loading thread may
        // change the nets that the directions are read from.
        std::lock_guard<std::mutex> lock(verbinde_mutex);
        verbinde();
        std::lock_guard<std::mutex> image_lock(calc_image_mutex);
        calc_neighbourhood();
    }
    if (get_owner() && desc) player_t::add_maintenance(get_owner(), desc->get_maintenance(), powerline_wt);
}

void leitung_t::move_net_amount(powernet_t* n, uint32 amount, net_amount_fn add, net_amount_fn sub) {
    if (n == get_net()) return;
    // The amount must leave the old net before the piece does, since set_net may delete that net.
    // The call below names leitung_t because the overriding set_net would lead straight back here
    // without end.
    if (get_net()) (get_net()->*sub)(amount);
    leitung_t::set_net(n);
    if (n) (n->*add)(amount);
}

// Amounts are unsigned, so a rise and a fall go through separate calls: from 300 down to 100, the
// net loses 200. Without a net only the amount changes, and move_net_amount adds it when the piece
// joins one.
void leitung_t::change_net_amount(uint32& amount, uint32 p, net_amount_fn add, net_amount_fn sub) {
    if (powernet_t* n = get_net()) {
        if (p > amount) {
            (n->*add)(p - amount);
        } else {
            (n->*sub)(amount - p);
        }
    }
    amount = p;
}

// The line's finish_rd has set a line image and perhaps the crossing state. Both are replaced
// here, as a set crossing flag would move the skin's image to the front.
void leitung_t::finish_transformer(const skin_desc_t* skin) {
    player_t::add_maintenance(get_owner(), -welt->get_settings().get_cst_maintain_transformer(),
                              powerline_wt);
    std::lock_guard<std::mutex> lock(calc_image_mutex);
    clear_crossing();
    set_image(skin ? skin->get_image_id(0) : IMG_EMPTY);
}

// live has to come from live_ground, which returns null for a piece without a net; that is why
// get_net() is used unchecked below. The factory's link is cleared only if it still points to this
// piece.
void leitung_t::leave_transformer(fabrik_t*& fab, uint32 amount, net_amount_fn sub, bool live) {
    if (fab) {
        if (fab->get_transformer() == this) fab->set_transformer(nullptr);
        fab = nullptr;
    }
    if (live) {
        (get_net()->*sub)(amount);
        player_t::add_maintenance(get_owner(), welt->get_settings().get_cst_maintain_transformer(),
                                  powerline_wt);
    }
}

void leitung_t::show_skin_image(image_id img) {
    if (img == get_line_image()) return;
    mark_image_dirty(get_line_image(), 0);
    set_flag(dirty);
    set_image(img);
}

// Takes verbinde_mutex itself, so it must not be called with that lock held; transformers call it
// after the line's finish_rd has released it.
fabrik_t* leitung_t::link_factory() {
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr) return nullptr;
    const koord k = get_pos().get_2d();
    // Two transformers of one factory may be finished by different loading threads.
    std::lock_guard<std::mutex> lock(verbinde_mutex);
    fabrik_t* f = gr->ist_karten_boden() ? suche_fab_4(k) : fabrik_t::get_fab(k);
    if (!f || f->get_transformer()) return nullptr;
    f->set_transformer(this);
    return f;
}

// The caller must hold calc_image_mutex, because the neighbours are written too. A neighbour on
// another net is skipped; while loading, it adds the directions on both sides when its own turn
// comes.
void leitung_t::calc_neighbourhood() {
    ribi = ribi_t::none;
    leitung_t* nb[4];
    gimme_neighbours(nb);
    for (int i = 0; i < 4; i++) {
        leitung_t* l = nb[i];
        if (!l || l->net != net) continue;
        ribi |= ribi_t::nsew[i];
        l->ribi |= ribi_t::reverse_single(ribi_t::nsew[i]);
        l->calc_image();
    }
    set_flag(dirty);
    calc_image();
}

void leitung_t::calc_image() {
    is_crossing = false;
    const bool snow = is_in_snow();
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr) return;
    // Bridges and tunnel grounds at map level show no line.
    if (gr->ist_bruecke() || (gr->ist_tunnel() && gr->ist_karten_boden())) {
        image = IMG_EMPTY;
        return;
    }
    // The crossing flag was cleared above, so this is the stored image even if it was drawn in
    // front until now.
    const image_id old_image = get_image();
    const koord pos = get_pos().get_2d();
    const slope_t::type way_slope = gr->get_weg_hang();
    if (!desc) {
        image = IMG_EMPTY;
    } else if (way_slope != slope_t::flat) {
        image = desc->get_slope_image_id(way_slope, snow);
    } else if (gr->hat_wege()) {
        // Above a way the diagonal images serve as crossing images, chosen by the way's axis:
        // northeast over an east-west way, southeast over any other.
        const weg_t* w = gr->get_weg_nr(0);
        const bool east_west = w && ribi_t::is_straight_ew(w->get_ribi());
        image = desc->get_diagonal_image_id(east_west ? ribi_t::northeast : ribi_t::southeast, snow);
        is_crossing = true;
    } else if (ribi_t::is_straight(ribi) && !ribi_t::is_single(ribi) && ((pos.x + pos.y) & 1)) {
        // A straight run alternates between two images by the parity of x + y: square (4,3) adds
        // up to 7 and gets this one, (4,4) adds up to 8 and gets the plain one below.
        image = desc->get_diagonal_image_id(
            ribi_t::is_straight_ns(ribi) ? ribi_t::northwest : ribi_t::southwest, snow);
    } else {
        image = desc->get_image_id(ribi, snow);
    }
    if (get_image() != old_image) mark_image_dirty(old_image, 0);
}

void leitung_t::rotate90() {
    obj_t::rotate90();
    ribi = ribi_t::rotate90(ribi);
}

void leitung_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    const uint64 demand = net ? net->get_demand() : 0;
    const uint64 supply = net ? net->get_supply() : 0;
    // The ratio is in 16.16 fixed point: 32768 * 100 >> 16 gives 50 percent. The shifts to
    // megawatts below drop the fraction, so 8191 units show as 1 MW.
    const sint64 usage = net ? ((sint64)net->get_normal_demand() * 100) >> FRACTION_PRECISION : 0;
    buf.printf(translator::translate("Net ID: %p"), (const void*)net);
    buf.append("\n");
    buf.printf(translator::translate("Demand: %.0f MW"), (double)(demand >> POWER_TO_MW));
    buf.append("\n");
    buf.printf(translator::translate("Generation: %.0f MW"), (double)(supply >> POWER_TO_MW));
    buf.append("\n");
    buf.printf(translator::translate("Usage: %.0f %%"), (double)usage);
}

void leitung_t::rdwr(loadsave_t* file) {
    file->start_tag("leitung_t");
    if (file->is_loading()) net = nullptr;
    obj_t::rdwr(file);
    // Records older than 120.4 hold one more number, which is read and dropped to keep the
    // following fields in place.
    if (file->is_version_less(120, 4)) {
        uint32 dummy = 0;
        file->rdwr_long(dummy);
    }
    // Only plain lines store the name of their type; transformers keep the default type from the
    // constructor.
    if (get_typ() == leitung) {
        if (file->is_version_atleast(102, 3)) {
            if (file->is_saving()) {
                const char* name = desc ? desc->get_name() : "";
                file->rdwr_str(name);
            } else {
                char name[128] = {};
                file->rdwr_str(name, sizeof(name));
                // After a read error the name is not looked up, and desc keeps its default.
                if (!file->is_error()) desc = find_powerline(name);
            }
        } else if (file->is_loading()) {
            desc = way_builder_t::leitung_desc;
        }
    }
    file->end_tag("leitung_t");
}
