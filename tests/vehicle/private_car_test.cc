// City cars: the dated list of types, creation on a road, the savegame record with its older
// forms and broken input, and destruction.
#include "vehicle/private_car.h"

#include <gtest/gtest.h>
#include <string>

#include "../test_objects.h"
#include "../utils/log_capture.h"
#include "dataobj/objlist.h"
#include "traffic_kit.h"
#include "utils/cbuffer.h"

namespace {

// A city car whose fields a test may set.
class car_probe_t : public private_car_t {
public:
    using private_car_t::private_car_t;
    // Fills consecutive ring slots from index on and makes index the current one; the slots
    // outside that run keep their old contents. With index 3 and three tiles, slots 3, 4 and 5 are
    // written. The ring has 255 slots, so index plus the number of tiles must not exceed 255.
    void set_route(uint8 index, std::initializer_list<koord3d> tiles) {
        route_index = index;
        uint8 i = index;
        for (const koord3d& k : tiles) route[i++] = k;
    }
    // The tick count is no parameter but fixed at 99, a value other than 0, so that the round trip
    // can tell that it is kept in the live car and comes back as 0 in the loaded one.
    void set_lanes(sint8 affinity, uint8 end, bool cross, sint8 yield, bool requested) {
        lane_affinity = affinity;
        lane_affinity_end_index = end;
        next_cross_lane = cross;
        request_cross_ticks = 99;
        yielding_quit_index = yield;
        requested_change_lane = requested;
    }
    void set_jam(uint32 ms, koord3d prev) {
        ms_traffic_jam = ms;
        pos_prev = prev;
    }
    void set_desc(const citycar_desc_t* d) { desc = d; }
    void set_weg_next(uint32 w) { weg_next = w; }
};

class private_car_test : public traffic_world {
protected:
    void SetUp() override {
        traffic_world::SetUp();
        draw({"#####", "#####", "#####"});
        add_fixture_types();
    }
    car_probe_t* probe(sint16 x, sint16 y) {
        grund_t* gr = ground(x, y);
        car_probe_t* car = new car_probe_t(gr);
        gr->obj_add(car);
        return car;
    }
    // The city car count of the current month for the whole world. Tests compare it with a value
    // taken just before, so cars that already exist do not matter.
    sint64 counted() const { return world->get_finance_history_month(0, karte_t::WORLD_CITYCARS); }
    // Saves car as a record at version and reads it back into a car handed to check (then
    // deleted); false when the stream reported an error.
    bool round_trip(private_car_t& car, const char* version, const std::function<void(private_car_t&)>& check,
                    loadsave_t::mode_t mode = loadsave_t::binary) {
        return save_round_trip(
            "private_car", mode, version, [&](loadsave_t* f) { car.rdwr(f); },
            [&](loadsave_t* f) {
                // The loaded car lives only inside this lambda and never enters a tile's object
                // list, so it gets its position by hand before the check looks at it.
                private_car_t loaded(f);
                loaded.set_pos(car.get_pos());
                check(loaded);
                // Set only after check has run: the test of broken rings reads this same flag to
                // see whether loading dropped the car, and setting it earlier would hide the
                // answer.
                loaded.set_flag(obj_t::not_on_map);
            });
    }
};

TEST_F(private_car_test, the_dated_list_orders_by_introduction_speed_and_name) {
    // Dates are months counted as year * 12, so this is month 23520. The types below sit on both
    // sides of it: an introduction at now is already in the list and one at now + 1 is not, while
    // a retirement at now is already out and one at now + 1 still in.
    const uint16 now = 1960 * 12;
    private_car_t::clear_descs();
    make_citycar("Beta car", 80);
    make_citycar("Alpha car", 50);
    make_citycar("Able car", 50, 3);
    make_citycar("Early", 100, 1, 1940 * 12);
    make_citycar("Leaving", 10, 1, 1945 * 12, now + 1);
    make_citycar("Gone", 10, 1, 1945 * 12, now);
    make_citycar("New", 10, 1, now);
    make_citycar("Future", 10, 1, now + 1);
    auto names = [] {
        std::string s;
        for (const citycar_desc_t* d : private_car_t::get_timeline_list())
            s += std::string(d->get_name()) + ";";
        return s;
    };
    private_car_t::build_timeline_list(now);
    EXPECT_EQ(names(), "Early;Leaving;Able car;Alpha car;Beta car;New;");
    // Able car has weight 3 and the five other listed types 1 each, which gives 8. Gone and Future
    // add nothing, as the sum covers only the types in the dated list.
    EXPECT_EQ(private_car_t::get_timeline_list().get_sum_weight(), 8u);
    // Without timeline every type, in the same order.
    private_car_t::build_timeline_list(0);
    EXPECT_EQ(names(), "Early;Gone;Leaving;Able car;Alpha car;Beta car;New;Future;");
    private_car_t::clear_descs();
    private_car_t::build_timeline_list(now);
    EXPECT_TRUE(private_car_t::list_empty());
}

TEST_F(private_car_test, a_new_car_starts_slow_with_a_fresh_ring_and_is_counted) {
    const sint64 before = counted();
    private_car_t* car = place_car(2, 1);
    EXPECT_EQ(counted(), before + 1);
    EXPECT_EQ(car->get_current_speed(), private_car_t::START_SPEED);
    EXPECT_EQ(car->get_route().get_count(), 255u);
    EXPECT_EQ(car->get_route_index(), 0);
    // Slot 0 repeats the tile the car is already heading for; the slots after it are still to be
    // filled and hold the invalid position.
    EXPECT_EQ(car->get_route()[0], car->pos_next);
    EXPECT_EQ(car->get_route()[1], koord3d::invalid);
    EXPECT_EQ(car->get_pos_prev(), koord3d::invalid);
    EXPECT_EQ(car->get_yielding_quit_index(), -1);
    EXPECT_EQ(car->get_lane_affinity(), 0);
    // The ring's slots run from 0 to 254, so 255 lies one past the last of them.
    EXPECT_EQ(car->get_lane_affinity_end_index(), 255);
    EXPECT_EQ(car->get_tiles_overtaking(), 0);
    EXPECT_EQ(car->get_max_power_speed(), 0);
    EXPECT_EQ(car->get_player_nr(), 1);
    EXPECT_TRUE(car->get_desc() == alpha || car->get_desc() == beta);
    EXPECT_EQ(car->get_image(), car->get_desc()->get_image_id(ribi_t::get_dir(car->direction)));
    EXPECT_EQ(car->get_overtaker(), static_cast<overtaker_t*>(car));
    // The tile's list holds a plain pointer, so the car must leave it before the delete. Once the
    // car is gone, the monthly count is back at its earlier value.
    ground(2, 1)->obj_remove(car);
    delete car;
    EXPECT_EQ(counted(), before);
}

TEST_F(private_car_test, the_lifetime_saturates_instead_of_wrapping) {
    // The lifetime is the duration shifted left by 20 bits. 2047 << 20 is 2146435072 and still
    // fits a sint32, while 2048 << 20 would be 2^31, one more than INT32_MAX, and is capped. A
    // negative duration is not capped: -1 gives -1048576.
    const struct {
        sint32 duration;
        sint32 life;
    } cases[] = {
        {36, 36 << 20}, {2047, 2047 << 20}, {2048, INT32_MAX}, {1 << 30, INT32_MAX}, {-1, -(1 << 20)}};
    for (const auto& c : cases) {
        // The lifetime is fixed when the car is created, so the setting has to be changed before
        // the car is placed.
        world->get_settings().set_stadtauto_duration(c.duration);
        private_car_t* car = place_car(1, 1);
        EXPECT_EQ(car->get_time_to_life(), c.life) << c.duration;
        ground(1, 1)->obj_remove(car);
        delete car;
    }
}

TEST_F(private_car_test, the_record_round_trips_and_saving_changes_nothing_live) {
    car_probe_t* car = probe(2, 1);
    car->set_desc(beta);
    car->set_current_speed(300);
    // A value wider than 16 bits: the record keeps only the low half, so 0x10005 loads as 5, while
    // the live car must still hold all of it after the save.
    car->set_weg_next(0x10005);
    car->set_route(3, {koord3d(3, 1, 0), koord3d(4, 1, 0), koord3d(4, 2, 0)});
    car->set_lanes(-1, 7, true, 5, true);
    car->set_jam(777, koord3d(1, 1, 0));
    car->set_tiles_overtaking(2);
    // A copy rather than a reference, so that the loaded ring is compared with the state before
    // the first save even if a save altered the live ring.
    const vector_tpl<koord3d> route = car->get_route();
    // Binary comes a second time after xml, to show that the earlier saves left nothing behind in
    // the car that changes a later record.
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml, loadsave_t::binary}) {
        SCOPED_TRACE(mode);
        EXPECT_TRUE(round_trip(
            *car, "0.120.8.22",
            [&](private_car_t& loaded) {
                EXPECT_EQ(loaded.get_desc(), beta);
                EXPECT_EQ(loaded.get_image(), beta->get_image_id(ribi_t::get_dir(car->direction)));
                EXPECT_EQ(loaded.get_disp_lane(), car->get_disp_lane());
                EXPECT_EQ(loaded.get_current_speed(), 301); // a loaded car never starts at 0
                EXPECT_EQ(loaded.get_route_index(), 3);
                // Slots 3 to 5 hold the tiles set above; the other slots among the first 15 must
                // come back unchanged too, including slot 0, which the constructor filled.
                for (uint32 i = 0; i < 15; i++) EXPECT_EQ(loaded.get_route()[i], route[i]) << i;
                EXPECT_EQ(loaded.get_lane_affinity(), -1);
                EXPECT_EQ(loaded.get_lane_affinity_end_index(), 7);
                EXPECT_TRUE(loaded.has_next_cross_lane_request());
                EXPECT_EQ(loaded.get_request_cross_ticks(), 0u); // not stored
                EXPECT_EQ(loaded.get_yielding_quit_index(), 5);
                EXPECT_TRUE(loaded.get_requested_change_lane());
                EXPECT_EQ(loaded.get_tiles_overtaking(), 2);
                EXPECT_TRUE(loaded.is_overtaking());
                EXPECT_EQ(loaded.get_ms_traffic_jam(), 777u);
                EXPECT_EQ(loaded.get_pos_prev(), koord3d(1, 1, 0));
                EXPECT_EQ(loaded.get_weg_next(), 5u);
                EXPECT_EQ(loaded.get_max_power_speed(), 0);
            },
            mode));
        // Saving leaves the live car as it was, however often it is saved.
        EXPECT_EQ(car->get_current_speed(), 300);
        EXPECT_EQ(car->get_weg_next(), 0x10005u);
        EXPECT_EQ(car->get_request_cross_ticks(), 99u);
    }
}

