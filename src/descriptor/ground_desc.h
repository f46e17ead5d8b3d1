// The special grounds every pak set provides (recognised by name) and the ground pictures
// generated from them per world. Getters are table lookups; init_ground_textures is expensive.
#pragma once

#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "descriptor/image_array.h"
#include "descriptor/obj_named_desc.h"
#include "display/image_id.h"
#include "tpl/slist_tpl.h"

class ground_world_t;
class image_t;

class ground_desc_t : public obj_named_desc_t {
public:
    // Slots of the special grounds; null until loaded.
    static const ground_desc_t* shore;
    static const ground_desc_t* fundament;
    static const ground_desc_t* slopes;
    static const ground_desc_t* fences;
    static const ground_desc_t* marker;
    static const ground_desc_t* borders;
    static const ground_desc_t* sea;
    static const ground_desc_t* outside;

    // The world the ground pictures were last built for.
    static const ground_world_t* world;
    // First renderer number of the generated pictures; IMG_EMPTY before the first build.
    static image_id image_offset;
    static uint16 water_animation_stages;
    static sint16 water_depth_levels;
    // The light map has pictures of double-height slopes.
    static bool double_grounds;
    // Light-map index of each slope in a pak without double-height slopes; 255: not shown.
    static const uint8 slopetable[80];

    // Generated tables: picture position of each slope among those with pictures (255: none).
    static uint16 doubleslope_to_imgnr[81];
    static image_id water_image;
    // First picture of each climate set: 0..6 desert..arctic, 7 snow.
    static image_id climate_image[8];
    static image_id alpha_image[81];
    // Indexed slope * 15 + corners - 1.
    static image_id alpha_corners_image[81 * 15];
    static image_id alpha_water_image[81 * 15];
    // The generated water, climate and snow pictures (owned).
    static slist_tpl<image_t*> ground_image_list;

    // The image array (child 2), or null.
    const image_array_t* get_image_array() const { return find_child<image_array_t>(2, obj_imagelist2d); }
    // Image (list, image) of this ground's array, or null.
    const image_t* get_image_ptr(uint16 list, uint16 image) const;
    // Its image number, or IMG_EMPTY.
    image_id get_image(uint16 list, uint16 image) const;

    // 0 "Water" .. 7 "arctic"; null above 7.
    static const char* get_climate_name_from_bit(uint8 n);

    // Keeps a special ground in its slot (with the tile-size and water side effects); false
    // for any other name.
    static bool register_desc(const ground_desc_t* desc);
    // Stops the program when a required special ground is missing.
    static bool successfully_loaded();
    // Forgets every special ground and generated ground picture (freeing is the caller's, see
    // obj_reader_t::unload_all); the world pointer stays, it belongs to the world.
    static void clear_descs();

    // The picture of a natural ground at pos (its height in pos.z) with that slope.
    static image_id get_ground_tile(koord3d pos, slope_t::type slope);
    static image_id get_water_tile(slope_t::type slope, uint8 stage);
    // Climate 0 (water) shows the desert set.
    static image_id get_climate_tile(uint8 climate, slope_t::type slope);
    static image_id get_snow_tile(slope_t::type slope);
    // Corners: bit 0 south-west, 1 south-east, 2 north-east, 3 north-west (1..15).
    static image_id get_beach_tile(slope_t::type slope, uint8 corners);
    static image_id get_alpha_tile(slope_t::type slope, uint8 corners);
    static image_id get_alpha_tile(slope_t::type slope);

    // Builds and registers every ground picture for this world and fills the tables above.
    static void init_ground_textures(const ground_world_t* world);
    // Gives the pictures to world, building them only when the special grounds, the tile height
    // step or the renderer's pictures changed since the last build (not on a reload of one set).
    static void use_ground_textures(const ground_world_t* world);
    // Counts registrations and clearings of special grounds: a build remembers the count.
    static uint32 desc_changes;
};
