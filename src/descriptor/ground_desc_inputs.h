// The special grounds that only feed the ground picture generation (not drawn themselves).
// Shared by the ground registry and the generation; nobody else reads them.
#pragma once

class ground_desc_t;

struct ground_inputs {
    // Reference square (0,0) and one texture per climate (1..7,0).
    static const ground_desc_t* boden_texture;
    // One light map per slope.
    static const ground_desc_t* light_map;
    // Beach masks.
    static const ground_desc_t* transition_water_texture;
    // Climate border masks.
    static const ground_desc_t* transition_slope_texture;
};