TEST_F(private_car_test, older_editions_load_with_a_fresh_ring) {
    car_probe_t* car = probe(2, 1);
    // The current slot 4 holds the next tile and slot 5 the one after it. An old record has room
    // for a single target, which is the tile in slot 5; on loading it goes to slot 1, behind the
    // next tile in slot 0. The index 4 itself is lost.
    car->set_route(4, {car->pos_next, koord3d(4, 1, 0)});
    // None of these values is a default, so the checks below can tell a field that was reset from
    // one that was read.
    car->set_lanes(1, 7, true, 5, true);
    car->set_jam(777, koord3d(1, 1, 0));
    // Edition 16: the ring but no jam time nor previous tile.
    EXPECT_TRUE(round_trip(*car, "0.120.8.16", [&](private_car_t& loaded) {
        EXPECT_EQ(loaded.get_route_index(), 4);
        EXPECT_EQ(loaded.get_ms_traffic_jam(), 0u);
        EXPECT_EQ(loaded.get_pos_prev(), koord3d::invalid);
    }));
    // Edition 15 and older: only the old target, stored into slot 1.
    for (const char* version : {"0.120.8.15", "0.111.0"}) {
        SCOPED_TRACE(version);
        EXPECT_TRUE(round_trip(*car, version, [&](private_car_t& loaded) {
            EXPECT_EQ(loaded.get_route_index(), 0);
            EXPECT_EQ(loaded.get_route()[0], loaded.pos_next);
            EXPECT_EQ(loaded.get_route()[1], koord3d(4, 1, 0));
            EXPECT_EQ(loaded.get_route()[4], koord3d::invalid);
            EXPECT_EQ(loaded.get_lane_affinity(), 0);
            EXPECT_EQ(loaded.get_lane_affinity_end_index(), 255);
            EXPECT_FALSE(loaded.has_next_cross_lane_request());
            EXPECT_EQ(loaded.get_yielding_quit_index(), -1);
            EXPECT_FALSE(loaded.get_requested_change_lane());
            // The probe's speed was never set, so it was saved at START_SPEED; loading adds 1 here
            // just as it turns 300 into 301 in the current edition.
            EXPECT_EQ(loaded.get_current_speed(), private_car_t::START_SPEED + 1);
        }));
    }
}

