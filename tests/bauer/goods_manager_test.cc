/*
 * Feeds hand-made goods descriptors to the goods registry and checks what successfully_loaded()
 * makes of them: order, indices, categories, colours and the fallbacks of the lookups. The
 * registry is static and outlives a test, so the fixture empties it before and after. A test adds
 * its goods in some order, calls successfully_loaded(), and then looks them up. Passagiere, Post
 * and None have to be among the goods added.
 */
#include <gtest/gtest.h>

#include "bauer/goods_manager.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "jorware.h"
#include "utils/log_capture.h"

using namespace infra_test;

namespace {
class goods_registry : public ::testing::Test {
protected:
    void SetUp() override { goods_manager_t::clear(); }
    // The registry is emptied first, so that it holds no pointers to descriptors while they are
    // freed.
    void TearDown() override {
        goods_manager_t::clear();
        for (goods_desc_t* d : made) free_tree(d);
    }
    // A version 3 goods of that name, value and category; colour 255 (unset).
    goods_desc_t* add(const char* name, uint8 catg, uint16 value = 100) {
        goods_desc_t* d = read_bytes<goods_desc_t>(
            goods_reader_t::the_instance,
            pak_bytes_t().version(3).u16(value).u8(catg).u16(0).u16(10).u8(255).take());
        // The name is a child node and has to be attached before register_desc(), because the
        // registry tells goods apart by name.
        set_children(d, {text(name)});
        // Goods later replaced by a namesake stay in this list too, so TearDown() frees them as
        // well.
        made.push_back(d);
        goods_manager_t::register_desc(d);
        return d;
    }
    void add_specials() {
        add("Passagiere", 0);
        add("Post", 0);
        add("None", 0);
    }
    std::vector<goods_desc_t*> made;
};
} // namespace

TEST_F(goods_registry, specials_only) {
    add_specials();
    EXPECT_TRUE(goods_manager_t::successfully_loaded());
    ASSERT_EQ(goods_manager_t::get_count(), 3);
    // The cast picks the overload: a plain 0 would fit both the index and the name pointer version
    // of get_info().
    EXPECT_STREQ(goods_manager_t::get_info((uint16)0)->get_name(), "Passagiere");
    EXPECT_STREQ(goods_manager_t::get_info((uint16)1)->get_name(), "Post");
    EXPECT_STREQ(goods_manager_t::get_info((uint16)2)->get_name(), "None");
    for (uint8 i = 0; i < 3; i++) {
        EXPECT_EQ(goods_manager_t::get_info((uint16)i)->get_index(), i);
        EXPECT_EQ(goods_manager_t::get_info((uint16)i)->get_catg_index(), i);
    }
    EXPECT_EQ(goods_manager_t::get_max_catg_index(), 3);
    EXPECT_EQ(goods_manager_t::passengers->get_color(), 212);
    EXPECT_EQ(goods_manager_t::mail->get_color(), 171);
    EXPECT_EQ(goods_manager_t::none->get_color(), 20);
    EXPECT_EQ(ware_t::index_to_desc[0], goods_manager_t::passengers);
    EXPECT_EQ(ware_t::index_to_desc[1], goods_manager_t::mail);
    // None has index 2 but gets no entry in this table once loading is done.
    EXPECT_EQ(ware_t::index_to_desc[2], nullptr);
    EXPECT_EQ(ware_t::index_to_desc[3], nullptr);
}

