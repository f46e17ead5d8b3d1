// The city's information window. For now a bare frame titled with the city's name that counts
// the refreshes its city asks for; statistics and charts come with the information windows.
#pragma once

#include "gui/gui_frame.h"
#include "jortypes.h"

class stadt_t;

class city_info_t : public gui_frame_t {
public:
    explicit city_info_t(stadt_t* city);

    stadt_t* get_city() const { return city; }
    uint32 get_rdwr_id() override;
    // Writes the city's place in the world's city list; a restored window whose city is gone
    // closes itself.
    void rdwr(loadsave_t* file) override;
    // Refreshes the window after the city's name changed.
    void update_data();
    // How often update_data was called.
    uint32 get_update_count() const { return update_count; }

private:
    stadt_t* city;
    uint32 update_count = 0;
};
