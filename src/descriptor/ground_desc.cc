/*
 * Takes in the special grounds by name, keeps each in a static slot and answers which picture a
 * tile shows. register_desc fills the slots through the grounds table, and successfully_loaded
 * checks that the required ones arrived. The getters turn a slope, climate, depth or corner set
 * into a picture number by way of the tables that init_ground_textures fills, so they give
 * generated pictures only after a build. get_ground_tile also needs the world pointer that the
 * build sets. clear_descs empties the slots and marks the generated pictures as gone.
 */
#include "descriptor/ground_desc.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "descriptor/ground_desc_world.h"
#include "descriptor/ground_desc_inputs.h"
#include "descriptor/image.h"
#include "descriptor/reader/obj_reader.h"
#include "display/jorgraph.h"
#include "jordebug.h"
#include "descriptor/special_obj_tpl.h"

const ground_desc_t* ground_desc_t::shore = nullptr;
const ground_desc_t* ground_desc_t::fundament = nullptr;
const ground_desc_t* ground_desc_t::slopes = nullptr;
const ground_desc_t* ground_desc_t::fences = nullptr;
const ground_desc_t* ground_desc_t::marker = nullptr;
const ground_desc_t* ground_desc_t::borders = nullptr;
const ground_desc_t* ground_desc_t::sea = nullptr;
const ground_desc_t* ground_desc_t::outside = nullptr;

const ground_world_t* ground_desc_t::world = nullptr;
image_id ground_desc_t::image_offset = IMG_EMPTY;
// This and the next two start values are the ones clear_descs restores, so a first load and a
// reload begin alike.
uint16 ground_desc_t::water_animation_stages = 1;
sint16 ground_desc_t::water_depth_levels = 0;
bool ground_desc_t::double_grounds = true;
uint32 ground_desc_t::desc_changes = 0;

// clang-format off
const uint8 ground_desc_t::slopetable[80] = {
    0,   1,   255, 2,   3,   255, 255, 255, 255, 4,   5,   255, 6,   7,   255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 8,   9,   255, 10,  11,
    255, 255, 255, 255, 12,  13,  255, 14,  255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
};
// clang-format on

uint16 ground_desc_t::doubleslope_to_imgnr[81] = {};
image_id ground_desc_t::water_image = IMG_EMPTY;
image_id ground_desc_t::climate_image[8] = {IMG_EMPTY, IMG_EMPTY, IMG_EMPTY, IMG_EMPTY,
                                            IMG_EMPTY, IMG_EMPTY, IMG_EMPTY, IMG_EMPTY};
image_id ground_desc_t::alpha_image[81];
image_id ground_desc_t::alpha_corners_image[81 * 15];
image_id ground_desc_t::alpha_water_image[81 * 15];
slist_tpl<image_t*> ground_desc_t::ground_image_list;

namespace {
// Until the first generation every transition picture is the empty image, so that entries the
// generation leaves alone (beaches without a mask) never name a real picture.
struct empty_alpha_images_t {
    empty_alpha_images_t() {
        std::fill(std::begin(ground_desc_t::alpha_image), std::end(ground_desc_t::alpha_image), IMG_EMPTY);
        std::fill(std::begin(ground_desc_t::alpha_corners_image),
                  std::end(ground_desc_t::alpha_corners_image), IMG_EMPTY);
        std::fill(std::begin(ground_desc_t::alpha_water_image), std::end(ground_desc_t::alpha_water_image),
                  IMG_EMPTY);
    }
} empty_alpha_images;
} // namespace

const ground_desc_t* ground_inputs::boden_texture = nullptr;
const ground_desc_t* ground_inputs::light_map = nullptr;
const ground_desc_t* ground_inputs::transition_water_texture = nullptr;
const ground_desc_t* ground_inputs::transition_slope_texture = nullptr;

