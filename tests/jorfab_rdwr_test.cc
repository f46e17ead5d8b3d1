// Factories in savegames: the record across its version branches, hand-built old and broken
// records, slots matched to the kind by goods, the completion after loading, and whole worlds.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "dataobj/loadsave.h"
#include "fab_kit.h"
#include "jorcity.h"
#include "jorworld.h"
#include "test_objects.h"
#include "utils/log_capture.h"

namespace {

// One stored slot of a hand-built record.
struct slot_rec_t {
    std::string goods;
    sint32 stock = 0;
    // Written just for inputs, in streams above version 120000 and under the second scheme;
    // elsewhere the value is ignored.
    sint32 demand_buffer = 0;
};

// The fields of a hand-built record; counts below 0 are written as given instead of the list's size.
struct record_t {
    std::string kind;
    koord3d pos = koord3d(4, 4, 0);
    std::vector<slot_rec_t> in, out;
    // INT_MIN marks a count as not given, which leaves small negative numbers such as -1 free to
    // be written as broken counts. A given count does not change how many entries follow it.
    sint32 in_count = INT_MIN, out_count = INT_MIN, consumer_count = INT_MIN, city_count = INT_MIN;
    sint32 prodbase = 10;
    std::vector<koord> consumers;
    // Indices into the world's city list, not positions.
    std::vector<sint32> cities;
    std::string name;
};

class fab_rdwr_test : public fab_test {
protected:
    // Both settings belong to the shared world, so a test that changed them would otherwise pass
    // them on to the next one.
    void TearDown() override {
        world.get_settings().set_factory_maximum_intransit_percentage(0);
        world.get_settings().set_crossconnect_factories(false);
        fab_test::TearDown();
    }

    // Writes a record as the stream's version lays it out.
    static void write_record(loadsave_t* f, const record_t& r) {
        const uint32 v = f->get_version_int();
        // Nothing in the record tells whether demand buffers are in it: the scheme in force
        // decides. A test therefore sets the scheme before it writes and keeps it until the record
        // is read.
        const bool second = karte_t::world->get_settings().get_just_in_time() >= 2;
        f->start_tag("fabrik_t");
        const char* kind = r.kind.c_str();
        f->rdwr_str(kind);
        // The rdwr calls serve reading as well as writing and want a variable they could change,
        // so values of the const record are copied into locals first.
        koord3d pos = r.pos;
        pos.rdwr(f);
        uint8 rot = 0;
        f->rdwr_byte(rot);
        // Inputs come first, then outputs, in the same layout but for the extra fields of old
        // versions and the demand buffer.
        for (int side = 0; side < 2; side++) {
            const std::vector<slot_rec_t>& slots = side == 0 ? r.in : r.out;
            sint32 n = (side == 0 ? r.in_count : r.out_count);
            if (n == INT_MIN) n = (sint32)slots.size();
            // The count goes out as given while the loop below writes the real list, so a broken
            // count is followed by data that does not match it.
            f->rdwr_long(n);
            for (const slot_rec_t& s : slots) {
                const char* g = s.goods.c_str();
                f->rdwr_str(g);
                sint32 stock = s.stock;
                f->rdwr_long(stock);
                // Streams up to 110004 carry more numbers per slot: one for an input, three for an
                // output. Leaving one out would shift all that follows.
                if (v <= 110004) {
                    sint32 zero = 0;
                    f->rdwr_long(zero);
                    if (side == 1) {
                        f->rdwr_long(zero);
                        f->rdwr_long(zero);
                    }
                }
                sint32 buffer = s.demand_buffer;
                if (side == 0 && v > 120000 && second) f->rdwr_long(buffer);
                // The rest of the slot is written by the slot type itself from a fresh object, so
                // that its layout is not repeated here.
                ware_production_t().rdwr(f);
            }
        }
        // An owner of -1 reads back as the public player, so a record needs no other player in the
        // world.
        sint32 owner = -1, prodbase = r.prodbase, zero = 0;
        f->rdwr_long(owner);
        f->rdwr_long(prodbase);
        // The next two fields have separate version ranges: a stream at 110004 has both, one at
        // 120000 just the second and one above 120003 neither.
        if (v <= 110004) f->rdwr_long(zero);
        if (v >= 99017 && v <= 120003) f->rdwr_long(zero);
        sint32 nc = r.consumer_count == INT_MIN ? (sint32)r.consumers.size() : r.consumer_count;
        f->rdwr_long(nc);
        for (koord k : r.consumers) k.rdwr(f);
        uint32 active = 0;
        if (v > 112001) f->rdwr_long(active);
        uint16 fields = 0;
        if (v > 99009) f->rdwr_short(fields);
        if (v > 99013) {
            sint32 n = r.city_count == INT_MIN ? (sint32)r.cities.size() : r.city_count;
            f->rdwr_long(n);
            for (sint32 c : r.cities) f->rdwr_long(c);
        }
        if (v > 110004) {
            uint16 times = 0;
            f->rdwr_short(times);
            sint64 z = 0;
            // The statistics are written as 138 zeros; a wrong number of them would move the
            // arrival rings and the name behind them.
            for (int i = 0; i < 132 + 6; i++) f->rdwr_longlong(z);
            f->rdwr_long(zero);
        }
        if (v >= 110005) {
            // One empty ring is written twice, since the record holds two of them.
            fabrik_t::arrival_statistics_t a;
            a.rdwr(f);
            a.rdwr(f);
        }
        // Names exist just above version 110006; a factory from an older stream falls back to the
        // name of its kind.
        if (v > 110006) {
            uint8 activity = 0;
            f->rdwr_byte(activity);
            plainstring n(r.name.c_str());
            f->rdwr_str(n);
        }
        f->end_tag("fabrik_t");
    }

