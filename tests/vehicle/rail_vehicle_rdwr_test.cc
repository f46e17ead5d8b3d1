// Loading rail vehicles whose descriptor the pak set lacks: the first of a convoy is matched,
// the wagons behind it reuse that match, and each kind searches its own way type.
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "../convoy_kit.h"
#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/loadsave.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "utils/log_capture.h"
#include "vehicle/monorail_vehicle.h"
#include "vehicle/rail_vehicle.h"

namespace {

class rail_record_test : public convoy_world {
protected:
    // Goods come before wagons, since each wagon points to the coal descriptor. Coal can be looked
    // up only after it has been registered, and the process id in the file name keeps test runs in
    // parallel from overwriting each other's record.
    void SetUp() override {
        convoy_world::SetUp();
        goods_manager_t::clear();
        vehicle_builder_t::clear_descs();
        for (auto g : {std::pair<const char*, uint8>{"Passagiere", 0}, {"Post", 1}, {"None", 0}, {"Coal", 3}})
            add_goods(g.first, g.second);
        goods_manager_t::successfully_loaded();
        coal = goods_manager_t::get_info("Coal");
        draw({"=====", "====="});
        path = ::testing::TempDir() + "jor_rail_record_" + std::to_string(getpid()) + ".sve";
        // The remembered replacement is static and outlives a test, so it is cleared both here and
        // in TearDown.
        rail_vehicle_t::last_loaded_desc = nullptr;
    }
    void TearDown() override {
        remove(path.c_str());
        rail_vehicle_t::last_loaded_desc = nullptr;
        // Every wagon shares the one coal descriptor, which belongs to the goods list and is freed
        // from there below. Unlinking it first keeps it from being reached through a wagon as
        // well.
        for (vehicle_desc_t* d : descs) d->children[2] = nullptr;
        vehicle_builder_t::clear_descs();
        clear_world();
        goods_manager_t::clear();
        for (goods_desc_t* d : goods) infra_test::free_tree(d);
        goods.clear();
        convoy_world::TearDown();
    }
    // A coal wagon of way type wt, registered or not.
    const vehicle_desc_t* wagon(const char* name, bool registered, waytype_t wt = track_wt) {
        // An unregistered wagon is a complete descriptor that can be saved, but the vehicle
        // builder does not find its name on loading. That is how the tests make a lost type.
        vehicle_spec_t s;
        s.wt = wt;
        s.capacity = 40;
        vehicle_desc_t* d = const_cast<vehicle_desc_t*>(desc(s));
        set_name(d, name, 6);
        d->children[2] = const_cast<goods_desc_t*>(coal);
        if (registered) vehicle_builder_t::register_desc(d);
        return d;
    }
    // Saves an empty vehicle of descriptor d.
    void save(const vehicle_desc_t* d) {
        rail_vehicle_t v(at(1, 1), d, owner, nullptr);
        v.set_flag(obj_t::not_on_map);
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
        v.rdwr_from_convoi(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    template <class V = rail_vehicle_t>
    const vehicle_desc_t* load(bool is_first, bool is_last) {
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(path.c_str()));
        // The constructor itself reads the record. V decides which way type is searched for a
        // replacement, and is_first whether an earlier replacement is forgotten.
        V v(&f, is_first, is_last);
        f.close();
        v.set_flag(obj_t::not_on_map);
        EXPECT_TRUE(v.get_cargo().empty()) << "the placeholder packet is dropped";
        return v.get_desc();
    }

    const goods_desc_t* coal = nullptr;
    std::string path;

private:
    void add_goods(const char* name, uint8 catg) {
        goods_desc_t* d = infra_test::read_bytes<goods_desc_t>(
            goods_reader_t::the_instance,
            pak_bytes_t().version(3).u16(100).u8(catg).u16(10).u16(10).u8(255).take());
        infra_test::set_children(d,
                                 {infra_test::text(name), infra_test::text(""), infra_test::text("units")});
        // Kept here because TearDown frees the descriptors through this list, after the manager
        // has been cleared.
        goods.push_back(d);
        goods_manager_t::register_desc(d);
    }
    std::vector<goods_desc_t*> goods;
};

TEST_F(rail_record_test, missing_wagons_reuse_the_first_replacement) {
    // Saved once and then loaded four times from the same file, so the differing results come only
    // from the flags and from what is registered at the time.
    save(wagon("Lost wagon", false));
    const vehicle_desc_t* fresh = wagon("New wagon", true);
    vehicle_builder_t::successfully_loaded();
    {
        log_capture_t log;
        EXPECT_EQ(load(true, false), fresh);
        EXPECT_NE(log.text().find("try to find a fitting vehicle for engine."), std::string::npos)
            << "the first vehicle is searched as an engine";
        EXPECT_NE(log.text().find("replaced by New wagon"), std::string::npos);
    }
    // With nothing left to search, the wagons behind still take the first replacement ...
    vehicle_builder_t::clear_descs();
    // Not being first, these two fall back on the remembered descriptor; a search would find
    // nothing now.
    EXPECT_EQ(load(false, false), fresh);
    EXPECT_EQ(load(false, true), fresh);
    // ... but a new convoy forgets it.
    log_capture_t log;
    // As the first of a convoy it clears the memory and searches again, and with no vehicle
    // registered the result is null.
    EXPECT_EQ(load(true, true), nullptr);
    EXPECT_NE(log.text().find("no matching desc found for Coal!"), std::string::npos);
}

TEST_F(rail_record_test, each_kind_searches_its_own_way_type) {
    save(wagon("Lost wagon", false));
    // The only registered type is a monorail wagon for the same goods, so the way type alone
    // decides between the two loads below.
    const vehicle_desc_t* mono = wagon("Monorail wagon", true, monorail_wt);
    vehicle_builder_t::successfully_loaded();
    log_capture_t log;
    EXPECT_EQ(load(true, true), nullptr) << "no track wagon";
    // Cleared by hand, so that the match in the next load can come only from its own search.
    rail_vehicle_t::last_loaded_desc = nullptr;
    EXPECT_EQ(load<monorail_vehicle_t>(true, true), mono);
}

} // namespace