TEST_F(private_car_test, a_lost_type_loads_as_a_random_one_and_without_types_the_car_is_dropped) {
    const citycar_desc_t* lost = make_citycar("Lost car", 60);
    car_probe_t* car = probe(2, 1);
    car->set_desc(lost);
    objlist_t saved;
    // The car moves from the tile's list to a list of its own, because a type that cannot be
    // replaced is handled by the list: it reads the record but does not keep the car.
    ground(2, 1)->obj_remove(car);
    saved.add(car);
    struct case_t {
        bool others_available;
        uint8 objects_read;
        const char* message;
    };
    for (const case_t& c : {case_t{true, 1, "trying random stadtauto object type"},
                            case_t{false, 0, "no private car objects found in PAK files"}}) {
        objlist_t loaded;
        log_capture_t log;
        // Taken anew in each pass, so that the result does not depend on what the previous pass
        // left in the count.
        const sint64 before = counted();
        // A dropped car is no stream error: the round trip succeeds in both cases.
        EXPECT_TRUE(save_round_trip(
            "private_car_list", loadsave_t::binary, "0.120.8.22",
            [&](loadsave_t* f) {
                saved.rdwr(f, car->get_pos());
                // Runs after the record is written and before it is read, so the saved name no
                // longer matches a registered type. The dated list is rebuilt below because a
                // random replacement is drawn from it; without types it is empty.
                private_car_t::clear_descs();
                if (c.others_available) {
                    private_car_t::register_desc(alpha);
                    private_car_t::register_desc(beta);
                }
                private_car_t::build_timeline_list(world->get_timeline_year_month());
            },
            [&](loadsave_t* f) { loaded.rdwr(f, car->get_pos()); }));
        ASSERT_EQ(loaded.get_top(), c.objects_read);
        EXPECT_NE(log.text().find(c.message), std::string::npos);
        if (c.objects_read) {
            const private_car_t* got = static_cast<const private_car_t*>(loaded.bei(0));
            EXPECT_TRUE(got->get_desc() == alpha || got->get_desc() == beta);
            EXPECT_EQ(counted(), before + 1);
        } else {
            EXPECT_EQ(counted(), before);
        }
        private_car_t::register_desc(lost);
    }
    // The list must give the car up before the delete, or it would be left with a pointer to a
    // deleted object.
    saved.remove(car);
    car->set_flag(obj_t::not_on_map);
    delete car;
}

