// One row of the factory window's supplier or consumer list: a button that moves the view to the
// other factory, a goods symbol drawn faint while no goods moved between the two last month, and
// the other factory's name and place. Looks the other factory up by position on every draw.
#pragma once

#include "dataobj/koord.h"
#include "gui/components/gui_aligned_container.h"

class fabrik_t;
class gui_image_t;

class gui_factory_connection_t : public gui_aligned_container_t {
public:
    // supplier: the factory at target supplies fab (else fab supplies it).
    gui_factory_connection_t(const fabrik_t* fab, koord target, bool supplier);
    ~gui_factory_connection_t() override;

    // True when goods went between the two factories last month.
    bool is_active() const;
    const gui_image_t* get_image() const { return image; }
    void draw(scr_coord offset) override;

private:
    const fabrik_t* fab;
    koord target;
    bool supplier;
    gui_image_t* image;
};
