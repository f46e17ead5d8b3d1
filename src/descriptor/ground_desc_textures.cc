// Generation of the ground pictures of a world from the special grounds' light maps,
// textures and transition masks.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/ground_desc_inputs.h"
#include "descriptor/ground_desc_tiles.h"
#include "descriptor/image.h"
#include "display/image_store.h"
#include "jordebug.h"
#include "tpl/vector_tpl.h"

namespace {

const char* const LABEL = "ground_desc_t::init_ground_textures()";

// What the last build of the pictures was made from; a build from the same inputs gives the
// same pictures under the same numbers.
struct texture_inputs_t {
    // Compared by address, which alone would not do: a new ground can be allocated where a freed
    // one lay. desc_changes covers that case.
    const ground_desc_t* grounds[6] = {};
    sint32 height_step = 0;
    uint32 desc_changes = 0;
    // Number of pictures the renderer held when the build ended. A different number now means that
    // pictures were added or released since.
    image_id image_count = IMG_EMPTY;

    static texture_inputs_t current() {
        texture_inputs_t in;
        const ground_desc_t* grounds[6] = {ground_inputs::boden_texture,
                                           ground_inputs::light_map,
                                           ground_inputs::transition_slope_texture,
                                           ground_inputs::transition_water_texture,
                                           ground_desc_t::sea,
                                           ground_desc_t::outside};
        std::copy(std::begin(grounds), std::end(grounds), std::begin(in.grounds));
        in.height_step = env_t::pak_tile_height_step;
        in.desc_changes = ground_desc_t::desc_changes;
        in.image_count = get_image_count();
        return in;
    }
    bool operator==(const texture_inputs_t&) const = default;
};

texture_inputs_t last_build;

// Where a transition mask of a slope comes from: image (list, 0), turned, then mirrored.
struct mask_source_t {
    // Base-3 number of the corner heights: south-west counts 1, south-east 3, north-east 9 and
    // north-west 27, each times 0 to 2.
    uint8 slope;
    uint8 list;
    sint16 angle;
    char mirror; // 0, 'h' horizontal or 'v' vertical
};

// Single-height masks: used for both the climate borders and the beaches.
const mask_source_t single_masks[] = {
    {1, 2, 180, 0},  {3, 2, 270, 0},  {4, 0, 180, 0}, {9, 2, 0, 0},   {10, 3, 90, 0},
    {12, 0, 270, 0}, {13, 1, 270, 0}, {27, 2, 90, 0}, {28, 0, 90, 0}, {30, 3, 0, 0},
    {31, 1, 180, 0}, {36, 0, 0, 0},   {37, 1, 90, 0}, {39, 1, 0, 0},
};

// Double-height masks: climate borders only.
const mask_source_t double_masks[] = {
    {2, 6, 180, 0},     {5, 8, 0, 'h'},   {6, 6, 270, 0},     {7, 8, 180, 0},     {8, 4, 180, 0},
    {11, 9, 0, 0},      {14, 10, 0, 'h'}, {15, 8, 90, 'v'},   {16, 13, 270, 0},   {17, 12, 0, 0},
    {18, 6, 0, 0},      {19, 9, 180, 0},  {20, 7, 90, 0},     {21, 8, 270, 0},    {22, 10, 270, 0},
    {23, 11, 0, 0},     {24, 4, 270, 0},  {25, 12, 270, 'v'}, {26, 5, 270, 0},    {29, 8, 90, 0},
    {32, 13, 180, 0},   {33, 9, 90, 0},   {34, 10, 180, 0},   {35, 12, 180, 'h'}, {38, 10, 90, 0},
    {42, 10, 90, 'v'},  {45, 8, 0, 'v'},  {46, 10, 180, 'h'}, {47, 11, 180, 0},   {48, 13, 0, 0},
    {51, 12, 90, 0},    {54, 6, 90, 0},   {55, 8, 90, 'h'},   {56, 4, 90, 0},     {57, 9, 270, 0},
    {58, 10, 270, 'v'}, {59, 12, 270, 0}, {60, 7, 0, 0},      {61, 11, 270, 0},   {62, 5, 180, 0},
    {63, 8, 0, 0},      {64, 13, 90, 0},  {65, 12, 90, 'v'},  {66, 10, 0, 0},     {69, 11, 90, 0},
    {72, 4, 0, 0},      {73, 12, 180, 0}, {74, 5, 90, 0},     {75, 12, 0, 'h'},   {78, 5, 0, 0},
};

// Linear search that gives null for a slope not in the table. N is deduced, so both tables can be
// passed despite their different lengths.
template <size_t N>
const mask_source_t* find_source(const mask_source_t (&table)[N], int slope) {
    for (const mask_source_t& m : table) {
        if (m.slope == slope) return &m;
    }
    return nullptr;
}

// The slope whose corners in the set (bit 0 south-west .. bit 3 north-west) are one level up.
int slope_of_corners(int corners) {
    // Corners 3 (south-west and south-east) give 1 + 3 = 4, corners 12 give 9 + 27 = 36. The full
    // set 15 would give 40, which has no mask, so callers use entry 80 for it.
    return (corners & 1) + 3 * ((corners >> 1) & 1) + 9 * ((corners >> 2) & 1) + 27 * ((corners >> 3) & 1);
}

// The masks of one run: rotated copies (owned) and the all-corners entries (borrowed).
class mask_tables_t {
public:
    // Indexed by slope, null where there is no mask. An entry may point at one of the pak's own
    // images, so nothing may be deleted through these two arrays.
    const image_t* slope[81] = {};
    const image_t* beach[81] = {};

