// One pak image in a player's colours, optionally blended with a colour, placed in its
// rectangle by an alignment. The component takes the image's own size whatever it is asked.
#pragma once

#include "display/image_id.h"
#include "display/text.h"
#include "gui/components/gui_component.h"

class gui_image_t : public gui_component_t {
public:
    explicit gui_image_t(image_id id = IMG_EMPTY, uint8 player_nr = 0,
                         control_alignment_t alignment = ALIGN_NONE, bool remove_offset_enabled = false);

    // With remove_offsets the image's transparent border is cut off its position and size.
    void set_image(image_id id, bool remove_offsets = false);
    image_id get_image() const { return id; }
    // With an image the size is the image's extent; size applies only without one.
    void set_size(scr_size size) override;
    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    // 0 draws plainly; any other value blends the image with it.
    void set_transparent(uint32 c) { color_index = c; }
    void enable_offset_removal(bool yesno);
    void draw(scr_coord offset) override;

    static constexpr control_alignment_t ALIGN_NONE = 0;

private:
    control_alignment_t alignment;
    image_id id;
    uint16 player_nr;
    scr_coord remove_offset{0, 0};
    bool remove_enabled;
    uint32 color_index = 0;
};
