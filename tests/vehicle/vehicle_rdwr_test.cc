// The vehicle savegame record: round trips at the current and an old version, placeholder and
// dropped packets, old step and purchase time fields, and replacing a missing road vehicle.
#include <cstdio>
#include <gtest/gtest.h>

#include "../road_convoy_kit.h"
#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "utils/log_capture.h"

namespace {

// Gives the tests the cargo list and the fields the record restores.
class record_vehicle_t : public road_vehicle_t {
public:
    using road_vehicle_t::road_vehicle_t;
    // Appending here changes only the list; total_freight and the weights are not brought up to
    // date. The tests therefore check those sums on the loaded vehicle, where reading the record
    // has worked them out.
    slist_tpl<ware_t>& cargo() { return fracht; }
    void set_purchase_time(sint32 t) { purchase_time = t; }
};

// Writes a vehicle into a real file with save and builds a new one from it with load, so that a
// test can compare the two. Goods and vehicle types live in static registries, which are emptied
// at both ends of a test; whether a lorry is registered decides if load can find its type by name.
class vehicle_record_test : public road_convoy_world {
protected:
    void SetUp() override {
        road_convoy_world::SetUp();
        goods_manager_t::clear();
        vehicle_builder_t::clear_descs();
        for (auto g : {std::pair<const char*, uint8>{"Passagiere", 0},
                       {"Post", 1},
                       {"None", 0},
                       {"Coal", 3},
                       {"Wood", 4}})
            add_goods(g.first, g.second);
        // The types have to be registered and the list completed before they are looked up by
        // name. Coal and Wood have different categories, 3 and 4, so a lorry for one does not take
        // the other.
        goods_manager_t::successfully_loaded();
        coal = goods_manager_t::get_info("Coal");
        wood = goods_manager_t::get_info("Wood");
        draw({"#####", "#####", "#####"});
        // The process id keeps test processes that run at the same time from overwriting each
        // other's file.
        path = ::testing::TempDir() + "jor_vehicle_record_" + std::to_string(getpid()) + ".sve";
    }
    void TearDown() override {
        remove(path.c_str());
        // The lorries share the coal type as a child, but the goods list owns it. The link is cut
        // first so that freeing a lorry's tree cannot free coal a second time.
        for (vehicle_desc_t* d : descs) d->children[2] = nullptr;
        vehicle_builder_t::clear_descs();
        // The multiplier is static and would carry over into later tests, since old_fields changes
        // it.
        vehicle_base_t::set_diagonal_multiplier(724, 724);
        clear_world();
        goods_manager_t::clear();
        // The goods are freed last, when neither the map nor the registry refers to them any more.
        for (goods_desc_t* d : goods) infra_test::free_tree(d);
        goods.clear();
        road_convoy_world::TearDown();
    }
    // A registered (or not) lorry for coal.
    const vehicle_desc_t* lorry(const char* name, bool registered, uint16 speed = 80) {
        vehicle_spec_t s;
        s.speed_kmh = speed;
        // The capacity of 40 leaves room for the largest load in these tests, 10 + 20 = 30, so no
        // packet is lost for lack of space.
        s.capacity = 40;
        vehicle_desc_t* d = const_cast<vehicle_desc_t*>(desc(s));
        set_name(d, name, 6);
        d->children[2] = const_cast<goods_desc_t*>(coal);
        if (registered) vehicle_builder_t::register_desc(d);
        return d;
    }
    ware_t packet(const goods_desc_t* g, uint32 amount, koord target) {
        ware_t w(g);
        w.set_amount(amount);
        w.set_zielpos(target);
        return w;
    }
    // The version string selects the layout of the record. This returns void because the ASSERT
    // macros leave the function with a plain return; a failure ends save but not the calling test.
    // A null result from close means no error.
    void save(record_vehicle_t& v, const char* version) {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", version));
        v.rdwr_from_convoi(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    // The version is taken from the file, so load needs no argument for it. It reads whatever the
    // latest save left at path, and may be called repeatedly for one save.
    std::unique_ptr<record_vehicle_t> load() {
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(path.c_str()));
        auto v = std::make_unique<record_vehicle_t>(&f, true, true);
        f.close();
        return v;
    }
    std::unique_ptr<record_vehicle_t> vehicle(const vehicle_desc_t* d) {
        auto v = std::make_unique<record_vehicle_t>(at(1, 1), d, owner, nullptr);
        v->set_flag(obj_t::not_on_map);
        return v;
    }

    const goods_desc_t *coal = nullptr, *wood = nullptr;
    std::string path;

private:
    void add_goods(const char* name, uint8 catg) {
        goods_desc_t* d = infra_test::read_bytes<goods_desc_t>(
            goods_reader_t::the_instance,
            pak_bytes_t().version(3).u16(100).u8(catg).u16(10).u16(10).u8(255).take());
        infra_test::set_children(d,
                                 {infra_test::text(name), infra_test::text(""), infra_test::text("units")});
        // The list keeps the pointer so that TearDown can free the type after the registry has
        // been cleared.
        goods.push_back(d);
        goods_manager_t::register_desc(d);
    }
    std::vector<goods_desc_t*> goods;
};

TEST_F(vehicle_record_test, round_trips_reverse_the_packets) {
    for (const char* version : {"0.120.8.22", "0.99.17"}) {
        // The second pass registers another type under the same name, and the loaded vehicle must
        // get that newer one.
        const vehicle_desc_t* d = lorry("Lorry", true);
        auto v = vehicle(d);
        v->cargo().append(packet(coal, 10, koord(3, 0)));
        v->cargo().append(packet(coal, 20, koord(4, 2)));
        v->direction = ribi_t::east;
        v->previous_direction = ribi_t::north;
        v->speed_limit = 777;
        v->route_index = 9;
        v->pos_next = at(2, 1);
        v->steps = 100;
        // Purchase times count months from year 0: 1930 * 12 + 4 = 23164.
        v->set_purchase_time(1930 * 12 + 4);
        v->last_stop_pos = at(4, 1);
        v->set_driven();
        save(*v, version);
        auto r = load();
        // The old layout lacks the driven flag and the exact step count, so these two are expected
        // to differ after loading.
        const bool old = std::string(version) == "0.99.17";
        EXPECT_EQ(r->get_desc(), d) << version;
        ASSERT_EQ(r->cargo().get_count(), 2u) << version;
        EXPECT_EQ(r->cargo().front().get_amount(), 20u) << version << ": the last packet comes first";
        EXPECT_EQ(r->total_freight, 30) << version;
        EXPECT_EQ(r->get_purchase_time(), 1930 * 12 + 4) << version;
        EXPECT_EQ(r->direction, ribi_t::east) << version;
        EXPECT_EQ(r->previous_direction, ribi_t::north) << version;
        EXPECT_EQ(r->speed_limit, 777) << version;
        EXPECT_EQ(r->route_index, 9) << version;
        EXPECT_EQ(r->pos_next, at(2, 1)) << version;
        EXPECT_EQ(r->get_pos(), at(1, 1)) << version;
        EXPECT_EQ(r->last_stop_pos, at(4, 1)) << version << ": old files keep only x, y";
        EXPECT_EQ(r->get_has_driven(), !old) << version;
        EXPECT_EQ(r->sum_weight, d->get_weight() + 30u * coal->get_weight_per_unit()) << version;
        EXPECT_FALSE(r->is_leading());
        if (old) {
            // Steps come back from the offsets: at the tile's start on a straight tile.
            EXPECT_EQ(r->steps_next, 255) << version;
            // Offsets are coarser than steps, so the saved 100 cannot return exactly. The restored
            // count is the last step of a group of 16; 100 is not, as 100 & 15 = 4.
            EXPECT_EQ((r->steps & 15), 15) << version;
        } else {
            EXPECT_EQ(r->steps, 100) << version;
            EXPECT_EQ(r->get_disp_lane(), 3) << "east with right-hand traffic";
        }
    }
}

TEST_F(vehicle_record_test, empty_cars_and_dropped_packets) {
    const vehicle_desc_t* d = lorry("Lorry", true);
    auto v = vehicle(d);
    save(*v, "0.120.8.22");
    EXPECT_TRUE(load()->cargo().empty()) << "the placeholder packet is not kept";

    // The capture starts before save and lasts past load, so messages from either are seen.
    log_capture_t log;
    v->cargo().append(packet(coal, 5, koord(3, 0)));
    // One packet is bound for a square far outside the drawn 5 by 3 map, the next is a good the
    // coal lorry cannot carry. Of 5 + 7 + 9 units only the first 5 remain.
    v->cargo().append(packet(coal, 7, koord(40, 40)));
    v->cargo().append(packet(wood, 9, koord(3, 0)));
    save(*v, "0.120.8.22");
    auto r = load();
    ASSERT_EQ(r->cargo().get_count(), 1u);
    EXPECT_EQ(r->total_freight, 5);
    EXPECT_NE(log.text().find("7 of Coal to 40,40 ignored!"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("9 of Wood do not fit"), std::string::npos) << log.text();
}

TEST_F(vehicle_record_test, a_count_beyond_the_file_reads_what_is_there) {
    auto v = vehicle(lorry("Lorry", true));
    for (int i = 0; i < 3; i++) v->cargo().append(packet(coal, 5, koord(3, 0)));
    save(*v, "0.120.8.22");
    // Cut the file inside the last packet.
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string bytes;
    // The character is held in an int because EOF must stay distinct from a byte of value 255.
    for (int c; (c = fgetc(f)) != EOF;) bytes += (char)c;
    fclose(f);
    f = fopen(path.c_str(), "wb");
    // The packet count earlier in the file still says 3, but the data for the third is now
    // incomplete.
    fwrite(bytes.data(), 1, bytes.size() - 20, f);
    fclose(f);
    log_capture_t log;
    auto r = load();
    EXPECT_LE(r->cargo().get_count(), 3u);
    // How many packets survive is left open; what matters is that the total agrees with the list,
    // for example 10 for two packets.
    EXPECT_EQ(r->total_freight, 5 * r->cargo().get_count());
}

TEST_F(vehicle_record_test, missing_road_vehicles_are_replaced_by_the_best_match) {
    // Saving works without registration because the vehicle holds its type by pointer. Loading has
    // only the name from the file and will not find it.
    const vehicle_desc_t* lost = lorry("Lost lorry", false);
    auto v = vehicle(lost);
    save(*v, "0.120.8.22");
    const vehicle_desc_t* other = lorry("New lorry", true);
    // Completes the vehicle lists for the search by properties; the tests that find a lorry by its
    // name do without this call.
    vehicle_builder_t::successfully_loaded();
    {
        log_capture_t log;
        auto r = load();
        EXPECT_EQ(r->get_desc(), other);
        // The vehicle was saved empty, so its placeholder packet is what tells the search to look
        // for a Coal vehicle. It has to survive until a type is chosen.
        EXPECT_TRUE(r->cargo().empty()) << "the placeholder is dropped after matching";
        EXPECT_NE(log.text().find("no vehicle pak for 'Lost lorry' search for something similar"),
                  std::string::npos);
        EXPECT_NE(log.text().find("try to find a fitting vehicle for Coal."), std::string::npos);
        EXPECT_NE(log.text().find("replaced by New lorry"), std::string::npos);
        EXPECT_EQ(world->get_missing_level("Lost lorry"), karte_t::MISSING_VEHICLE);
    }
    // The same file is read again with no types registered, so neither the name nor the search
    // gives a result.
    vehicle_builder_t::clear_descs();
    log_capture_t log;
    auto r = load();
    EXPECT_EQ(r->get_desc(), nullptr) << "nothing fits: the convoy deals with it";
}

TEST_F(vehicle_record_test, old_fields) {
    // A diagonal step count of 128 in the saved game becomes 181 now.
    vehicle_base_t::set_diagonal_multiplier(1028, 1028);
    ASSERT_EQ(vehicle_base_t::get_diagonal_vehicle_steps_per_tile(), 128);
    auto v = vehicle(lorry("Lorry", true));
    v->steps_next = 127;
    save(*v, "0.120.8.22");
    // The switch must come between save and load. The first value applies from now on, the second
    // is the one the file was saved with. Steps count from 0, so the last step 127 of 128 becomes
    // the last step 180 of 181.
    vehicle_base_t::set_diagonal_multiplier(724, 1028);
    EXPECT_EQ(load()->steps_next, 180);

    // Before 86.6 the purchase time is in ticks since the game began.
    world->set_ticks_per_world_month_shift(18);
    // With a shift of 18 a month lasts 2^18 = 262144 ticks, so 5 << 18 = 1310720 ticks are exactly
    // five months. Loading turns them into months and adds the start of the game, hence the + 5
    // below.
    v->set_purchase_time(5 << 18);
    save(*v, "0.86.5");
    log_capture_t log;
    auto r = load();
    const settings_t& s = world->get_settings();
    EXPECT_EQ(r->get_purchase_time(), s.get_starting_year() * 12 + s.get_starting_month() + 5);
    EXPECT_NE(log.text().find("bought at"), std::string::npos);
}

} // namespace
