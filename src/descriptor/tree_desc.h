// A kind of tree from the pak set: the climates it grows in, how often it is chosen and its
// images by season and age. Read-only once registered; lookups index the image array directly.
#pragma once

#include "descriptor/image_array.h"
#include "descriptor/obj_named_desc.h"
#include "descriptor/reader/obj_node_info.h"

class tree_desc_t : public obj_named_desc_t {
    friend class tree_reader_t;

public:
    // Climate bits of the trees of old paks: every climate except arctic.
    static constexpr uint16 all_but_arctic_climate = 127;

    // With seasons: image [age][season]; without: image [season * 5 + age][0]. A season or
    // age outside the array gives the empty image.
    image_id get_image_id(uint8 season, uint8 age) const {
        const image_array_t* images = get_images();
        if (!images) return IMG_EMPTY;
        const image_t* image =
            number_of_seasons != 0 ? images->get_image(age, season) : images->get_image(season * 5 + age, 0);
        return image ? image->get_id() : IMG_EMPTY;
    }
    // The season whose images show season 0-4 (4 is snow), so that kinds with fewer seasons
    // than five show their summer or snow images instead of none.
    uint8 get_season_column(uint8 season) const {
        const uint8 n = get_seasons();
        return n <= 1 ? 0 : n <= 3 ? (season == 4 ? 1 : 0) : n == 4 ? (season == 4 ? 2 : season) : season;
    }
    // number_of_seasons, or for old trees the number of image lists divided by five.
    uint8 get_seasons() const {
        if (number_of_seasons != 0) return number_of_seasons;
        const image_array_t* images = get_images();
        return images ? uint8(images->get_count() / 5) : 0;
    }
    bool is_allowed_climate(int climate) const { return (allowed_climates >> climate) & 1; }
    uint16 get_allowed_climate_bits() const { return allowed_climates; }
    uint8 get_distribution_weight() const { return distribution_weight; }

private:
    const image_array_t* get_images() const { return find_child<image_array_t>(2, obj_imagelist2d); }

    uint16 allowed_climates = 0;
    uint8 distribution_weight = 0;
    uint8 number_of_seasons = 0;
};
