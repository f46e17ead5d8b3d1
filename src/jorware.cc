#include "jorware.h"

const goods_desc_t* ware_t::index_to_desc[256];