    // Reads one record at version into the world (listed and owned when it got a kind), then
    // completes it; the factory read, or null when it was dropped.
    fabrik_t* load(const char* version, const std::function<void(loadsave_t*)>& write, bool* ok = nullptr) {
        fabrik_t* got = nullptr;
        const bool good = save_round_trip("fab", loadsave_t::binary, version, write, [&](loadsave_t* f) {
            // The constructor reads the whole record even when it finds no usable kind. A null
            // desc is the sign of a dropped factory, which must not enter the world's list and is
            // deleted here.
            fabrik_t* fab = new fabrik_t(f);
            if (fab->get_desc()) {
                world.add_fab(fab);
                owned.push_back(fab);
                got = fab;
            } else {
                delete fab;
            }
        });
        if (ok) *ok = good;
        // Completed after the stream is done and the factory is in the world's list, because this
        // step puts up the building and looks up the other factories it is linked to.
        if (got) got->finish_rd();
        return got;
    }
    fabrik_t* load_record(const char* version, const record_t& r, bool* ok = nullptr) {
        return load(
            version, [&](loadsave_t* f) { write_record(f, r); }, ok);
    }
    // Saves fab at version, takes it off a fresh map and reads it back.
    fabrik_t* reload(fabrik_t* fab, const char* version) {
        return load(version, [&](loadsave_t* f) {
            fab->rdwr(f);
            // The map is laid anew between writing and reading, which frees the square for the
            // copy. The old factory must not be used after this; callers go on with the returned
            // one.
            flat(32, 32);
        });
    }
};

TEST_F(fab_rdwr_test, record_round_trips_across_versions) {
    // 0.110.4 counts as 110004, just below the branches for statistics, arrival rings and names.
    // Its row therefore expects zeros and the kind's name, while stock and base production survive
    // in all three.
    struct row_t {
        const char* version;
        bool stats_kept, name_kept;
    } rows[] = {
        {env_t::savegame_version_str, true, true},
        {"0.120.0", true, true},
        {"0.110.4", false, false},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.version);
        flat(32, 32);
        fabrik_t* mill_fab = found(mill, 4, 4, 33);
        mill_fab->access_input()[0].menge = 3000;
        mill_fab->access_input()[1].menge = 77;
        mill_fab->access_output()[0].menge = 5120;
        mill_fab->set_name("Old Mill");
        mill_fab->book_stat(123, FACTORY_STAT_PAX_ARRIVED);
        mill_fab->get_arrival_stats_pax().book_arrival(9);
        fabrik_t* back = reload(mill_fab, r.version);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->get_desc(), mill);
        EXPECT_EQ(back->get_pos(), koord3d(4, 4, 0));
        // The neighbour of the origin (4,4) is asked, so the lookup succeeds just when the whole
        // building is on the map, not merely its first square.
        EXPECT_EQ(fabrik_t::get_fab(koord(5, 4)), back) << "the building stands again";
        EXPECT_EQ(back->get_input()[0].menge, 3000);
        EXPECT_EQ(back->get_input()[1].menge, 77);
        EXPECT_EQ(back->get_output()[0].menge, 5120);
        EXPECT_EQ(back->get_input()[1].get_typ(), coal);
        EXPECT_EQ(back->get_base_production(), 33);
        EXPECT_EQ(back->get_stat(0, FACTORY_STAT_PAX_ARRIVED), r.stats_kept ? 123 : 0);
        EXPECT_EQ(back->get_arrival_stats_pax().get_aggregate_arrival(), r.stats_kept ? 9u : 0u);
        EXPECT_STREQ(back->get_name(), r.name_kept ? "Old Mill" : "Mill");
        EXPECT_EQ(back->get_status(), (uint8)fabrik_t::nothing);
    }
}

