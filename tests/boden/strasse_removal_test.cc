// Removing a road that road vehicles hold: the vehicles give up all their reserved tiles.
#include <gtest/gtest.h>

#include "convoy_kit.h"
#include "vehicle/road_vehicle.h"

namespace {

class road_removal_test : public convoy_world {};

TEST_F(road_removal_test, a_removed_road_releases_the_whole_reservation_of_its_vehicles) {
    draw({"######"});
    convoi_t* cnv = new convoi_t(owner);
    made.push_back(cnv->get_handle());
    road_vehicle_t* v = new road_vehicle_t(at(0, 0), desc({}), owner, nullptr);
    // The vehicle never stands on a ground in this test; only its reservations touch the roads.
    v->set_flag(obj_t::not_on_map);
    cnv->add_vehikel(v);
    route_t* r = cnv->access_route();
    for (sint16 x = 0; x < 6; x++) r->append(at(x, 0));
    // The route holds at(x, 0) at index x, so the index is moved by hand to each tile before it is
    // reserved.
    v->route_index = 1;
    ASSERT_TRUE(v->reserve_tile(ground(1, 0)));
    v->route_index = 2;
    ASSERT_TRUE(v->reserve_tile(ground(2, 0)));
    // Looked up before the removal: only the road at x = 1 goes, so this pointer stays valid for
    // the later check.
    const strasse_t* far = static_cast<const strasse_t*>(ground(2, 0)->get_weg(road_wt));
    auto holds = [&](const strasse_t* s) {
        // Holding one of the four quarters already counts.
        for (int q = 0; q < 4; q++)
            if (s->get_reserved_by(q) == v) return true;
        return false;
    };
    ASSERT_TRUE(holds(far));

    ground(1, 0)->weg_entfernen(road_wt, true);
    EXPECT_FALSE(holds(far)) << "the tile beyond the removed road is released too";
    EXPECT_TRUE(v->get_reserving_tiles().empty());
}

} // namespace
