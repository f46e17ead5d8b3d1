// A kind of rail car, road vehicle, ship or aircraft: costs, capacity and freight, speed,
// power, weight, length, sound, images by direction and load, and which vehicles it may
// couple with. Read-only once registered; image and coupling lookups scan at most the
// descriptor's own children.
#pragma once

#include "descriptor/image_array.h"
#include "descriptor/image_list.h"
#include "descriptor/obj_desc_transport_related.h"
#include "descriptor/reader/obj_node_info.h"

class goods_desc_t;
class skin_desc_t;

class vehicle_desc_t : public obj_desc_transport_related_t {
    friend class vehicle_reader_t;

public:
    enum engine_t : uint8 {
        unknown = 0xFF,
        steam = 0,
        diesel = 1,
        electric = 2,
        bio = 3,
        sail = 4,
        fuel_cell = 5,
        hydrogene = 6,
        battery = 7
    };

    // Stands for every vehicle in the lists of allowed leaders and trailers (name "any").
    static vehicle_desc_t any_vehicle;

    vehicle_desc_t() { node_type = obj_vehicle; }
    // A stand-alone descriptor without costs, capacity or couplings.
    vehicle_desc_t(waytype_t wt, sint32 speed, engine_t engine);

    // Image number for a direction (0-3 straight, 4-7 diagonal) carrying goods (may be null);
    // diagonals without an image of their own use the straight one.
    image_id get_image_id(uint8 direction, const goods_desc_t* goods) const;
    image_id get_base_image() const;

    // The goods it carries, or null (also while the reference is unresolved).
    const goods_desc_t* get_freight_type() const;
    const skin_desc_t* get_smoke() const;
    // Allowed leader i; null for "may run at the front" and beyond the list.
    const vehicle_desc_t* get_leader(uint8 i) const;
    // Allowed trailer i; null for "may run at the end" and beyond the list.
    const vehicle_desc_t* get_trailer(uint8 i) const;
    uint8 get_leader_count() const { return leader_count; }
    uint8 get_trailer_count() const { return trailer_count; }
    // May next (null: nothing) run behind this vehicle?
    bool can_lead(const vehicle_desc_t* next) const;
    // May this vehicle run behind prev (null: at the front)?
    bool can_follow(const vehicle_desc_t* prev) const;

    uint16 get_capacity() const { return capacity; }
    uint16 get_loading_time() const { return loading_time; }
    // Empty weight in kilograms.
    uint32 get_weight() const { return weight; }
    uint32 get_power() const { return power; }
    uint16 get_running_cost() const { return running_cost; }
    uint32 get_fixed_cost() const { return fixed_cost; }
    // In 64ths: effective power is power * gear / 64.
    uint16 get_gear() const { return gear; }
    uint8 get_engine_type() const { return engine_type; }
    uint8 get_length() const { return len; }
    uint32 get_length_in_steps() const { return uint32(len) * 16; }
    sint8 get_sound() const { return sound; }
    sint8 get_freight_image_type() const { return freight_image_type; }

    // The transport part, then capacity to engine type, the freight's and every coupling
    // reference's name ("NULL" for none); called while the references are unresolved.
    void calc_checksum(checksum_t* chk) const;

private:
    // Name held by child i (an unresolved reference or a named descriptor), else "NULL".
    const char* get_reference_name(int i) const;
    image_id image_in_list(const image_list_t* list, uint8 direction) const;

    uint16 capacity = 0;
    uint16 loading_time = 1000;
    uint32 weight = 0;
    uint32 power = 0;
    uint16 running_cost = 0;
    uint32 fixed_cost = 0;
    uint16 gear = 64;
    uint8 len = 8;
    sint8 sound = -1;
    uint8 leader_count = 0;
    uint8 trailer_count = 0;
    uint8 engine_type = diesel;
    sint8 freight_image_type = 0;
};
