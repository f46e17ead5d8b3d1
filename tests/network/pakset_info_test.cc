#include "network/pakset_info.h"

#include <gtest/gtest.h>
#include <string>

#include "descriptor/reader/obj_node_info.h"

namespace {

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
    pakset_info_t::append("coal", obj_good, checksum_of(1));
    EXPECT_EQ(digest(), one) << "the earlier checksum is gone";
    pakset_info_t::append("coal", obj_way, checksum_of(1));
    EXPECT_NE(digest(), one);
    pakset_info_t::clear();
}

TEST(pakset_info_test, long_names_are_cut_to_the_key_length) {
    pakset_info_t::clear();
    const std::string base(252, 'x');
    pakset_info_t::append((base + "a").c_str(), obj_good, checksum_of(1));
    const std::string first = digest();
    pakset_info_t::append((base + "b").c_str(), obj_good, checksum_of(1));
    EXPECT_EQ(digest(), first) << "names equal in their first 252 characters share a key";
    pakset_info_t::clear();
}

} // namespace
