/*
 * Checks how the static registry in pakset_info_t turns registered objects into one checksum.
 * Objects go in through append under a key made of type and name, and digest() recalculates the
 * total and reads it as text. The registry outlives a single test, so the tests that fill it by
 * hand clear it before and after, while the last one loads and unloads the demo set. One test also
 * rebuilds the total by hand, which pins down the key bytes and the order of combining.
 */
#include "network/pakset_info.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "demo_pakset.h"
#include "descriptor/reader/obj_node_info.h"
#include <set>

namespace {

// Gives a new, unfinished checksum per call; the tests pass it straight to append and keep no
// pointer, while the hand-made total below finishes and deletes its own.
checksum_t* checksum_of(uint32 v) {
    checksum_t* c = new checksum_t();
    c->input(v);
    return c;
}

std::string digest() {
    pakset_info_t::calculate_checksum();
    return pakset_info_t::get_checksum()->get_str();
}

TEST(pakset_info_test, same_name_and_type_replaces_other_type_adds) {
    pakset_info_t::clear();
    pakset_info_t::append("coal", obj_good, checksum_of(1));
    const std::string one = digest();
    pakset_info_t::append("coal", obj_good, checksum_of(2));
    const std::string replaced = digest();
    EXPECT_NE(one, replaced);
    // Going back to checksum 1 must restore the first digest, which fails if a replaced entry
    // still counted.
    pakset_info_t::append("coal", obj_good, checksum_of(1));
    EXPECT_EQ(digest(), one) << "the earlier checksum is gone";
    pakset_info_t::append("coal", obj_way, checksum_of(1));
    EXPECT_NE(digest(), one);
    pakset_info_t::clear();
}

TEST(pakset_info_test, long_names_are_cut_to_the_key_length) {
    pakset_info_t::clear();
    const std::string base(251, 'x');
    pakset_info_t::append((base + "a").c_str(), obj_good, checksum_of(1));
    const std::string first = digest();
    pakset_info_t::append((base + "b").c_str(), obj_good, checksum_of(1));
    EXPECT_EQ(digest(), first) << "names equal in their first 251 characters share a key";
    // 250 x and then "ab": position 251 is now 'a' instead of 'x', while the two names above
    // differ just at position 252.
    pakset_info_t::append((base.substr(1) + "ab").c_str(), obj_good, checksum_of(1));
    EXPECT_NE(digest(), first) << "the 251st character still counts";
    pakset_info_t::clear();
}

TEST(pakset_info_test, objects_combine_in_byte_wise_key_order_whatever_the_load_order) {
    // Names spread over the table and one with a byte above 127, which must sort last.
    const std::vector<std::pair<const char*, uint32>> objects = {
        {"zinc", obj_good}, {"Bus", obj_vehicle}, {"\xc3\xa9tain", obj_good}, {"ash", obj_good},
        {"oak", obj_tree},  {"Coal", obj_good},   {"ash", obj_way},           {"mill", obj_building},
    };
    pakset_info_t::clear();
    for (size_t i = 0; i < objects.size(); i++) {
        pakset_info_t::append(objects[i].first, objects[i].second, checksum_of(uint32(i)));
    }
    const std::string forward = digest();
    pakset_info_t::clear();
    for (size_t i = objects.size(); i-- > 0;) {
        pakset_info_t::append(objects[i].first, objects[i].second, checksum_of(uint32(i)));
    }
    EXPECT_EQ(digest(), forward);

    // The same digests fed by hand in the order of their keys.
    std::vector<std::pair<std::string, size_t>> keys;
    for (size_t i = 0; i < objects.size(); i++) {
        const uint32 t = objects[i].second;
        // The key is the low three bytes of the type, lowest first, then the name: a type of
        // 0x44434241 would put "ABC" in front.
        keys.emplace_back(std::string{char(t), char(t >> 8), char(t >> 16)} + objects[i].first, i);
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
        // As signed char 0xC3 would be -61 and sort before 'C' (67); as uint8 it is 195 and sorts
        // after 'z' (122).
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                            [](char x, char y) { return uint8(x) < uint8(y); });
    });
    checksum_t expected;
    for (const auto& [key, i] : keys) {
        checksum_t* one = checksum_of(uint32(i));
        one->finish();
        one->calc_checksum(&expected);
        delete one;
    }
    expected.finish();
    EXPECT_EQ(forward, std::string(expected.get_str()));
    pakset_info_t::clear();
}

TEST(pakset_info_test, every_registering_kind_of_the_demo_set_has_its_prefix) {
    ASSERT_TRUE(demo_pakset::load());
    // Factories register once all paks are read.
    ASSERT_TRUE(obj_reader_t::finish_loading());
    std::set<std::string> prefixes;
    // The set folds objects of one kind into one prefix, so its size counts kinds.
    for (const auto& entry : pakset_info_t::get_info()) prefixes.insert(std::string(entry.key, 3));
    for (const char* prefix :
         {"BRD", "BUI", "CCA", "CRS", "GOO", "GOB", "PAS", "SIG", "TRE", "TUN", "VHC", "WYO", "WAY", "FAC"}) {
        EXPECT_TRUE(prefixes.count(prefix)) << prefix;
    }
    // Nothing else registers: images, skins, grounds and the like stay out.
    EXPECT_EQ(prefixes.size(), 14u);
    demo_pakset::unload();
}

} // namespace
