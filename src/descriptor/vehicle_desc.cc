/*
 * Selects vehicle images and checks couplings by reading child nodes at fixed positions: freight
 * 2, smoke 3, empty images 4, loaded images 5, then leaders from 6, the trailers and the goods
 * that have their own images. The leader and trailer counts therefore decide where later children
 * are found, and must agree with the child array.
 */
#include "descriptor/vehicle_desc.h"

#include "descriptor/goods_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/xref_desc.h"
#include "network/checksum.h"

// Coupling checks recognise this object by its address, so a copy of it would not match.
vehicle_desc_t vehicle_desc_t::any_vehicle(ignore_wt, 1, vehicle_desc_t::unknown);

vehicle_desc_t::vehicle_desc_t(waytype_t wt, sint32 speed, engine_t engine) : vehicle_desc_t() {
    wtyp = uint8(wt);
    topspeed = speed;
    engine_type = engine;
    axle_load = 0;
    weight = 1;
    power = 1;
}

image_id vehicle_desc_t::image_in_list(const image_list_t* list, uint8 direction) const {
    if (!list) return IMG_EMPTY;
    image_id id = list->get_image_id(direction);
    // Diagonal 6, for example, falls back to straight direction 2.
    if (id == IMG_EMPTY && direction >= 4) id = list->get_image_id(uint16(direction - 4));
    return id;
}

// With a positive freight_image_type, child 5 is an array with one column per goods type; with 0
// it is a single list for any load. Null goods, or a negative type, lead to the empty images.
image_id vehicle_desc_t::get_image_id(uint8 direction, const goods_desc_t* goods) const {
    if (freight_image_type > 0 && goods) {
        uint16 index = 0;
        // With 2 leaders and 3 trailers the goods start at child 11. Goods not found there use
        // column 0.
        const int first = 6 + leader_count + trailer_count;
        for (int i = 0; i < freight_image_type; i++) {
            if (find_child<goods_desc_t>(first + i, obj_good) == goods) {
                index = uint16(i);
                break;
            }
        }
        const image_array_t* array = find_child<image_array_t>(5, obj_imagelist2d);
        if (array) {
            const image_t* image = array->get_image(direction, index);
            if (!image && direction >= 4) image = array->get_image(uint16(direction - 4), index);
            if (image && image->get_id() != IMG_EMPTY) return image->get_id();
        }
    } else if (freight_image_type == 0 && goods) {
        // An existing loaded list is final: if it lacks the image the result is IMG_EMPTY, whereas
        // the array above falls through to the empty images.
        const image_list_t* loaded = find_child<image_list_t>(5, obj_imagelist);
        if (loaded) return image_in_list(loaded, direction);
    }
    return image_in_list(find_child<image_list_t>(4, obj_imagelist), direction);
}

image_id vehicle_desc_t::get_base_image() const {
    return get_image_id(0, get_freight_type());
}

const goods_desc_t* vehicle_desc_t::get_freight_type() const {
    return find_child<goods_desc_t>(2, obj_good);
}

const skin_desc_t* vehicle_desc_t::get_smoke() const {
    return find_child<skin_desc_t>(3, obj_smoke);
}

const vehicle_desc_t* vehicle_desc_t::get_leader(uint8 i) const {
    return i < leader_count ? find_child<vehicle_desc_t>(6 + i, obj_vehicle) : nullptr;
}

const vehicle_desc_t* vehicle_desc_t::get_trailer(uint8 i) const {
    return i < trailer_count ? find_child<vehicle_desc_t>(6 + leader_count + i, obj_vehicle) : nullptr;
}

// Only this vehicle's trailer list is consulted; the leader list of next is checked by its own
// can_follow.
bool vehicle_desc_t::can_lead(const vehicle_desc_t* next) const {
    if (trailer_count == 0) return true;
    for (uint8 i = 0; i < trailer_count; i++) {
        const vehicle_desc_t* trailer = get_trailer(i);
        // A null entry matches a null next and so permits the end of the train; any_vehicle
        // matches real vehicles only.
        if (trailer == next || (next && trailer == &any_vehicle)) return true;
    }
    return false;
}

bool vehicle_desc_t::can_follow(const vehicle_desc_t* prev) const {
    if (leader_count == 0) return true;
    for (uint8 i = 0; i < leader_count; i++) {
        const vehicle_desc_t* leader = get_leader(i);
        if (leader == prev || (prev && leader == &any_vehicle)) return true;
    }
    return false;
}

const char* vehicle_desc_t::get_reference_name(int i) const {
    if (const xref_desc_t* ref = find_child<xref_desc_t>(i, obj_xref)) return ref->get_name();
    // Once a reference is resolved the child is the descriptor itself, so its own name is used.
    // The node type is tested before the cast, and any_vehicle yields "NULL".
    if (i >= 0 && i < child_count && children[i] && children[i] != &any_vehicle &&
        (children[i]->node_type == obj_good || children[i]->node_type == obj_vehicle)) {
        return static_cast<const obj_named_desc_t*>(children[i])->get_name();
    }
    return "NULL";
}

void vehicle_desc_t::calc_checksum(checksum_t* chk) const {
    obj_desc_transport_related_t::calc_checksum(chk);
    chk->input(capacity);
    chk->input(loading_time);
    chk->input(weight);
    chk->input(power);
    chk->input(running_cost);
    chk->input(fixed_cost);
    chk->input(gear);
    chk->input(len);
    chk->input(leader_count);
    chk->input(trailer_count);
    chk->input(engine_type);
    chk->input(get_reference_name(2));
    // Leaders and trailers lie back to back from child 6, so one loop covers both; an empty entry
    // still adds "NULL".
    for (int i = 0; i < leader_count + trailer_count; i++) chk->input(get_reference_name(6 + i));
}
