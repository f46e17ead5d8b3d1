// One tile of a factory's fields: it shows its class's growth images through the year (and a
// snow image when the class has one) and tells its factory when it goes. Never saved itself:
// the factory brings its fields back.
#pragma once

#include "jorobj.h"

class fabrik_t;
class field_class_desc_t;

class field_t : public obj_t {
public:
    // Stands at the highest corner of its tile.
    field_t(koord3d pos, player_t* owner, const field_class_desc_t* desc, fabrik_t* fab);
    ~field_t() override;

    // Books the removal cost.
    void cleanup(player_t* player) override;
    const char* get_name() const override { return "Field"; }
    typ get_typ() const override { return field; }
    // The growth image of the time of year; marks it dirty on the first phase of an image.
    image_id get_image() const override;
    void show_info() override;
    // Refused while the factory would drop to the minimum number of fields of its group.
    const char* is_deletable(const player_t* player) override;

    // Index of the image shown at year phase (1 to 96), or in snow.
    static uint32 image_index(uint32 images, bool snow_image, bool in_snow, uint32 phase);

    fabrik_t* get_factory() const { return fab; }

private:
    fabrik_t* fab;
    const field_class_desc_t* desc;
};