namespace {

// Entry 0 ("Shore") is optional; the final check starts behind it.
const special_obj_tpl<ground_desc_t> grounds[] = {
    {&ground_desc_t::shore, "Shore"},
    {&ground_inputs::boden_texture, "ClimateTexture"},
    {&ground_inputs::light_map, "LightTexture"},
    {&ground_inputs::transition_water_texture, "ShoreTrans"},
    {&ground_inputs::transition_slope_texture, "SlopeTrans"},
    {&ground_desc_t::fundament, "Basement"},
    {&ground_desc_t::slopes, "Slopes"},
    {&ground_desc_t::fences, "Fence"},
    {&ground_desc_t::marker, "Marker"},
    {&ground_desc_t::borders, "Borders"},
    {&ground_desc_t::sea, "Water"},
    {&ground_desc_t::outside, "Outside"},
    {nullptr, nullptr},
};

const char* const climate_names[8] = {"Water",     "desert", "tropic", "mediterran",
                                      "temperate", "tundra", "rocky",  "arctic"};

// A ground without an image array counts as zero lists, so callers need no null check of their
// own.
uint16 list_count(const ground_desc_t* desc) {
    const image_array_t* array = desc->get_image_array();
    return array ? array->get_count() : 0;
}

} // namespace

const image_t* ground_desc_t::get_image_ptr(uint16 list, uint16 image) const {
    const image_array_t* array = get_image_array();
    return array ? array->get_image(list, image) : nullptr;
}

image_id ground_desc_t::get_image(uint16 list, uint16 image) const {
    const image_t* img = get_image_ptr(list, image);
    return img ? img->get_id() : IMG_EMPTY;
}

const char* ground_desc_t::get_climate_name_from_bit(uint8 n) {
    return n < 8 ? climate_names[n] : nullptr;
}

bool ground_desc_t::register_desc(const ground_desc_t* desc) {
    // Counted before the name is looked at, so a ground that no slot takes also makes the next
    // use_ground_textures build again.
    desc_changes++;
    const char* name = desc->get_name();
    if (strcmp(name, "Outside") == 0) {
        // The width of this image becomes the renderer's tile width, so Outside cannot be accepted
        // without it.
        const image_t* image = desc->get_image_ptr(0, 0);
        if (!image) {
            obj_reader_t::fatal("ground_desc_t::register_desc()",
                                "ground %s has no image (0,0): the tile size is unknown", name);
            return false;
        }
        dbg->message("ground_desc_t::register_desc()", "setting raster width to %i", image->w);
        display_set_base_raster_width((sint16)image->w);
    }
    if (strcmp(name, "Water") == 0) {
        uint16 stages = 0;
        // Counts the leading images of list 0 that have a number; the first gap ends the count.
        // With numbers at 0, 1 and 2 and none at 3, stages is 3. The images must have their
        // numbers by now, because IMG_EMPTY reads as the end.
        for (const image_t* image; (image = desc->get_image_ptr(0, stages)) && image->get_id() != IMG_EMPTY;
             stages++) {
            dbg->message("water", "image(0,%i)=%u", stages, image->get_id());
        }
        water_animation_stages = stages;
        // A single stage leaves nothing to animate, so the setting is switched off.
        if (stages == 1) env_t::water_animation = 0;
        // The subtraction is done in int, so a ground with no lists gives -2 and ends as 0, while
        // 6 lists give 4. get_ground_tile uses the same lists - 2 as its deepest level.
        water_depth_levels = (sint16)std::max(list_count(desc) - 2, 0);
    }
    // The :: is needed: inside the class the plain name finds this one-argument method, which
    // hides the table lookup.
    return ::register_desc(grounds, desc);
}

bool ground_desc_t::successfully_loaded() {
    dbg->message("ground_desc_t::successfully_loaded()", "boden");
    // Each ground comes in a file of its own name: a missing one names that file (a cut or
    // absent file is the usual cause) in the players' words.
    for (const special_obj_tpl<ground_desc_t>* so = grounds + 1; so->name; ++so) {
        // desc points at the static slot, so this tests what register_desc stored there.
        if (*so->desc) continue;
        const std::string folder =
            env_t::objfilename.empty() ? std::string("the pak set") : "the pak set " + env_t::objfilename;
        obj_reader_t::fatal("ground_desc_t::successfully_loaded()",
                            "The ground %s is missing: %s has no readable ground.%s.pak.\n"
                            "*** PLEASE INSTALL PROPER BASE FILE AND CHECK PATH ***",
                            so->name, folder.c_str(), so->name);
        return false;
    }
    return true;
}