    mask_tables_t(const ground_desc_t* slope_trans, const ground_desc_t* shore_trans)
        : slope_trans(slope_trans), shore_trans(shore_trans) {}
    // Frees the turned copies, so the tables must outlive the last alpha tile made from them.
    ~mask_tables_t() {
        for (image_t* image : owned) delete image;
    }
    // A copy would delete the same images a second time.
    mask_tables_t(const mask_tables_t&) = delete;
    mask_tables_t& operator=(const mask_tables_t&) = delete;

    // Fills the entries of slope s. A slope from single_masks gets a border and a beach mask; one
    // from double_masks gets a border mask if full_climate holds, and its beach entry stays null.
    void make(int s, bool full_climate) {
        if (const mask_source_t* m = find_source(single_masks, s)) {
            slope[s] = turned(slope_trans, *m);
            beach[s] = turned(shore_trans, *m);
        } else if (const mask_source_t* m = find_source(double_masks, s); m && full_climate) {
            slope[s] = turned(slope_trans, *m);
        }
    }

    void make_all_corners(bool full_climate) {
        // Without the double-height lists, list 0 stands in for the all-corners mask. Both images
        // are used unturned and stay the pak's, so they are not added to owned.
        slope[80] = checked(slope_trans, full_climate ? 14 : 0);
        beach[80] = checked(shore_trans, full_climate ? 11 : 0);
    }

private:
    // Image (list, 0), stopping the program when a mask that is used is not square.
    static const image_t* checked(const ground_desc_t* ground, uint16 list) {
        const image_t* image = ground->get_image_ptr(list, 0);
        // Images one pixel wide pass unchecked, since no alpha tile is made from them. The rest
        // must be full squares because alpha_tile computes pixel positions in the mask instead of
        // walking its rows.
        if (image && image->w > 1 && !ground_tiles::is_square_mask(image)) {
            dbg->fatal(LABEL, "ground %s: image (%d,0) is not a square transition mask at offset 0,0",
                       ground->get_name(), list);
        }
        return image;
    }

