#include "network/pakset_info.h"

checksum_t pakset_info_t::general;
