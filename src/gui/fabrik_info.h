// The information window of a factory, for now a frame titled by the factory's name that counts
// the refreshes it is asked for (update_info) until the full window is built.
#pragma once

#include "gui/gui_frame.h"

class fabrik_t;
class gebaeude_t;

class fabrik_info_t : public gui_frame_t {
public:
    fabrik_info_t(fabrik_t* fab, const gebaeude_t* building);

    fabrik_t* get_fabrik() const { return fab; }
    const gebaeude_t* get_building() const { return building; }
    // Refreshes the texts after the factory's name or state changed.
    void update_info();
    uint32 get_update_count() const { return update_count; }
    uint32 get_rdwr_id() override;
    // Writes the factory's place; a restored window whose factory is gone closes itself.
    void rdwr(loadsave_t* file) override;

private:
    fabrik_t* fab;
    const gebaeude_t* building;
    uint32 update_count = 0;
};
