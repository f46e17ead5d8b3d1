// Test helpers for descriptor readers: decode a byte table through a reader, and give a
// descriptor children (name texts, image lists) as the pak loader would.
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "descriptor/image_list.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/reader/way_reader.h"
#include "descriptor/skin_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/text_desc.h"
#include "jortypes.h"
#include "pakwriter/pak_bytes.h"

namespace infra_test {

// The descriptor the reader makes of a node of that type and data (null when refused).
template <class T>
T* read_bytes(obj_reader_t& reader, const std::vector<uint8>& bytes, uint16 children = 0) {
    obj_node_info_t info;
    info.type = reader.get_type();
    info.children = children;
    info.size = (uint32)bytes.size();
    obj_node_data_t data(info, bytes.data(), "test.pak");
    obj_desc_t* desc = reader.read_node(data);
    if (desc) desc->node_type = info.type;
    return static_cast<T*>(desc);
}

inline text_desc_t* text(const char* s) {
    text_desc_t* t = obj_desc_t::create<text_desc_t>(strlen(s) + 1);
    strcpy(t->get_text(), s);
    t->node_type = obj_text;
    return t;
}

// Replaces the children array of desc with these entries (null entries allowed).
inline void set_children(obj_desc_t* desc, std::initializer_list<obj_desc_t*> kids) {
    delete[] desc->children;
    desc->child_count = (uint16)kids.size();
    desc->children = new obj_desc_t*[kids.size()];
    size_t i = 0;
    for (obj_desc_t* k : kids) desc->children[i++] = k;
}

// An image with only its number set (never handed to the renderer).
inline image_t* image_with_id(image_id id) {
    image_t* img = new image_t();
    img->imageid = id;
    return img;
}

// An image list of n images numbered first, first + 1, ...; IMG_EMPTY entries stay null.
inline image_list_t* image_list(std::vector<image_id> ids) {
    image_list_t* list = new image_list_t();
    list->node_type = obj_imagelist;
    list->count = (uint16)ids.size();
    list->child_count = list->count;
    list->children = ids.empty() ? nullptr : new obj_desc_t*[ids.size()];
    for (size_t i = 0; i < ids.size(); i++)
        list->children[i] = ids[i] == IMG_EMPTY ? nullptr : image_with_id(ids[i]);
    return list;
}

// Frees a descriptor with its direct children and their children (test trees only).
inline void free_tree(obj_desc_t* desc) {
    if (!desc) return;
    for (uint16 i = 0; i < desc->child_count; i++) free_tree(desc->children[i]);
    delete desc;
}

// A cursor skin of that name whose images 0 and 1 have the given numbers (a usable icon).
inline skin_desc_t* cursor_skin(image_id cursor = 1, image_id icon = 2, const char* name = "cursor") {
    skin_desc_t* skin = new skin_desc_t();
    skin->node_type = obj_cursor;
    set_children(skin, {text(name), nullptr, image_list({cursor, icon})});
    return skin;
}

struct way_spec_t {
    const char* name;
    waytype_t wtyp = road_wt;
    uint8 styp = 0;
    sint32 topspeed = 100;
    uint16 intro = 0;
    uint16 retire = 0;
    sint32 maintenance = 0;
    bool usable = true;
    sint32 price = 1000;
};

// A way descriptor read from a version 4 node, named, with a cursor skin when usable.
inline way_desc_t* make_way(const way_spec_t& w) {
    pak_bytes_t b;
    b.version(4).s32(w.price).s32(w.maintenance).s32(w.topspeed).u32(0).u16(w.intro).u16(w.retire);
    b.u8((uint8)w.wtyp).u8(w.styp).u8(0).s8(0);
    way_desc_t* d = read_bytes<way_desc_t>(way_reader_t::the_instance, b.get());
    set_children(d, {text(w.name), nullptr, nullptr, nullptr, nullptr, w.usable ? cursor_skin() : nullptr});
    return d;
}

} // namespace infra_test