TEST_F(fab_rdwr_test, links_and_fields_survive_and_save_load_save_is_identical) {
    // Owned by the public player, as a stored -1 reads back.
    auto found_public = [&](const factory_desc_t* d, sint16 x, sint16 y, sint32 base) {
        fabrik_t* f = new fabrik_t(koord3d(x, y, 0), world.get_public_player(), d, base);
        f->build(0, true, false);
        world.add_fab(f);
        owned.push_back(f);
        return f;
    };
    fabrik_t* m = found_public(mine, 2, 2, 10);
    found_public(mill, 10, 2, 10);
    fabrik_t* farm_fab = found_public(farm, 20, 20, 30);
    m->add_lieferziel(koord(10, 2));
    const uint32 field_count = farm_fab->get_field_count();
    ASSERT_GT(field_count, 0u);
    temp_save_t a("a"), b("b");
    // An ASSERT that fails in here leaves the lambda alone and not the test, which then goes on
    // and stops at the reading side.
    auto write_all = [&](const char* path) {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path, loadsave_t::binary, "pak/", env_t::savegame_version_str));
        sint32 n = (sint32)world.get_fab_list().get_count();
        f.rdwr_long(n);
        for (fabrik_t* fab : world.get_fab_list()) fab->rdwr(&f);
        ASSERT_EQ(f.close(), nullptr);
    };
    write_all(a.path.c_str());
    // Cleared after the file is closed and before it is read, so that the three factories find
    // their squares free.
    flat(32, 32);
    {
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(a.path.c_str()));
        sint32 n = 0;
        f.rdwr_long(n);
        ASSERT_EQ(n, 3);
        for (sint32 i = 0; i < n; i++) {
            fabrik_t* fab = new fabrik_t(&f);
            ASSERT_NE(fab->get_desc(), nullptr);
            world.add_fab(fab);
            owned.push_back(fab);
        }
        EXPECT_FALSE(f.is_error());
        f.close();
    }
    // Completion waits until all three are in the list: the mine's link names the mill by its
    // square, and that lookup needs the mill to be there, whichever of them was read first.
    for (fabrik_t* fab : world.get_fab_list()) fab->finish_rd();
    fabrik_t* mine_back = fabrik_t::get_fab(koord(2, 2));
    fabrik_t* mill_back = fabrik_t::get_fab(koord(10, 2));
    fabrik_t* farm_back = fabrik_t::get_fab(koord(20, 20));
    ASSERT_TRUE(mine_back && mill_back && farm_back);
    ASSERT_EQ(mine_back->get_lieferziele().get_count(), 1u);
    EXPECT_EQ(mine_back->get_lieferziele()[0], koord(10, 2));
    // The record stores consumers but no suppliers; the mill learns of the mine when the mine's
    // link is completed.
    EXPECT_TRUE(mill_back->get_suppliers().is_contained(koord(2, 2)));
    EXPECT_EQ(farm_back->get_field_count(), field_count);
    // Rewrite in the order of the first file and compare bytes.
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(b.path.c_str(), loadsave_t::binary, "pak/", env_t::savegame_version_str));
        sint32 n = 3;
        f.rdwr_long(n);
        // This is the reverse of the founding order, mine, mill, farm. Reading and adding them
        // again turned the world's list round, so a loop over it would write the same records in
        // another order.
        for (fabrik_t* fab : {farm_back, mill_back, mine_back}) fab->rdwr(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
    EXPECT_TRUE(bytes(a.path) == bytes(b.path));
}

