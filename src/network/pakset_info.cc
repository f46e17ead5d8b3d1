#include "network/pakset_info.h"

checksum_t pakset_info_t::general;
stringhashtable_tpl<checksum_t*> pakset_info_t::info;

void pakset_info_t::append(const char*, uint32, checksum_t* chk) {
    delete chk;
}
void pakset_info_t::calculate_checksum() {}
void pakset_info_t::debug() {}
void pakset_info_t::clear() {}
