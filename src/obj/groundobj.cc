#include "obj/groundobj.h"

#include "descriptor/desc_table.h"
#include "descriptor/groundobj_desc.h"

stringhashtable_tpl<const groundobj_desc_t*> groundobj_t::desc_table;
vector_tpl<const groundobj_desc_t*> groundobj_t::groundobj_typen;

bool groundobj_t::register_desc(groundobj_desc_t* desc) {
    register_by_name<groundobj_desc_t>(desc_table, desc, "groundobj");
    return true;
}

bool groundobj_t::successfully_loaded() {
    if (desc_table.empty()) dbg->message("groundobj_t", "No groundobj found - feature disabled");
    list_by_name(desc_table, groundobj_typen);
    for (uint32 i = 0; i < groundobj_typen.get_count(); i++) {
        const_cast<groundobj_desc_t*>(groundobj_typen[i])->set_index(uint16(i));
    }
    return true;
}

const groundobj_desc_t* groundobj_t::find_desc(const char* name) {
    return name ? desc_table.get(name) : nullptr;
}

void groundobj_t::clear_descs() {
    desc_table.clear();
    groundobj_typen.clear();
}