TEST_F(fab_rdwr_test, old_stock_without_factor_and_hand_built_old_record) {
    fab_kind_t k;
    k.name = "Half Plant";
    k.inputs = {coal};
    // A factor of 128 makes one real unit twice as many slot units as at 256, so a stock stored
    // without the factor has to double.
    k.consumption = 128;
    // The 2 x 2 building gives the area of 4 that the correction in the oldest layout uses: 7 x 2
    // x 4 = 56.
    k.sx = 2;
    k.sy = 2;
    const factory_desc_t* d = add_kind(k);
    record_t r;
    r.kind = "Half Plant";
    r.in = {{"Coal", 1000}};
    r.prodbase = 7;
    fabrik_t* f = load_record("0.120.0", r);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_desc(), d);
    EXPECT_EQ(f->get_input()[0].menge, 2000) << "1000 x 256 / 128";
    EXPECT_EQ(f->get_base_production(), 7);

    // The oldest layout: production corrected by 2 x the building's area.
    flat(32, 32);
    r.in = {{"Coal", -5}};
    log_capture_t log;
    f = load_record("0.86.0", r);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_base_production(), 7 * 2 * 4);
    EXPECT_EQ(f->get_input()[0].menge, 0) << "a negative stock becomes 0";
    EXPECT_NE(log.text().find("correction of production by 4"), std::string::npos);

    // An input's stock is capped at 15000 real units.
    flat(32, 32);
    r.in = {{"Coal", INT_MAX}};
    f = load_record(env_t::savegame_version_str, r);
    ASSERT_NE(f, nullptr);
    // 15000 << 18 is 3932160000, too large for 32 bits, hence the sint64 before the division; the
    // cap comes to 30720000 slot units.
    EXPECT_EQ(f->get_input()[0].menge, (sint32)(((sint64)15000 << 18) / 128));
}

TEST_F(fab_rdwr_test, stored_slots_are_matched_to_the_kind_by_goods) {
    log_capture_t log;
    record_t r;
    r.kind = "Mill";
    // The mill takes wood and coal, in that order. The stored list has them swapped and one input
    // too many, and the stray Grain also names the mill's product: its 222 must not end up in the
    // output, which keeps its own 444.
    r.in = {{"Coal", 111}, {"Wood", 333}, {"Grain", 222}};
    r.out = {{"Grain", 444}};
    fabrik_t* f = load_record(env_t::savegame_version_str, r);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->get_input().get_count(), 2u);
    EXPECT_EQ(f->get_input()[0].get_typ(), wood);
    EXPECT_EQ(f->get_input()[0].menge, 333);
    EXPECT_EQ(f->get_input()[1].get_typ(), coal);
    EXPECT_EQ(f->get_input()[1].menge, 111);
    EXPECT_EQ(f->get_output()[0].menge, 444);
    const std::string t = log.text();
    EXPECT_NE(t.find("Mismatch of input slot count for factory Mill at"), std::string::npos);
    EXPECT_NE(t.find("savegame = 3, pak = 2"), std::string::npos);
    EXPECT_NE(t.find("producer[0] mismatch in savegame=Coal/Coal, in pak=Wood"), std::string::npos);
    EXPECT_NE(t.find("requested producer for Grain but has none!"), std::string::npos);

    // Goods the pak replaced: the slot keeps its stock under the new goods.
    flat(32, 32);
    // Wood finds its slot by name. Grain fits no input, so its 60 go to the coal slot, the one
    // left without a match.
    r.in = {{"Wood", 50}, {"Grain", 60}};
    r.out = {{"Coal", 70}};
    f = load_record(env_t::savegame_version_str, r);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_input()[1].get_typ(), coal);
    EXPECT_EQ(f->get_input()[1].menge, 60);
    EXPECT_EQ(f->get_output()[0].get_typ(), grain);
    EXPECT_EQ(f->get_output()[0].menge, 70);
}

