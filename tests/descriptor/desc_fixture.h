// Test helpers for descriptor readers: decode a node's bytes with one reader, and give a
// descriptor the children the pak loader would attach (texts, images, lists, arrays).
#pragma once

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "descriptor/image_array.h"
#include "descriptor/image_list.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/text_desc.h"
#include "descriptor/xref_desc.h"

// One node's header and bytes, kept alive for the cursor that reads them.
struct node_bytes_t {
    obj_node_info_t info;
    std::vector<uint8> bytes;

    node_bytes_t(uint32 type, std::vector<uint8> b, uint16 children = 0) : bytes(std::move(b)) {
        info.type = type;
        info.children = children;
        info.size = uint32(bytes.size());
    }
    // Runs the reader of the node's type over the bytes; the result as a D.
    template <class D>
    D* read() const {
        obj_node_data_t data(info, bytes.data(), "test.pak");
        obj_desc_t* desc = obj_reader_t::find_reader(info.type)->read_node(data);
        if (desc) desc->node_type = info.type;
        return static_cast<D*>(desc);
    }
};

// Gives desc n empty child slots (replacing earlier ones).
inline void make_children(obj_desc_t* desc, uint16 n) {
    delete[] desc->children;
    desc->children = n ? new obj_desc_t*[n]() : nullptr;
    desc->child_count = n;
}

inline text_desc_t* make_text(const char* s) {
    text_desc_t* t = obj_desc_t::create<text_desc_t>(strlen(s) + 1);
    memcpy(t->get_text(), s, strlen(s) + 1);
    t->node_type = obj_text;
    return t;
}

inline xref_desc_t* make_xref(obj_type type, const char* name) {
    xref_desc_t* x = obj_desc_t::create<xref_desc_t>(strlen(name) + 1);
    memcpy(x->get_name(), name, strlen(name) + 1);
    x->type = type;
    x->node_type = obj_xref;
    return x;
}

// Sets child 0 to a name text (making room for at least n children).
inline void set_name(obj_desc_t* desc, const char* name, uint16 n = 2) {
    if (desc->child_count < n) make_children(desc, n);
    desc->children[0] = make_text(name);
}

// An image with that number and no data.
inline image_t* make_image(image_id id) {
    image_t* image = new image_t();
    image->imageid = id;
    return image;
}

// A list of images with the given numbers (IMG_EMPTY entries stay null).
inline image_list_t* make_image_list(const std::vector<image_id>& ids) {
    image_list_t* list = new image_list_t();
    list->node_type = obj_imagelist;
    list->count = uint16(ids.size());
    make_children(list, list->count);
    for (size_t i = 0; i < ids.size(); i++) {
        if (ids[i] != IMG_EMPTY) list->children[i] = make_image(ids[i]);
    }
    return list;
}

inline image_array_t* make_image_array(const std::vector<std::vector<image_id>>& rows) {
    image_array_t* array = new image_array_t();
    array->node_type = obj_imagelist2d;
    array->count = uint16(rows.size());
    make_children(array, array->count);
    for (size_t i = 0; i < rows.size(); i++) array->children[i] = make_image_list(rows[i]);
    return array;
}

// Deletes a test-made tree of descriptors (children first); shared images are not used here.
inline void delete_tree(obj_desc_t* desc) {
    if (!desc) return;
    for (uint16 i = 0; i < desc->child_count; i++) delete_tree(desc->children[i]);
    if (desc->node_type == obj_image) {
        delete static_cast<image_t*>(desc);
    } else {
        delete desc;
    }
}