TEST_F(goods_registry, ordinary_goods_are_ordered_by_name_and_categories_by_first_goods) {
    // Registered out of order; "Eisen" (catg 5) sorts first, "Holz" (catg 3) between the two of 5.
    const goods_desc_t* wood = add("Holz", 3);
    const goods_desc_t* steel = add("Stahl", 5);
    add_specials();
    const goods_desc_t* iron = add("Eisen", 5);
    const goods_desc_t* gold = add("Gold", 0);
    EXPECT_TRUE(goods_manager_t::successfully_loaded());
    ASSERT_EQ(goods_manager_t::get_count(), 7);
    const char* order[] = {"Passagiere", "Post", "None", "Eisen", "Gold", "Holz", "Stahl"};
    for (uint16 i = 0; i < 7; i++) {
        EXPECT_STREQ(goods_manager_t::get_info(i)->get_name(), order[i]);
        EXPECT_EQ(goods_manager_t::get_info(i)->get_index(), i);
    }
    // Category 0 goods first (0 to 3), then categories in the order of their first goods.
    EXPECT_EQ(gold->get_catg_index(), 3);
    EXPECT_EQ(iron->get_catg_index(), 4);
    EXPECT_EQ(steel->get_catg_index(), 4);
    EXPECT_EQ(wood->get_catg_index(), 5);
    // One more than the highest category index in use, which is 5 for Holz.
    EXPECT_EQ(goods_manager_t::get_max_catg_index(), 6);
    EXPECT_EQ(iron->get_color(), 28);
    // Works out at 20 + 32 = 52, as 32 is below 207 and the remainder leaves it unchanged.
    EXPECT_EQ(steel->get_color(), 20 + (8 * 4) % 207);
    // The first 5 is a category and finds its first goods, Eisen; the 5 in the next call is a
    // category index and finds Holz, whose own category is 3.
    EXPECT_EQ(goods_manager_t::get_info_catg(5), iron);
    EXPECT_EQ(goods_manager_t::get_info_catg_index(5), wood);
    EXPECT_EQ(goods_manager_t::get_info_catg_index(77), goods_manager_t::none);

    log_capture_t log(4);
    // Four goods share category 0, so it names no single one and the lookup falls back to
    // passengers with a log entry.
    EXPECT_EQ(goods_manager_t::get_info_catg(0), goods_manager_t::passengers);
    EXPECT_EQ(goods_manager_t::get_info("Marmelade"), goods_manager_t::none);
    EXPECT_NE(log.text().find("No desc for Marmelade"), std::string::npos);
    EXPECT_NE(log.text().find("No info for good catg 0 available, set to passengers"), std::string::npos);
    EXPECT_EQ(goods_manager_t::get_info("Holz"), wood);
}

TEST_F(goods_registry, doubled_goods_and_specials_are_replaced) {
    log_capture_t log(4);
    add_specials();
    add("Holz", 3);
    const goods_desc_t* wood2 = add("Holz", 4);
    const goods_desc_t* mail2 = add("Post", 0);
    EXPECT_TRUE(goods_manager_t::successfully_loaded());
    // Six registrations, two of them repeats, leave four goods; a replacement takes the place of
    // its namesake, so the new Post still has index 1.
    ASSERT_EQ(goods_manager_t::get_count(), 4);
    EXPECT_EQ(goods_manager_t::get_info((uint16)3), wood2);
    EXPECT_EQ(goods_manager_t::mail, mail2);
    EXPECT_EQ(goods_manager_t::get_info((uint16)1), mail2);
    EXPECT_NE(log.text().find("Notice: obj Post already defined"), std::string::npos);
    EXPECT_NE(log.text().find("good::Holz"), std::string::npos) << log.text();
}

TEST_F(goods_registry, multiplier_scales_values) {
    add_specials();
    const goods_desc_t* sand = add("Sand", 2, 3);
    const goods_desc_t* ore = add("Erz", 2, 1000);
    goods_manager_t::successfully_loaded();
    EXPECT_EQ(sand->get_value(), 3);
    goods_manager_t::set_multiplier(500);
    // 3 * 500 / 1000 is 1.5 and is cut to 1.
    EXPECT_EQ(sand->get_value(), 1);
    EXPECT_EQ(ore->get_value(), 500);
    goods_manager_t::set_multiplier(1000);
    // Each multiplier applies to the value as registered, not to the last result; otherwise 500
    // would remain here.
    EXPECT_EQ(ore->get_value(), 1000);
}

TEST_F(goods_registry, goods_count_limit) {
    add_specials();
    char name[16];
    // 251 ordinary goods and the 3 specials make 254, the largest number that still loads.
    for (int i = 0; i < 251; i++) {
        snprintf(name, sizeof(name), "g%03d", i);
        add(name, 1);
    }
    EXPECT_TRUE(goods_manager_t::successfully_loaded());
    EXPECT_EQ(goods_manager_t::get_count(), 254);
}

TEST_F(goods_registry, fatal_checks) {
    add("Passagiere", 0);
    add("None", 0);
    // The death check runs its statement in a child process, so the registry here is untouched and
    // the test can go on to add the missing Post.
    EXPECT_DEATH(goods_manager_t::successfully_loaded(),
                 "12goods_desc_t-object Post not found.\n\\*\\*\\* PLEASE INSTALL PROPER BASE FILE");
    add("Post", 0);
    char name[16];
    // One more than in the limit test: 252 and the 3 specials make 255, which ends loading.
    for (int i = 0; i < 252; i++) {
        snprintf(name, sizeof(name), "g%03d", i);
        add(name, 1);
    }
    EXPECT_DEATH(goods_manager_t::successfully_loaded(), "Too many different goods 254>255");
}