TEST_F(fab_rdwr_test, second_scheme_demand_buffer_is_clamped_to_the_transit_limit) {
    scheme(2);
    // 20 percent of the capacity of 10000 allows 2000 slot units in transit, so a stored buffer
    // may lie between -2000 and 12000.
    world.get_settings().set_factory_maximum_intransit_percentage(20);
    // Base production 100 x capacity 100 per productivity 1024: a capacity of 10000 slot units.
    fab_kind_t k;
    k.name = "Big Store";
    k.inputs = {grain};
    k.productivity = 1024;
    k.capacity = 100;
    add_kind(k);
    // The two ends are treated differently: below the range the buffer is raised to the limit of
    // -2000, but above it falls back to the capacity, so 12001 becomes 10000 and not 12000. Orders
    // are placed just where the loaded buffer is positive.
    struct row_t {
        sint32 stored, loaded;
        bool orders;
    } rows[] = {{-5000, -2000, false},
                {-2000, -2000, false},
                {12001, 10000, true},
                {12000, 12000, true},
                {1, 1, true}};
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.stored);
        flat(32, 32);
        record_t r;
        r.kind = "Big Store";
        r.prodbase = 100;
        r.in = {{"Grain", 0, row.stored}};
        fabrik_t* f = load_record(env_t::savegame_version_str, r);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->get_input()[0].max, 10000);
        EXPECT_EQ(f->get_input()[0].demand_buffer, row.loaded);
        EXPECT_EQ(f->get_input()[0].placing_orders, row.orders);
    }
}

TEST_F(fab_rdwr_test, missing_kind_and_bad_positions_are_not_built) {
    log_capture_t log;
    record_t r;
    r.kind = "Vanished Works";
    r.in = {{"Coal", 5}};
    // A dropped factory is not a broken file: the stream has to stay good, or the records after it
    // would be lost as well.
    bool ok = false;
    EXPECT_EQ(load_record(env_t::savegame_version_str, r, &ok), nullptr);
    EXPECT_TRUE(ok) << "the record is read to its end";
    EXPECT_NE(log.text().find("Pak-file for factory 'Vanished Works' missing!"), std::string::npos);
    EXPECT_NE(log.text().find("will not be built!"), std::string::npos);
    EXPECT_GT(world.get_missing_pak_count(), 0u);

    r.kind = "Mill";
    // The map is 32 x 32 squares, so x = 500 lies outside although the kind is known this time.
    r.pos = koord3d(500, 3, 0);
    EXPECT_EQ(load_record(env_t::savegame_version_str, r, &ok), nullptr);
    EXPECT_TRUE(ok);
    EXPECT_NE(log.text().find("is not a valid position! (Will not be built!)"), std::string::npos);
}

TEST_F(fab_rdwr_test, bad_counts_drop_the_factory_and_bad_city_indices_drop_the_entry) {
    struct row_t {
        const char* what;
        // A pointer to a member lets each row break a single count while the rest of the record
        // stays valid, so the refusal can come from nothing else.
        sint32 record_t::*count;
        sint32 value;
    } rows[] = {
        {"negative inputs", &record_t::in_count, -1},
        {"huge inputs", &record_t::in_count, INT_MAX},
        {"negative outputs", &record_t::out_count, -7},
        {"huge consumers", &record_t::consumer_count, 0x7FFFFFF0},
        {"negative consumers", &record_t::consumer_count, -2},
        {"huge cities", &record_t::city_count, 1 << 30},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.what);
        // Captured anew for each row; a "refused" from an earlier row would otherwise satisfy the
        // check.
        log_capture_t log;
        record_t r;
        r.kind = "Coal Mine";
        r.out = {{"Coal", 5}};
        r.*row.count = row.value;
        EXPECT_EQ(load_record(env_t::savegame_version_str, r), nullptr);
        EXPECT_NE(log.text().find("refused"), std::string::npos);
    }

    stadt_t* town = new stadt_t(koord(20, 20), "Town");
    // The town has to be in the city list before the load, because the stored index 0 is looked up
    // there.
    world.add_city(town);
    log_capture_t log;
    record_t r;
    r.kind = "Store";
    r.in = {{"Grain", 0}};
    // Just index 0 exists. 5 lies past the end and -3 before the start; each loses its entry but
    // not the factory or the good index.
    r.cities = {0, 5, -3};
    fabrik_t* f = load_record(env_t::savegame_version_str, r);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->get_target_cities().get_count(), 1u);
    EXPECT_EQ(f->get_target_cities()[0], town);
    EXPECT_NE(log.text().find("target city 5 not in the city list, dropped"), std::string::npos);
}

