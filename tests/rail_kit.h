// Test kit for trains: the convoy kit's text world with signals and rail stops, real rail
// vehicles, and a stepper that moves a train tile by tile through its entry test. Extra row
// characters (all rail): 'S' plain signal, 'P' pre-signal, 'Q' priority signal, 'L' long-block
// signal, 'C' choose signal, 'E' end-of-choose-area sign, 'T' rail tile of stop T.
#pragma once

#include <string>
#include <vector>

#include "convoy_kit.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "obj/roadsign.h"
#include "obj/signal.h"
#include "vehicle/rail_vehicle.h"

class rail_world : public convoy_world {
protected:
    std::vector<roadsign_desc_t*> sign_descs;

    void TearDown() override {
        clear_world();
        roadsign_t::clear_descs();
        for (roadsign_desc_t* d : sign_descs) infra_test::free_tree(d);
        sign_descs.clear();
        convoy_world::TearDown();
    }

    // A registered rail sign type with those flags.
    const roadsign_desc_t* sign_type(const char* name, uint16 flags) {
        pak_bytes_t b;
        b.version(5).u16(0).s32(500).u16(flags).s8(0).u8((uint8)track_wt).u16(0).u16(65535);
        roadsign_desc_t* d =
            infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
        std::vector<image_id> ids(16, IMG_EMPTY);
        infra_test::set_children(d, {infra_test::text(name), nullptr, infra_test::image_list(ids)});
        sign_descs.push_back(d);
        roadsign_t::register_desc(d);
        return d;
    }

    static uint16 flags_of(char c) {
        using r = roadsign_desc_t;
        switch (c) {
        case 'S':
            return r::SIGN_SIGNAL;
        case 'P':
            return r::SIGN_SIGNAL | r::SIGN_PRE_SIGNAL;
        case 'Q':
            return r::SIGN_SIGNAL | r::SIGN_PRIORITY_SIGNAL;
        case 'L':
            return r::SIGN_SIGNAL | r::SIGN_LONGBLOCK_SIGNAL;
        case 'C':
            return r::SIGN_SIGNAL | r::CHOOSE_SIGN;
        case 'E':
            return r::END_OF_CHOOSE_AREA;
        default:
            return 0;
        }
    }

    // Draws the rows; signals and signs face both ways along their track, so they mask nothing.
    void draw_rails(const std::vector<std::string>& rows) {
        std::vector<std::string> plain = rows;
        for (std::string& row : plain)
            for (char& c : row)
                if (flags_of(c) || c == 'T') c = '=';
        draw(plain);
        std::map<char, const roadsign_desc_t*> types;
        for (sint16 y = 0; y < (sint16)rows.size(); y++)
            for (sint16 x = 0; x < (sint16)rows[y].size(); x++) {
                const char c = rows[y][x];
                grund_t* gr = ground(x, y);
                if (c == 'T') {
                    halthandle_t& s = stops['T'];
                    if (!s.is_bound()) s = haltestelle_t::create(koord(x, y), owner);
                    s->add_grund(gr);
                }
                if (!flags_of(c)) continue;
                if (!types.count(c)) types[c] = sign_type(std::string(1, c).c_str(), flags_of(c));
                const ribi_t::ribi dirs = gr->get_weg(track_wt)->get_ribi_unmasked();
                roadsign_t* sign = c == 'E' ? new roadsign_t(owner, gr->get_pos(), dirs, types[c])
                                            : new signal_t(owner, gr->get_pos(), dirs, types[c]);
                gr->obj_add(sign);
                sign->finish_rd();
            }
    }

    schiene_t* track(sint16 x, sint16 y) const {
        return static_cast<schiene_t*>(ground(x, y)->get_weg(track_wt));
    }
    signal_t* signal(sint16 x, sint16 y) const {
        return static_cast<signal_t*>(ground(x, y)->suche_obj(obj_t::signal));
    }
    bool held_by(sint16 x, sint16 y, convoihandle_t c) const {
        return track(x, y)->get_reserved_convoi() == c;
    }

    // A one-vehicle train standing on the first point of the route (which it holds), driving
    // along the route's points; made of kind V.
    template <class V = rail_vehicle_t>
    convoihandle_t train(const std::vector<koord3d>& route_pts,
                         const vehicle_spec_t& spec = {.wt = track_wt}) {
        convoi_t* cnv = new convoi_t(owner);
        made.push_back(cnv->get_handle());
        const vehicle_desc_t* d = desc(spec);
        V* v = new V(route_pts.front(), d, owner, nullptr);
        cnv->add_vehikel(v);
        schedule_t* s = new train_schedule_t();
        s->append(world->lookup(route_pts.back()));
        s->finish_editing();
        cnv->set_schedule(s);
        route_t* r = cnv->access_route();
        r->clear();
        for (const koord3d& k : route_pts) r->append(k);
        v->route_index = 1;
        v->set_pos(route_pts.front());
        v->pos_next = route_pts.size() > 1 ? route_pts[1] : route_pts[0];
        v->direction = ribi_type(route_pts[0], v->pos_next);
        world->lookup(route_pts.front())->obj_add(v);
        track_at(route_pts.front())->reserve(cnv->get_handle(), ribi_t::none);
        cnv->set_state(convoi_t::DRIVING);
        return cnv->get_handle();
    }
    schiene_t* track_at(koord3d k) const {
        return static_cast<schiene_t*>(world->lookup(k)->get_weg(track_wt));
    }

    // The points of row y from x0 to x1 (either way).
    std::vector<koord3d> row(sint16 y, sint16 x0, sint16 x1) const {
        std::vector<koord3d> pts;
        for (sint16 x = x0;; x = (sint16)(x0 < x1 ? x + 1 : x - 1)) {
            pts.push_back(at(x, y));
            if (x == x1) break;
        }
        return pts;
    }

    static rail_vehicle_t* lead(convoihandle_t c) { return static_cast<rail_vehicle_t*>(c->front()); }

    // Reserves the first block as a train does when it starts.
    static bool start_block(convoihandle_t c) {
        uint16 sig, cr;
        rail_vehicle_t* v = lead(c);
        if (!v->block_reserver(c->get_route(), 0, sig, cr, 0, true, false)) return false;
        c->set_next_stop_index(std::min(sig, cr));
        return true;
    }

    // One hop of the train through its entry test: true when it moved. A refused train waits.
    bool hop(convoihandle_t c) {
        rail_vehicle_t* v = lead(c);
        const route_t* r = c->get_route();
        if (v->route_index >= r->get_count()) return false;
        grund_t* gr = world->lookup(r->at(v->route_index));
        sint32 restart = -1;
        if (!v->can_enter_tile(gr, restart, 0)) {
            c->set_state(convoi_t::WAITING_FOR_CLEARANCE);
            return false;
        }
        c->set_state(convoi_t::DRIVING);
        v->leave_tile();
        v->set_pos(gr->get_pos());
        v->route_index++;
        if (v->route_index < r->get_count()) v->pos_next = r->at(v->route_index);
        v->enter_tile(gr);
        return true;
    }
    // Hops up to n times; the number of hops made.
    int drive(convoihandle_t c, int n) {
        int made_hops = 0;
        while (made_hops < n && hop(c)) made_hops++;
        return made_hops;
    }
    // Removes a train from the map with its reservation.
    void remove_train(convoihandle_t c) {
        for (convoihandle_t& m : made)
            if (m == c) m = convoihandle_t();
        c->destroy();
    }
};
