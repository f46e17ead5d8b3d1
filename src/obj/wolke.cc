#include "obj/wolke.h"

#include <cstring>

#include "descriptor/skin_desc.h"

vector_tpl<const skin_desc_t*> wolke_t::all_clouds;

bool wolke_t::register_desc(const skin_desc_t* desc) {
    for (const skin_desc_t*& cloud : all_clouds) {
        if (strcmp(cloud->get_name(), desc->get_name()) == 0) {
            cloud = desc;
            return true;
        }
    }
    all_clouds.append(desc);
    return true;
}
