/*
 * Shows a field tile through the year and links it to its factory: is_deletable asks the factory's
 * field count, and the destructor reports the tile as gone.
 */
#include "obj/field.h"

#include "descriptor/factory_desc.h"
#include "descriptor/field_class_desc.h"
#include "descriptor/field_group_desc.h"
#include "jorfab.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "jorteardown.h"

field_t::field_t(koord3d pos, player_t* owner, const field_class_desc_t* desc, fabrik_t* fab)
    : obj_t(welt ? koord3d(pos.get_2d(), welt->max_hgt(pos.get_2d())) : pos), fab(fab), desc(desc) {
    set_owner(owner);
}

field_t::~field_t() {
    // While the world is torn down, the factory is not touched and nothing is redrawn.
    if (world_teardown_t::active()) return;
    mark_image_dirty(get_image(), 0);
    if (fab) fab->remove_field_at(get_pos().get_2d());
}

// The last picture is kept for snow. With 5 pictures including snow, growth is 4: phases 1 to 24
// give index 0, phase 25 gives 99 / 96 = 1 and phase 96 gives 3. The phase must be at least 1,
// since 0 would wrap around in the unsigned subtraction.
uint32 field_t::image_index(uint32 images, bool snow_image, bool in_snow, uint32 phase) {
    const uint32 growth = images > 0 && snow_image ? images - 1 : images;
    if (snow_image && in_snow) return growth;
    if (growth == 0) return 0;
    return (phase * growth - 1) / 96;
}

image_id field_t::get_image() const {
    const skin_desc_t* images = desc ? desc->get_images() : nullptr;
    const uint32 n = images ? images->get_count() : 0;
    if (n == 0) return IMG_EMPTY;
    const bool snow_image = desc->has_snow_image();
    const bool in_snow = snow_image && is_in_snow();
    const uint32 phase = year_phase();
    const image_id img = images->get_image_id(image_index(n, snow_image, in_snow, phase));
    const uint32 growth = n - (snow_image ? 1 : 0);
    // The first phase of a new image shows the change.
    if (!in_snow && growth > 0 && (phase * growth - 1) % 96 < growth) mark_image_dirty(img, 0);
    return img;
}

const char* field_t::is_deletable(const player_t*) {
    const factory_desc_t* fd = fab ? fab->get_desc() : nullptr;
    const field_group_desc_t* group = fd ? fd->get_field_group() : nullptr;
    const uint32 min_fields = group ? group->get_min_fields() : 0;
    // With a minimum of 5, a sixth field may go but the fifth may not.
    if (fab && fab->get_field_count() > min_fields) return nullptr;
    return "Not enough fields would remain.";
}

void field_t::cleanup(player_t* player) {
    if (welt) {
        player_t::book_construction_costs(player, welt->get_settings().get_cst_multiply_remove_field(),
                                          get_pos().get_2d(), ignore_wt);
    }
    mark_image_dirty(get_image(), 0);
}

void field_t::show_info() {
    if (fab) fab->open_info_window();
}