TEST_F(private_car_test, broken_rings_are_repaired_or_the_car_dropped) {
    car_probe_t* car = probe(2, 1);
    struct case_t {
        const char* what;
        uint8 route_index;
        koord3d slot;
        uint16 look_forward;
        bool dropped;
        uint8 loaded_index;
        koord3d loaded_slot;
    };
    const koord3d off_map(400, 2, 0);
    // The look-ahead setting gives the length of the ring in the record. 300 exceeds the 255 slots
    // a car holds, so that car is dropped. A length of 1 is raised to 2, which gives slots 0 and 1
    // and keeps index 1 valid. Index 200 lies outside a ring of 15 and falls back to 0. The x of
    // 400 is outside a map 5 tiles wide, so only that slot is made invalid.
    const case_t cases[] = {
        {"index past the ring", 200, koord3d(3, 1, 0), 15, false, 0, koord3d::invalid},
        {"slot off the map", 2, off_map, 15, false, 2, koord3d::invalid},
        {"ring longer than a car holds", 2, koord3d(3, 1, 0), 300, true, 2, koord3d(3, 1, 0)},
        {"ring below 2 is read as 2", 1, koord3d(3, 1, 0), 1, false, 1, koord3d(3, 1, 0)},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        car->set_route(c.route_index, {c.slot});
        world->get_settings().set_citycar_max_look_forward(c.look_forward);
        log_capture_t log;
        EXPECT_TRUE(round_trip(*car, "0.120.8.22", [&](private_car_t& loaded) {
            EXPECT_EQ(loaded.get_flag(obj_t::not_on_map), c.dropped);
            // The remaining fields of a dropped car are not specified, so nothing more is
            // compared.
            if (c.dropped) return;
            EXPECT_EQ(loaded.get_route_index(), c.loaded_index);
            // After the fallback to index 0 the current slot holds the car's next tile, which is
            // known only once the car is loaded; the table cannot name it, so its slot column is
            // not used for that row.
            EXPECT_EQ(loaded.get_route()[loaded.get_route_index()],
                      c.route_index == 200 ? loaded.pos_next : c.loaded_slot);
        }));
        if (c.dropped) {
            EXPECT_NE(log.text().find("longer than"), std::string::npos);
        }
        // Empties the slot again, so that the next case starts without this one's tile in the
        // ring.
        car->set_route(c.route_index, {koord3d::invalid});
    }
    world->get_settings().set_citycar_max_look_forward(15);
}

