// A row of the station type symbols of one stop (rail, freight, bus, dock, air, monorail, tram,
// maglev, narrow gauge), each shown while the stop has that type; it reads the stop at drawing.
#pragma once

#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_image.h"
#include "halthandle_t.h"

class gui_halt_type_images_t : public gui_aligned_container_t {
public:
    static constexpr int TYPES = 9;

    explicit gui_halt_type_images_t(halthandle_t halt);

    // Shows the symbols of the types the stop has now.
    void update();
    void draw(scr_coord offset) override;
    const gui_image_t& get_image(int i) const { return images[i]; }

private:
    halthandle_t halt;
    gui_image_t images[TYPES];
};
