#include "vehicle/movingobj.h"

#include "descriptor/desc_table.h"
#include "descriptor/groundobj_desc.h"

stringhashtable_tpl<const groundobj_desc_t*> movingobj_t::desc_table;
vector_tpl<const groundobj_desc_t*> movingobj_t::movingobj_typen;

bool movingobj_t::register_desc(groundobj_desc_t* desc) {
    register_by_name<groundobj_desc_t>(desc_table, desc, "movingobj");
    return true;
}

bool movingobj_t::successfully_loaded() {
    list_by_name(desc_table, movingobj_typen);
    for (uint32 i = 0; i < movingobj_typen.get_count(); i++) {
        const_cast<groundobj_desc_t*>(movingobj_typen[i])->set_index(uint16(i));
    }
    if (desc_table.empty()) {
        movingobj_typen.append(nullptr);
        dbg->message("movingobj_t", "No movingobj found - feature disabled");
    }
    return true;
}

const groundobj_desc_t* movingobj_t::find_desc(const char* name) {
    return name ? desc_table.get(name) : nullptr;
}

void movingobj_t::clear_descs() {
    desc_table.clear();
    movingobj_typen.clear();
}