    const image_t* turned(const ground_desc_t* ground, const mask_source_t& m) {
        const image_t* source = checked(ground, m.list);
        if (!source) return nullptr;
        if (source->w <= 1) return source; // never used by an alpha tile
        // Turning comes first, then mirroring; the unmirrored copy is deleted once its mirror
        // exists. Slope 15 takes list 8, turns it by 90 and flips it vertically.
        image_t* rotated = source->copy_rotate(m.angle);
        if (m.mirror) {
            image_t* mirrored =
                m.mirror == 'h' ? rotated->copy_fliphorizontal() : rotated->copy_flipvertical();
            delete rotated;
            rotated = mirrored;
        }
        owned.append(rotated);
        return rotated;
    }

    const ground_desc_t* slope_trans;
    const ground_desc_t* shore_trans;
    vector_tpl<image_t*> owned;
};

// A required special ground, or the program stops naming it.
const ground_desc_t* required(const ground_desc_t* ground, const char* name) {
    if (!ground) dbg->fatal(LABEL, "ground %s is missing: ground pictures cannot be built", name);
    return ground;
}

// Registers the image, keeps it in the owned list and answers its number.
image_id keep(image_t* image) {
    // Registering comes first because the number is read back from the image. The list lets the
    // next build delete it.
    image->register_image();
    ground_desc_t::ground_image_list.append(image);
    return image->get_id();
}

// Fills the place of a picture that cannot be made, so that its lookup still gets a registered
// number.
image_id keep_single_pixel() {
    return keep(image_t::create_single_pixel());
}

} // namespace

