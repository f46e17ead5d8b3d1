// The way registry's table by name, shared by the files of way_builder_t's static half. Its
// walks visit the buckets in ascending order and the names of a bucket in byte order; that
// order decides every tie of the registry's choices and lists.
#pragma once

#include "descriptor/way_desc.h"
#include "tpl/stringhashtable_tpl.h"

stringhashtable_tpl<way_desc_t*>& way_desc_table();
