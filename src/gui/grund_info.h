// The information window of a ground: its description beside a view fixed on its place, titled
// by the kind of ground and coloured by the owner of its first object. Rebuilt at every draw.
#pragma once

#include "gui/base_info.h"
#include "gui/components/location_view.h"

class grund_t;

class grund_info_t : public base_infowin_t {
public:
    explicit grund_info_t(const grund_t* gr);
    const grund_t* get_ground() const { return gr; }
    // Opens the window of gr under its address (or raises the open one).
    static void open_for(const grund_t* gr);

    koord3d get_weltpos(bool going) override;
    bool is_weltpos() override;
    // Takes title, owner and text from the ground again, then draws.
    void draw(scr_coord pos, scr_size size) override;
    void map_rotate90(sint16 new_ysize) override;
    const location_view_t& get_view() const { return view; }

private:
    // Owner of the first object, title and text; the layout only when the text changed.
    void refresh();

    const grund_t* gr;
    location_view_t view;
};