void ground_desc_t::clear_descs() {
    // The tile size came from Outside: without a pak set the renderer's start value holds again.
    if (outside) display_set_base_raster_width(16);
    // The slots are reset through the table, so a ground added there is cleared here as well.
    for (const special_obj_tpl<ground_desc_t>* so = grounds; so->name; ++so) *so->desc = nullptr;
    // Makes the inputs of the last build compare unequal, even if the next set's grounds land at
    // the same addresses.
    desc_changes++;
    ground_image_list.clear();
    // With IMG_EMPTY here the next use_ground_textures builds anew, and that build skips the
    // release of old pictures, whose list has just been emptied.
    image_offset = IMG_EMPTY;
    water_animation_stages = 1;
    water_depth_levels = 0;
    double_grounds = true;
}

image_id ground_desc_t::get_ground_tile(koord3d pos, slope_t::type slope) {
    if (!world) return IMG_EMPTY;
    const sint16 h = pos.z;
    const sint16 water_hgt = world->get_water_hgt(pos.get_2d());
    // Below the water level a tile shows sea whatever its slope; exactly at that level a flat tile
    // does too, while a sloped one is drawn as land.
    if (h < water_hgt || (h == water_hgt && slope == slope_t::flat)) {
        if (!sea) return IMG_EMPTY;
        // The texture generation refuses a sea with fewer than two lists; never below list 0.
        const int depth = std::max(0, std::min<int>(water_hgt - h, list_count(sea) - 2));
        // Depth picks the list: with water at 5, ground at 2 and 6 lists it is min(3, 4) = 3.
        return sea->get_image((uint16)depth, 0);
    }
    int slot;
    // The snowline is tested before the climate, so high ground shows snow whatever its climate.
    if (h >= world->get_snowline()) {
        slot = 7;
    } else {
        // The mask keeps the value in 0..7, so slot stays within 0..6 here. Climates 0 and 1 share
        // slot 0, and 7 uses slot 6.
        const uint8 climate = world->get_climate(pos.get_2d()) & 7;
        slot = climate <= 1 ? 0 : climate - 1;
    }
    return climate_image[slot] + doubleslope_to_imgnr[slope];
}

image_id ground_desc_t::get_water_tile(slope_t::type slope, uint8 stage) {
    // Pictures lie slope by slope with the stages side by side: position 3, 4 stages and stage 2
    // give water_image + 14. stage must stay below water_animation_stages, or the number belongs
    // to the next slope.
    return water_image + doubleslope_to_imgnr[slope] * water_animation_stages + stage;
}

image_id ground_desc_t::get_climate_tile(uint8 climate, slope_t::type slope) {
    return climate_image[std::max<int>(climate, 1) - 1] + doubleslope_to_imgnr[slope];
}

image_id ground_desc_t::get_snow_tile(slope_t::type slope) {
    return climate_image[7] + doubleslope_to_imgnr[slope];
}

image_id ground_desc_t::get_beach_tile(slope_t::type slope, uint8 corners) {
    // corners must be 1..15, since the table keeps no entry for the empty set. Slope 4 with
    // corners 3 reads index 62.
    return alpha_water_image[slope * 15 + corners - 1];
}

image_id ground_desc_t::get_alpha_tile(slope_t::type slope, uint8 corners) {
    return alpha_corners_image[slope * 15 + corners - 1];
}

image_id ground_desc_t::get_alpha_tile(slope_t::type slope) {
    // The generation fills slopes 1..79; entries 0 and 80 keep IMG_EMPTY.
    return alpha_image[slope];
}
