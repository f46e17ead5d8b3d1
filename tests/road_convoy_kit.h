// Test kit for road convoys made of real road vehicles in the convoy test world, and a city car
// stand-in that only says which lane it drives on.
#pragma once

#include "convoy_kit.h"
#include "vehicle/road_vehicle.h"

// A city car standing on a tile: object type road_user, on the passing lane when overtaking.
class lane_car_t : public vehicle_base_t {
public:
    lane_car_t(koord3d pos, bool overtaking) : vehicle_base_t(pos), overtaking(overtaking) {}
    typ get_typ() const override { return road_user; }
    waytype_t get_waytype() const override { return road_wt; }
    bool is_overtaking() const override { return overtaking; }

private:
    bool overtaking;
};

class road_convoy_world : public convoy_world {
protected:
    // A convoy of n road vehicles of spec at pos, not on the map, with a road schedule.
    convoihandle_t road_convoy(koord3d pos, int n = 1, vehicle_spec_t spec = {},
                               const std::vector<koord3d>& entries = {}) {
        convoi_t* cnv = new convoi_t(owner);
        const vehicle_desc_t* d = desc(spec);
        for (int i = 0; i < n; i++) {
            vehicle_t* v = new road_vehicle_t(pos, d, owner, nullptr);
            v->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(v);
        }
        schedule_t* s = new truck_schedule_t();
        for (const koord3d& k : entries) s->append(world->lookup(k));
        s->finish_editing();
        cnv->set_schedule(s);
        made.push_back(cnv->get_handle());
        return cnv->get_handle();
    }
    strasse_t* road_at(sint16 x, sint16 y) { return static_cast<strasse_t*>(ground(x, y)->get_weg(road_wt)); }
};
