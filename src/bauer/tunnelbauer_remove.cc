// The tunnel builder's removal: a whole tunnel found through its ways from any one tile, checked
// first, then its inner floors taken out and its portals turned back into land.
#include <bit>

#include "bauer/tunnelbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/marker.h"
#include "descriptor/tunnel_desc.h"
#include "gui/reliefkarte.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/leitung2.h"
#include "obj/tunnel.h"
#include "tpl/vector_tpl.h"

namespace {
const char* const MSG_NOT_FREE = "Der Tunnel ist nicht frei!\n";

void redraw(grund_t* gr) {
    if (!gr) return;
    gr->calc_image();
    gr->mark_image_dirty();
}

// The portal images beside a broad portal follow its removal.
void redraw_tunnel_at(koord3d pos) {
    const grund_t* gr = karte_t::world->lookup(pos);
    if (obj_t* t = gr ? gr->suche_obj(obj_t::tunnel) : nullptr) t->calc_image();
}
} // namespace

const char* tunnel_builder_t::remove(player_t* player, koord3d start, waytype_t wegtyp, bool remove_all) {
    karte_t* welt = karte_t::world;
    grund_t* first = welt ? welt->lookup(start) : nullptr;
    // Anything else would be taken for a portal and turned into land.
    if (!first || !first->ist_tunnel()) return MSG_NOT_FREE;
    const bool power = wegtyp == powerline_wt;
    const waytype_t search_wt = power ? invalid_wt : wegtyp;
    marker_t& marker = marker_t::instance(welt->get_size().x, welt->get_size().y);

    // Every tile is visited and checked before anything changes. New entries go to the back
    // and are walked from there.
    vector_tpl<koord3d> pending;
    vector_tpl<grund_t*> ends;
    vector_tpl<grund_t*> inner;
    pending.append(start);
    marker.mark(first);
    while (!pending.empty()) {
        grund_t* g = welt->lookup(pending.pop_back());
        ribi_t::ribi search = ribi_t::all;
        if (g->ist_karten_boden()) {
            // From a portal only into the hill: the search never leaves the tunnel.
            ends.append(g);
            search = ribi_type(g->get_grund_hang());
        } else {
            inner.append(g);
        }
        if (g->kann_alle_obj_entfernen(player)) return MSG_NOT_FREE;
        ribi_t::ribi r = ribi_t::none;
        if (!power) {
            r = g->get_weg_ribi_unmasked(wegtyp);
        } else if (const obj_t* lt = g->get_leitung()) {
            r = static_cast<const leitung_t*>(lt)->get_ribi();
        }
        if (!remove_all && std::popcount((unsigned)r) >= 3)
            return "This tunnel branches. You can try Control+Click to remove.";
        for (ribi_t::ribi dir : ribi_t::nsew) {
            if (!(search & dir)) continue;
            grund_t* to = nullptr;
            if (!g->get_neighbour(to, search_wt, dir) || marker.is_marked(to)) continue;
            // Only tunnel grounds belong to the tunnel (a power line search accepts any ground).
            if (!to->ist_tunnel() || (power && !to->get_leitung())) continue;
            pending.append(to->get_pos());
            marker.mark(to);
        }
    }

    for (uint32 i = inner.get_count(); i-- > 0;) {
        grund_t* g = inner[i];
        const koord k = g->get_pos().get_2d();
        if (weg_t* w2 = g->get_weg_nr(1))
            g->remove_everything_from_way(player, w2->get_waytype(), ribi_t::none);
        g->remove_everything_from_way(player, wegtyp, ribi_t::none);
        g->obj_loesche_alle(player);
        g->mark_image_dirty();
        welt->access(k)->boden_entfernen(g);
        delete g;
        reliefkarte_t::get_karte()->calc_map_pixel(k);
    }

    for (uint32 i = ends.get_count(); i-- > 0;) {
        grund_t* g = ends[i];
        const koord3d pos = g->get_pos();
        const slope_t::type h = g->get_grund_hang();
        const ribi_t::ribi into = ribi_type(h);
        if (power) {
            if (obj_t* t = g->suche_obj(obj_t::tunnel)) {
                t->cleanup(player);
                g->delete_obj(t);
            }
            if (leitung_t* lt = static_cast<leitung_t*>(g->get_leitung()); lt && !(lt->get_ribi() & ~into)) {
                lt->cleanup(player);
                g->delete_obj(lt);
            }
        } else {
            const ribi_t::ribi keep = (ribi_t::ribi)(ribi_t::all & ~into);
            if (weg_t* w2 = g->get_weg_nr(1)) g->remove_everything_from_way(player, w2->get_waytype(), keep);
            const ribi_t::ribi b = (ribi_t::ribi)(g->get_weg_ribi_unmasked(wegtyp) & keep);
            const tunnel_t* t = static_cast<const tunnel_t*>(g->suche_obj(obj_t::tunnel));
            const uint8 broad = t ? t->get_broad_type() : 0;
            g->remove_everything_from_way(player, wegtyp, b);
            // A portal whose last way went is replaced by land there, tunnel piece and all.
            const bool replaced = !welt->lookup_kartenboden(pos.get_2d())->ist_tunnel();
            if (!replaced) {
                if (obj_t* piece = g->suche_obj(obj_t::tunnel)) {
                    piece->cleanup(player);
                    g->delete_obj(piece);
                }
            }
            const ribi_t::ribi d = ribi_t::rotate90(into);
            if (broad & 1) redraw_tunnel_at(pos + koord(d));
            if (broad & 2) redraw_tunnel_at(pos + koord(ribi_t::backward(d)));
            if (replaced) {
                redraw(welt->lookup_kartenboden(pos.get_2d() + koord(h)));
                continue;
            }
            if (weg_t* w = g->get_weg_nr(0)) {
                w->set_desc(w->get_desc());
                w->set_ribi(b);
            }
            if (weg_t* w2 = g->get_weg_nr(1)) w2->set_ribi(b);
        }
        grund_t* land = new boden_t(pos, h);
        land->take_obj_from(g);
        welt->access(pos.get_2d())->kartenboden_setzen(land, false);
        if (obj_t* lt = land->get_leitung()) lt->finish_rd();
        redraw(welt->lookup_kartenboden(pos.get_2d() + koord(h)));
    }
    return nullptr;
}