// Runs in a fixed order: release the last build, check the pak's images, give each shown slope a
// position and its masks, then register water, climate, snow and alpha pictures. The getters
// compute water and climate numbers from the positions, so the loops that register those must
// visit the same slopes in the same order and register one picture for each place.
void ground_desc_t::init_ground_textures(const ground_world_t* new_world) {
    world = new_world;
    printf("Calculating textures ...");
    fflush(stdout);
    // Must come before get_image_count is read for the new image_offset, so that the new pictures
    // can take over the numbers of the old ones.
    if (image_offset != IMG_EMPTY) {
        display_free_all_images_above(image_offset);
        for (image_t* image : ground_image_list) delete image;
        ground_image_list.clear();
    }

    const ground_desc_t* climate_texture = required(ground_inputs::boden_texture, "ClimateTexture");
    const ground_desc_t* light_texture = required(ground_inputs::light_map, "LightTexture");
    const ground_desc_t* slope_trans = required(ground_inputs::transition_slope_texture, "SlopeTrans");
    const ground_desc_t* shore_trans = required(ground_inputs::transition_water_texture, "ShoreTrans");
    const ground_desc_t* water = required(sea, "Water");
    const ground_desc_t* outside_ground = required(outside, "Outside");

    // The pak's preconditions; breaking one would read outside the images below.
    const image_t* reference = climate_texture->get_image_ptr(0, 0);
    const image_t* outside_image = outside_ground->get_image_ptr(0, 0);
    if (!ground_tiles::is_reference_square(reference)) {
        dbg->fatal(LABEL,
                   "ground ClimateTexture: image (0,0) is not a square of full rows with x 0 and w = y + h");
    }
    // register_desc made the Outside width the renderer's tile width, so the textures have to
    // match it.
    if (!outside_image || reference->w != outside_image->w) {
        dbg->fatal(LABEL, "ground ClimateTexture: image (0,0) is %d wide, the Outside tile %d", reference->w,
                   outside_image ? outside_image->w : 0);
    }
    // Entry 0 stays null, as the climate loop below starts at 1.
    const image_t* climate_textures[8] = {};
    for (uint16 c = 1; c <= 7; c++) {
        climate_textures[c] = climate_texture->get_image_ptr(c, 0);
        if (!ground_tiles::has_full_rows(climate_textures[c])) {
            dbg->fatal(LABEL, "ground ClimateTexture: image (%d,0) is missing or not a texture of full rows",
                       c);
        }
    }
    const uint16 water_lists = water->get_image_array() ? water->get_image_array()->get_count() : 0;
    // Two lists are the least that give one depth, as lists - 2 is the deepest level used. Zero
    // stages means that register_desc found no numbered image (0,0).
    if (water_lists < 2 || water_animation_stages == 0) {
        dbg->fatal(LABEL, "ground Water: needs an image (0,0) and at least 2 image lists, has %d lists",
                   water_lists);
    }
    // The sea pictures of the depths that ground tiles look up.
    for (uint16 depth = 0; depth + 1 < water_lists; depth++) {
        if (water->get_image(depth, 0) == IMG_EMPTY) {
            dbg->fatal(LABEL, "ground Water: the sea picture (%d,0) of depth %d is missing", depth, depth);
        }
    }

    // One missing light map from 16 to 80 switches the whole build to single heights. The loop can
    // lower the flag but not raise it; clear_descs does that.
    for (uint16 i = 16; i <= 80; i++) {
        if (!light_texture->get_image_ptr(i, 0)) double_grounds = false;
    }
    // Stays true if border lists 4..14 and shore lists 4..11 are all there. Otherwise make leaves
    // out the double-height masks.
    bool full_climate = true;
    for (uint16 i = 4; i <= 14; i++) {
        if (!slope_trans->get_image_ptr(i, 0)) full_climate = false;
    }
    for (uint16 i = 4; i <= 11; i++) {
        if (!shore_trans->get_image_ptr(i, 0)) full_climate = false;
    }
    if (double_grounds && !full_climate) {
        dbg->fatal(LABEL,
                   "grounds SlopeTrans and ShoreTrans lack double-height masks the LightTexture needs");
    }

    // The light map of a slope, or null; malformed rows stop the program.
    auto light_of = [&](int s) -> const image_t* {
        // With double heights the slope is the index itself. Otherwise slopetable packs the maps
        // closely: slope 27 reads light map 8, while slope 2 reads 255 and has none.
        const int index = double_grounds ? s : (s < 80 ? slopetable[s] : 255);
        if (index == 255) return nullptr;
        const image_t* image = light_texture->get_image_ptr((uint16)index, 0);
        // An empty light map counts as a missing one, and the loops below put a single pixel in
        // its place.
        if (!image || image->len == 0 || image->h <= 0) return nullptr;
        if (!ground_tiles::has_valid_rows(image)) {
            dbg->fatal(LABEL, "ground LightTexture: image (%d,0) has malformed rows", index);
        }
        return image;
    };

    mask_tables_t masks(slope_trans, shore_trans);
    doubleslope_to_imgnr[0] = 0;
    // Position 0 belongs to the flat slope, so counting starts at 1. At most 79 more follow, which
    // keeps 255 free as the mark for no picture.
    uint16 n = 1;
    for (int s = 1; s < 80; s++) {
        doubleslope_to_imgnr[s] = 255;
        const uint8 f = slope_t::flags[s];
        // Slopes flagged all_up get no position, nor do those flagged doubles when the pak has no
        // double heights.
        if (!(f & slope_t::all_up) && (double_grounds || !(f & slope_t::doubles))) {
            doubleslope_to_imgnr[s] = n++;
            masks.make(s, full_climate);
        }
    }
    doubleslope_to_imgnr[80] = n;
    masks.make_all_corners(full_climate);

    // Read before the first keep, because the numbers of this build count from here.
    image_offset = get_image_count();
    dbg->message(LABEL, "image_offset=%d", image_offset);
    water_image = image_offset;

    // Water: one texture per animation stage, then every slope in every stage.
    vector_tpl<image_t*> stage_textures;
    // Each stage appends exactly one texture, if need be a single pixel, so the index in
    // stage_textures stays the stage number.
    for (uint16 stage = 0; stage < water_animation_stages; stage++) {
        const image_t* tile = water->get_image_ptr(0, stage);
        if (tile && tile->w > 1) {
            if (!ground_tiles::has_valid_rows(tile)) {
                dbg->fatal(LABEL, "ground Water: image (0,%d) has malformed rows", stage);
            }
            // The tile becomes a texture of full rows, the form that water_tile can index.
            stage_textures.append(ground_tiles::texture_from_tile(tile, reference));
        } else {
            stage_textures.append(image_t::create_single_pixel());
        }
    }
    // Stages run innermost to match get_water_tile, which multiplies the position by the stage
    // count. With 4 stages, position 2 starts at water_image + 8.
    for (int s = 0; s < 80; s++) {
        if (doubleslope_to_imgnr[s] == 255) continue;
        const image_t* light = light_of(s);
        for (image_t* texture : stage_textures) {
            keep(light ? ground_tiles::water_tile(light, texture) : image_t::create_single_pixel());
        }
    }
    // The water pictures hold their own pixels, so the stage textures can go now.
    for (image_t* texture : stage_textures) delete texture;

    // Climates desert .. arctic, then snow (the arctic texture once more).
    for (int c = 1; c <= 8; c++) {
        // Read before the first keep of the set, as the getters add the slope's position to it. c
        // = 8 fills slot 7, the snow set.
        climate_image[c - 1] = get_image_count();
        const image_t* texture = climate_textures[c <= 7 ? c : 7];
        for (int s = 0; s < 80; s++) {
            if (doubleslope_to_imgnr[s] == 255) continue;
            const image_t* light = light_of(s);
            // A slope without a light map still takes a number; otherwise the later slopes of the
            // set would slip by one.
            keep(light ? ground_tiles::textured_tile(light, texture) : image_t::create_single_pixel());
        }
    }

    // The alpha tile of light map, slope and mask, or a single pixel when one is missing.
    auto alpha = [&](int s, const image_t* mask) {
        // The climate picture of the slope is made from this same light map, so both have the same
        // outline.
        const image_t* light = light_of(s);
        if (!light || !mask || mask->w <= 1) return keep_single_pixel();
        return keep(ground_tiles::alpha_tile(light, (slope_t::type)s, mask, env_t::pak_tile_height_step));
    };
    // These numbers are stored one by one, so a slope without a position needs no placeholder
    // picture.
    for (int s = 1; s < 80; s++) {
        alpha_image[s] = doubleslope_to_imgnr[s] == 255 ? IMG_EMPTY : alpha(s, masks.slope[s]);
    }
    for (int s = 0; s < 80; s++) {
        for (int c = 1; c <= 15; c++) {
            const int k = s * 15 + c - 1;
            if (doubleslope_to_imgnr[s] == 255) {
                alpha_corners_image[k] = IMG_EMPTY;
                alpha_water_image[k] = IMG_EMPTY;
                continue;
            }
            // The corner set chooses the mask, while the tile's own slope s chooses the light map
            // and how the mask is laid over it.
            alpha_corners_image[k] = alpha(s, c == 15 ? masks.slope[80] : masks.slope[slope_of_corners(c)]);
            // Beaches take the mask of the remaining corners: corners 3 leave 15 - 3 = 12, which
            // is slope 36. Corners 15 would leave the empty set, so entry 80 serves there.
            const image_t* beach = c == 15 ? masks.beach[80] : masks.beach[slope_of_corners(15 - c)];
            // Without a mask there is no beach picture (also after an earlier world's run).
            alpha_water_image[k] = beach ? alpha(s, beach) : IMG_EMPTY;
        }
    }
    // Taken last, so that image_count includes the pictures just registered. Taken earlier, it
    // would differ at the next comparison and force a needless build.
    last_build = texture_inputs_t::current();
    printf("done\n");
}

void ground_desc_t::use_ground_textures(const ground_world_t* new_world) {
    // With equal inputs the numbers still hold, so just the world pointer changes. The offset is
    // tested too, because clear_descs resets it but leaves last_build alone.
    if (image_offset != IMG_EMPTY && texture_inputs_t::current() == last_build) {
        world = new_world;
        return;
    }
    init_ground_textures(new_world);
}