TEST_F(private_car_test, a_type_name_longer_than_the_buffer_is_a_read_error) {
    const std::string name(300, 'x');
    car_probe_t* car = probe(2, 1);
    car->set_desc(make_citycar(name.c_str(), 60));
    // The 300 characters are written without complaint; it is the reading side that finds the name
    // too long and reports the error on the stream.
    EXPECT_FALSE(round_trip(*car, "0.120.8.22", [](private_car_t&) {}));
    car->set_desc(alpha);
}

TEST_F(private_car_test, info_names_type_speeds_and_maker) {
    car_probe_t* car = probe(2, 1);
    car->set_desc(make_citycar("Made car", 64, 1, INTRO, RETIRE, 100, "Jor Motors"));
    car->set_current_speed(128);
    cbuffer_t buf;
    car->info(buf);
    const std::string text = buf.get_str();
    // Searched as one piece, which also fixes the order of the lines. The internal speed 128 is
    // shown converted, as 10, while the type's top speed 64 appears as given. The maker is looked
    // for separately, so its place in the text is left open.
    EXPECT_NE(text.find("Made car\nspeed 10\nmax_speed 64\ndx:"), std::string::npos) << text;
    EXPECT_NE(text.find("Jor Motors"), std::string::npos) << text;
}

TEST_F(private_car_test, a_quarter_turn_turns_ring_reservations_and_previous_tile) {
    car_probe_t* car = probe(2, 1);
    car->set_route(0, {koord3d(3, 1, 0), koord3d(4, 1, 0)});
    car->set_jam(0, koord3d(1, 1, 0));
    car->rotate90();
    // (x, y) -> (size.y - 1 - y, x) on a 5 x 3 map.
    EXPECT_EQ(car->get_route()[0], koord3d(1, 3, 0));
    // With size.y = 3, the tile (4, 1) turns to (3 - 1 - 1, 4) = (1, 4). An unused slot must stay
    // invalid instead of being turned like a real position, and (1, 1) happens to map onto itself.
    EXPECT_EQ(car->get_route()[1], koord3d(1, 4, 0));
    EXPECT_EQ(car->get_route()[2], koord3d::invalid);
    EXPECT_EQ(car->get_pos_prev(), koord3d(1, 1, 0));
    // Only the car was turned, not the map, so it is still in the list of the tile it was added
    // to.
    ground(2, 1)->obj_remove(car);
    car->set_flag(obj_t::not_on_map);
    delete car;
}

} // namespace
