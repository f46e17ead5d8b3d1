// Tables of named static slots for pak objects the program needs by name (special grounds,
// skins, goods): an object fills the slot whose name equals its own. Linear search; tables are short.
#pragma once

#include <cstring>
#include <typeinfo>

#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "descriptor/reader/obj_reader.h"
#include "jordebug.h"

// One slot: where the object goes and the object name that fills it. A table ends with an
// entry whose name is null or empty.
template <class T>
struct special_obj_tpl {
    T const** desc;
    const char* name;
};

// Fills the slot named like desc (exact, case-sensitive); a filled slot is overwritten with a
// notice. False when no slot has that name.
template <class T>
bool register_desc(special_obj_tpl<T> const* so, T const* desc) {
    for (; so->name && *so->name; ++so) {
        if (strcmp(so->name, desc->get_name()) == 0) {
            if (*so->desc) dbg->message("register_desc()", "Notice: obj %s already defined", so->name);
            *so->desc = desc;
            return true;
        }
    }
    return false;
}

// Stops the program at the first empty slot of the table (false when a test or fuzz hook
// takes the stop); true when all are filled.
template <class T>
bool successfully_loaded(special_obj_tpl<T> const* so) {
    for (; so->name && *so->name; ++so) {
        if (!*so->desc) {
            obj_reader_t::fatal(
                "successfully_loaded()",
                "%s-object %s not found.\n*** PLEASE INSTALL PROPER BASE FILE AND CHECK PATH ***",
                typeid(T).name(), so->name);
            return false;
        }
    }
    return true;
}

// True when the descriptor and its text and image-container children may be freed: none of
// their children arrays holds a reference placeholder whose slot the loader fills later
// (broken files may hang references even below texts).
inline bool special_desc_is_deletable(const obj_desc_t* desc) {
    for (uint16 i = 0; i < desc->child_count; i++) {
        const obj_desc_t* child = desc->children[i];
        if (!child) continue;
        if (child->node_type == obj_xref) return false;
        if (child->node_type == obj_text && child->child_count > 0) return false;
        if ((child->node_type == obj_imagelist2d || child->node_type == obj_imagelist) &&
            !special_desc_is_deletable(child)) {
            return false;
        }
    }
    return true;
}

// Frees a special object that no slot took: its texts and image lists go with it, the images
// stay (they are shared and the renderer holds their data). Kept when it holds a reference.
inline void delete_unkept_special_desc(obj_desc_t* desc) {
    if (!special_desc_is_deletable(desc)) return;
    for (uint16 i = 0; i < desc->child_count; i++) {
        obj_desc_t* child = desc->children[i];
        if (!child) continue;
        if (child->node_type == obj_imagelist2d || child->node_type == obj_imagelist) {
            delete_unkept_special_desc(child);
        } else if (child->node_type == obj_text) {
            delete child;
        }
    }
    delete desc;
}