TEST_F(fab_rdwr_test, crossconnect_links_every_consumer_of_a_product) {
    fabrik_t* m = found(mine, 2, 2, 10);
    found(power_plant, 8, 8, 10);
    found(mill, 14, 2, 10);
    // Turned on once the other three stand, so that the links checked below come from loading the
    // new mine.
    world.get_settings().set_crossconnect_factories(true);
    record_t r;
    r.kind = "Coal Mine";
    r.pos = koord3d(20, 20, 0);
    r.out = {{"Coal", 0}};
    // The stored consumer is the other mine, which takes no coal. With crossconnect it must not
    // survive: the links are the power plant and the mill, the two that do use coal.
    r.consumers = {koord(2, 2)};
    fabrik_t* f = load_record(env_t::savegame_version_str, r);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_lieferziele().get_count(), 2u);
    EXPECT_FALSE(f->get_lieferziele().is_contained(m->get_pos().get_2d()));
    EXPECT_TRUE(f->get_lieferziele().is_contained(koord(8, 8)));
    EXPECT_TRUE(f->get_lieferziele().is_contained(koord(14, 2)));

    // Without it a stored consumer where no factory stands is dropped.
    world.get_settings().set_crossconnect_factories(false);
    log_capture_t log;
    // A new place, since the mine from the first half still stands at (20,20); the map is not laid
    // anew here.
    r.pos = koord3d(26, 26, 0);
    r.consumers = {koord(8, 8), koord(30, 1)};
    f = load_record(env_t::savegame_version_str, r);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->get_lieferziele().get_count(), 1u);
    EXPECT_EQ(f->get_lieferziele()[0], koord(8, 8));
    EXPECT_NE(log.text().find("No factory at expected position 30,1!"), std::string::npos);
}

} // namespace

namespace {

// Whole worlds: factories survive the world's save and load, built and linked.
TEST_F(fab_rdwr_test, a_saved_world_loads_its_factories_linked) {
    // Owned by the public player, as a stored -1 reads back.
    fabrik_t* m = new fabrik_t(koord3d(2, 2, 0), world.get_public_player(), mine, 10);
    fabrik_t* p = new fabrik_t(koord3d(12, 2, 0), world.get_public_player(), power_plant, 10);
    for (fabrik_t* f : {m, p}) {
        f->build(0, true, false);
        // Unlike in the tests above, these are not noted in the fixture's owned list: loading the
        // world replaces its factories, so m and p must not be touched after it.
        world.add_fab(f);
    }
    m->add_lieferziel(p->get_pos().get_2d());
    m->set_name("Pit One");
    temp_save_t a("wa");
    ASSERT_TRUE(world.save(a.path.c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    ASSERT_TRUE(world.load(a.path.c_str()));
    // Checked before the lookups, so that a factory lost or doubled in the file ends the test
    // here.
    ASSERT_EQ(world.get_fab_list().get_count(), 2u);
    fabrik_t* lm = fabrik_t::get_fab(koord(2, 2));
    fabrik_t* lp = fabrik_t::get_fab(koord(12, 2));
    ASSERT_TRUE(lm && lp);
    EXPECT_STREQ(lm->get_name(), "Pit One");
    ASSERT_EQ(lm->get_lieferziele().get_count(), 1u);
    EXPECT_EQ(lm->get_lieferziele()[0], koord(12, 2));
    // The link is checked from both ends: the power plant's side is not in its own record and has
    // to be rebuilt from the mine's.
    EXPECT_TRUE(lp->get_suppliers().is_contained(koord(2, 2)));
}

} // namespace
