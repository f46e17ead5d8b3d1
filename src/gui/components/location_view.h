// A world view of one fixed position (news messages, ground and stop windows).
#pragma once

#include "gui/components/world_view.h"

class location_view_t : public world_view_t {
public:
    location_view_t(koord3d location, scr_size size) : world_view_t(size), location(location) {}

    void draw(scr_coord offset) override { internal_draw(offset, nullptr); }
    koord3d get_location() const override { return location; }
    void set_location(koord3d l) { location = l; }

private:
    koord3d location;
};
